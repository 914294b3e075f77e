#include "ui/TextButton.h"

#include "ui/AppTheme.h"

TextButton::TextButton(const QString &text, QWidget *parent) : QPushButton(text, parent) {
    // The look comes from the application style sheet, by this property.
    setProperty("buttonKind", QStringLiteral("text"));
    setFont(appTheme().font(TextStyle::textButton));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(40);
    setIconSize(QSize(20, 20));
}

TextButton::TextButton(const QIcon &icon, const QString &text, QWidget *parent) : TextButton(text, parent) {
    setIcon(icon);
}
