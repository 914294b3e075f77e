#pragma once

#include <QProxyStyle>

// The application's style: the platform's, except that a push button with
// an icon and a label draws them as one group, centred, the icon on the
// leading side. (The common style aligns the label to the far end of the
// button in a right-to-left layout, away from its icon.)
class IconButtonStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};
