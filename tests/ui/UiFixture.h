#pragma once

#include "support/TestWindow.h"

#include <QVBoxLayout>

// A page with one button, the way a form page has its submit button.
class ButtonPage : public Page {
public:
    ButtonPage() {
        auto *layout = new QVBoxLayout(this);
        button = new QPushButton(QStringLiteral("ثبت"), this);
        layout->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, this, [this] { ++clicks; });
    }
    QPushButton *button;
    int clicks = 0;
};

// A shown, active window of the program's size with one page in it.
struct UiWindow : TestWindow {
    UiWindow() : page(open(new ButtonPage)) {}

    ButtonPage *page;
};
