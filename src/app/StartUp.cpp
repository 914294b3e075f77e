#include "app/StartUp.h"

#include "app/App.h"
#include "app/RegisterServices.h"
#include "home/HomePage.h"
#include "platform/WindowSetup.h"
#include "ui/AppWindow.h"
#include "ui/Navigator.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

QByteArray probe() {
    return qgetenv("NIVARO_STARTUP_PROBE");
}

void say(const QByteArray &line) {
    std::fprintf(stdout, "%s\n", line.constData());
    std::fflush(stdout);
}

void reportFirstWindow(AppWindow &window) {
    if (probe().isEmpty())
        return;
    QTimer::singleShot(0, &window, [] { say("first-window-shown"); });
}

void reportStarted(AppWindow &window) {
    const QByteArray mode = probe();
    if (mode.isEmpty())
        return;
    if (mode != "home") {
        QTimer::singleShot(0, &window, [] { QCoreApplication::quit(); });
        return;
    }
    QObject::connect(window.navigator(), &Navigator::topChanged, &window, [&window](Page *page) {
        auto *home = qobject_cast<HomePage *>(page);
        if (!home)
            return;
        QTimer::singleShot(0, &window, [home = QPointer<HomePage>(home)] {
            if (!home)
                return;
            say("home-shown " + home->title().toUtf8());
            QCoreApplication::quit();
        });
    });
}

}  // namespace

QCoro::Task<> startUp(AppWindow &window) {
    try {
        // The window first, then the services, then the first page.
        windowsetup::setTitle(&window, QStringLiteral("نیوارو"));
        windowsetup::centerOnScreen(&window);
        windowsetup::setAspectRatio(&window, windowsetup::aspectRatio);
        windowsetup::setMinimumSize(&window, windowsetup::minimumSize);
        windowsetup::setMaximumSize(&window, windowsetup::maximumSize);
        windowsetup::setSize(&window, windowsetup::initialSize);
        // Centred again once the final size is set, so the window sits in
        // the middle whatever size it had before.
        windowsetup::centerOnScreen(&window);

        // The window is shown before the services are filled: their first
        // step awaits the keyring, which may take its time (or hang until
        // its time-out). The first page, and with it the session check,
        // waits for the token; the window does not.
        App::configure(*qApp);
        window.show();
        reportFirstWindow(window);

        co_await registerServices();

        App::start(window);
        reportStarted(window);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "nivaro: start-up failed: %s\n", error.what());
        QCoreApplication::exit(1);
    }
}
