#pragma once

// A shown program window for tests of the home shell and its pages, signed
// in against the stand-in server of a TestEnvironment.

#include "app/AppTheme.h"
#include "core/ServiceRegistry.h"
#include "core/User.h"
#include "session/HomePage.h"
#include "session/UserRepository.h"
#include "support/Await.h"
#include "ui/AppWindow.h"
#include "ui/ModalLayer.h"
#include "ui/Navigator.h"
#include "ui/PlatformAlertDialog.h"
#include "ui/SnackbarBanner.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <memory>

struct ShellWindow {
    ShellWindow() {
        applyAppTheme(*qApp, buildAppTheme());
        QApplication::setLayoutDirection(Qt::RightToLeft);
        window = std::make_unique<AppWindow>();
        window->resize(375, 812);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("the test window was not shown");
    }

    ~ShellWindow() {
        window.reset();
        settle();
    }

    Navigator *navigator() const { return window->navigator(); }

    // The user record as the session check loads it.
    static std::shared_ptr<User> loadUser() {
        UserResult result = awaitTask(serviceRegistry().get<UserRepository>()->getUser());
        return result.isSuccess() ? result.value() : nullptr;
    }

    // Opens the home shell for the signed-in user, as the splash does.
    HomePage *openHome(std::shared_ptr<User> user = nullptr) {
        if (!user)
            user = loadUser();
        auto *home = new HomePage(std::move(user));
        navigator()->replaceAll(home);
        QCoreApplication::processEvents();
        return home;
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

    // The message of the top message shown now, or the empty text.
    QString bannerText() const {
        const auto banners = window->findChildren<SnackbarBanner *>(Qt::FindDirectChildrenOnly);
        for (auto it = banners.rbegin(); it != banners.rend(); ++it)
            if ((*it)->isVisible())
                return (*it)->message();
        return {};
    }

    bool waitForBanner(const QString &text, int timeoutMs = 5000) const {
        return QTest::qWaitFor([&] { return bannerText() == text; }, timeoutMs);
    }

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

    // Lets deferred deletions run.
    static void settle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<AppWindow> window;
};
