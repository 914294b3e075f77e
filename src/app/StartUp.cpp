#include "app/StartUp.h"

#include "app/App.h"
#include "app/RegisterServices.h"
#include "core/ServiceRegistry.h"
#include "core/storage/Preferences.h"
#include "home/data/UserRepository.h"
#include "home/HomePage.h"
#include "platform/WindowSetup.h"
#include "ui/AppWindow.h"
#include "ui/Navigator.h"

#include <QApplication>
#include <QEvent>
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

// Says "home-shown <title>" once the home shell has been painted for the
// first time (the turn after the first paint event of the shell or of
// anything on it: the paint pass of the window has ended then), and quits.
class FirstPaintProbe : public QObject {
public:
    explicit FirstPaintProbe(HomePage *home) : QObject(home), m_home(home) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Paint || m_painted || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (widget != m_home && !m_home->isAncestorOf(widget))
            return false;
        m_painted = true;
        // Queued: the paint pass that this event is part of ends first.
        QTimer::singleShot(0, this, [this] {
            say("home-shown " + m_home->title().toUtf8());
            QCoreApplication::quit();
        });
        return false;
    }

private:
    HomePage *m_home;
    bool m_painted = false;
};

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
        if (!home || home->property("nivaroPaintProbe").toBool())
            return;
        home->setProperty("nivaroPaintProbe", true);
        new FirstPaintProbe(home);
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

        // The first page's session check sends the request of the user
        // record; it goes out now, and the page is built while the answer
        // is on its way.
        if (!readIntroFlag() && !readToken().isEmpty())
            serviceRegistry().get<UserRepository>()->prefetchUser();
        App::start(window);
        reportStarted(window);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "nivaro: start-up failed: %s\n", error.what());
        QCoreApplication::exit(1);
    }
}
