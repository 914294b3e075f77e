#pragma once

#include "ui/TapArea.h"

// One entry of the side menu: its sign and bold title; the selected entry
// sits on a rounded amber indicator and shows its selected sign.
class HomeDrawerEntry : public TapArea {
    Q_OBJECT
public:
    HomeDrawerEntry(const QString &title, char16_t icon, char16_t selectedIcon, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QString title() const { return m_title; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    char16_t m_icon;
    char16_t m_selectedIcon;
    bool m_selected = false;
};
