#pragma once

#include <QPushButton>

// The theme's text button: navy bold 14 text on no background, radius 12,
// a light tint while pressed.
class TextButton : public QPushButton {
    Q_OBJECT
public:
    explicit TextButton(const QString &text = QString(), QWidget *parent = nullptr);
    TextButton(const QIcon &icon, const QString &text, QWidget *parent = nullptr);
};
