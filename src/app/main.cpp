#include "app/AppWiring.h"
#include "app/StartUp.h"
#include "core/AppEnvironment.h"
#include "core/ServiceRegistry.h"
#include "platform/SingleInstance.h"
#include "ui/AppWindow.h"

#include <QApplication>
#include <QTimer>

#include <memory>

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
