#pragma once

#include <QPushButton>

// The theme's filled button: navy (0xFF092A5A) with light text (0xFFEBEBEB),
// bold 16, radius 12, no border.
class RaisedButton : public QPushButton {
    Q_OBJECT
public:
    explicit RaisedButton(const QString &text = QString(), QWidget *parent = nullptr);
    RaisedButton(const QIcon &icon, const QString &text, QWidget *parent = nullptr);
};
