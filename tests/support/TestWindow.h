#pragma once

#include "ui/AppTheme.h"
#include "ui/AppWindow.h"
#include "ui/ModalLayer.h"
#include "ui/Navigator.h"
#include "ui/OverlayHost.h"
#include "ui/Page.h"
#include "ui/PlatformAlertDialog.h"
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

// A shown, active program window of the program's size, themed and right to
// left, with what page tests look for: the navigation history, the open
// dialogs and sheets, and the top message.
struct TestWindow {
    TestWindow() {
        applyAppTheme(*qApp, buildAppTheme());
        QApplication::setLayoutDirection(Qt::RightToLeft);
        window = std::make_unique<AppWindow>();
        window->resize(375, 812);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the test window did not become active");
    }

    ~TestWindow() {
        window.reset();
        settle();
    }

    Navigator *navigator() const { return window->navigator(); }
    OverlayHost *overlays() const { return window->overlays(); }
    int depth() const { return navigator()->depth(); }

    template <typename P>
    P *top() const {
        return qobject_cast<P *>(navigator()->top());
    }

    // Makes `page` the only page of the window.
    template <typename P>
    P *open(P *page) {
        navigator()->replaceAll(page);
        return page;
    }

    // Visible modal layers of a kind, ignoring those already closing.
    template <typename T = ModalLayer>
    QList<T *> openLayers() const {
        QList<T *> found;
        for (T *layer : window->findChildren<T *>(Qt::FindDirectChildrenOnly))
            if (layer->isVisible() && !layer->isClosing())
                found.append(layer);
        return found;
    }

    template <typename T = ModalLayer>
    T *openLayer(const QString &objectName) const {
        for (T *layer : openLayers<T>())
            if (layer->objectName() == objectName)
                return layer;
        return nullptr;
    }

    // A click on the dimmed barrier, away from any centred box.
    static void tapBarrier(ModalLayer *layer) { QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(4, 4)); }

    // Presses the action of an alert dialog by its text.
    static bool pressAction(PlatformAlertDialog *dialog, const QString &text) {
        if (!dialog)
            return false;
        for (QPushButton *button : dialog->actionButtons()) {
            if (button->text() == text) {
                QTest::mouseClick(button, Qt::LeftButton);
                return true;
            }
        }
        return false;
    }

    // The top message on screen now, or none.
    SnackbarBanner *shownBanner() const {
        const auto banners = window->findChildren<SnackbarBanner *>(Qt::FindDirectChildrenOnly);
        for (auto it = banners.rbegin(); it != banners.rend(); ++it)
            if ((*it)->isVisible())
                return *it;
        return nullptr;
    }
    QString bannerText() const {
        SnackbarBanner *shown = shownBanner();
        return shown ? shown->message() : QString();
    }
    MySnackbarType bannerType() const {
        SnackbarBanner *shown = shownBanner();
        return shown ? shown->type() : MySnackbarType::info;
    }
    bool waitForBanner(const QString &text, int timeoutMs = 10000) const {
        return QTest::qWaitFor([&] { return bannerText() == text; }, timeoutMs);
    }

    // Lets deferred deletions run.
    static void settle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<AppWindow> window;
};
