#include "ui/RaisedButton.h"

#include "ui/AppTheme.h"

RaisedButton::RaisedButton(const QString &text, QWidget *parent) : QPushButton(text, parent) {
    // The look comes from the application style sheet, by this property.
    setProperty("buttonKind", QStringLiteral("raised"));
    setFont(appTheme().font(TextStyle::raisedButton));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(48);
    setIconSize(QSize(22, 22));
}

RaisedButton::RaisedButton(const QIcon &icon, const QString &text, QWidget *parent) : RaisedButton(text, parent) {
    setIcon(icon);
}
