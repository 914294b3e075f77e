#pragma once

#include "app/AppTheme.h"
#include "ui/AppWindow.h"
#include "ui/ModalLayer.h"
#include "ui/Navigator.h"
#include "ui/Page.h"
#include "ui/SnackbarBanner.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <memory>

// Types `text` into `widget` key by key; unlike QTest::keyClicks it also
// takes characters outside ASCII (Persian letters and digits).
inline void typeText(QWidget *widget, const QString &text) {
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, static_cast<char>(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// A shown window of the program's size, for driving pages in tests.
struct PageWindow {
    PageWindow() {
        applyAppTheme(*qApp, buildAppTheme());
        QApplication::setLayoutDirection(Qt::RightToLeft);
        window = std::make_unique<AppWindow>();
        window->resize(375, 812);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the test window did not become active");
    }

    // Makes `page` the only page of the window.
    template <typename P>
    P *open(P *page) {
        window->navigator()->replaceAll(page);
        return page;
    }

    Navigator *navigator() const { return window->navigator(); }
    int depth() const { return navigator()->depth(); }
    template <typename P>
    P *top() const {
        return qobject_cast<P *>(navigator()->top());
    }

    // The text of the top message on screen, or nothing.
    QString banner() const {
        for (SnackbarBanner *shown : window->findChildren<SnackbarBanner *>(Qt::FindDirectChildrenOnly))
            if (shown->isVisible())
                return shown->message();
        return {};
    }
    MySnackbarType bannerType() const {
        for (SnackbarBanner *shown : window->findChildren<SnackbarBanner *>(Qt::FindDirectChildrenOnly))
            if (shown->isVisible())
                return shown->type();
        return MySnackbarType::info;
    }

    // Open modal layers of a kind, ignoring those already closing.
    template <typename T = ModalLayer>
    QList<T *> openLayers() const {
        QList<T *> found;
        for (T *layer : window->findChildren<T *>(Qt::FindDirectChildrenOnly))
            if (layer->isVisible() && !layer->isClosing())
                found.append(layer);
        return found;
    }

    // A click on the dimmed barrier, away from any centred box.
    void tapBarrier(ModalLayer *layer) const { QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(4, 4)); }

    // Lets deferred deletions run.
    static void settle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<AppWindow> window;
};
