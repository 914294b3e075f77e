#pragma once

#include "app/AppTheme.h"
#include "ui/AppWindow.h"
#include "ui/ModalLayer.h"
#include "ui/Navigator.h"
#include "ui/OverlayHost.h"
#include "ui/Page.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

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
struct UiWindow {
    UiWindow() {
        applyAppTheme(*qApp, buildAppTheme());
        QApplication::setLayoutDirection(Qt::RightToLeft);
        window = std::make_unique<AppWindow>();
        window->resize(375, 812);
        page = new ButtonPage;
        window->navigator()->replaceAll(page);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the test window did not become active");
    }

    OverlayHost *overlays() const { return window->overlays(); }

    // Visible modal layers of a kind, ignoring those already closing.
    template <typename T = ModalLayer>
    QList<T *> openLayers() const {
        QList<T *> found;
        for (T *layer : window->findChildren<T *>(Qt::FindDirectChildrenOnly))
            if (layer->isVisible() && !layer->isClosing())
                found.append(layer);
        return found;
    }

    // Lets deferred deletions run.
    static void settle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<AppWindow> window;
    ButtonPage *page;
};
