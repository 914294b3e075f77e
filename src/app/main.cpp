#include "app/App.h"
#include "app/AppWiring.h"
#include "app/RegisterServices.h"
#include "core/AppEnvironment.h"
#include "core/AppLog.h"
#include "core/ServiceRegistry.h"
#include "platform/SingleInstance.h"
#include "platform/WindowSetup.h"
#include "ui/AppWindow.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// The start-up benchmark sets NIVARO_STARTUP_PROBE: the program then says
// when its first window is on screen and quits.
void reportFirstWindowForBenchmark(QWidget &window) {
    if (qEnvironmentVariableIsEmpty("NIVARO_STARTUP_PROBE"))
        return;
    QTimer::singleShot(0, &window, [] {
        std::fprintf(stdout, "first-window-shown\n");
        std::fflush(stdout);
        QCoreApplication::quit();
    });
}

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

        co_await registerServices();

        App::configure(*qApp);
        App::start(window);
        window.show();
        reportFirstWindowForBenchmark(window);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "nivaro: start-up failed: %s\n", error.what());
        QCoreApplication::exit(1);
    }
}

}  // namespace

int main(int argc, char *argv[]) {
    qSetMessagePattern(QStringLiteral("%{time hh:mm:ss.zzz} %{type} %{category}: %{message}"));
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("nivaro"));
    QApplication::setOrganizationName(QString());

    // One running instance per user and profile: a later start hands its
    // link (e.g. "nivaro://open") to it and ends.
    SingleInstance instance(SingleInstance::serverNameFor(appEnvironment().settingsFile));
    if (instance.handOff(SingleInstance::linkArgument(QCoreApplication::arguments())))
        return 0;
    instance.listen();

    wireApp();
    auto window = std::make_unique<AppWindow>();
    QObject::connect(&instance, &SingleInstance::activationRequested, window.get(), [&window] {
        window->showNormal();
        window->raise();
        window->activateWindow();
    });
    QTimer::singleShot(0, window.get(), [&window] { startUp(*window); });
    const int status = QApplication::exec();

    // The pages first, then the services, while the application object (and
    // with it the SQL driver's connection table that the local record store
    // closes its connection in) still exists.
    window.reset();
    serviceRegistry().clear();
    return status;
}
