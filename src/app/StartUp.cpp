#include "app/StartUp.h"

#include "app/App.h"
#include "app/RegisterServices.h"
#include "core/AppEnvironment.h"
#include "core/ServiceRegistry.h"
#include "core/storage/Preferences.h"
#include "core/storage/SecretStore.h"
#include "home/data/UserRepository.h"
#include "home/HomePage.h"
#include "ledger/AccountPartiesPage.h"
#include "platform/WindowSetup.h"
#include "ui/AppWindow.h"
#include "ui/Navigator.h"
#include "ui/Page.h"

#include <QCoro/QCoroSignal>

#include <QApplication>
#include <QEvent>
#include <QHostAddress>
#include <QListView>
#include <QPointer>
#include <QTimer>
#include <QWindow>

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

// Watches the first page: painted() once, in the turn after its first paint
// event (the paint pass of the window has ended then); settled() once, with
// painted() or when the window is not exposed (started minimised, on a
// hidden workspace: it is not painted) or has not painted after 3 s.
class FirstPaint : public QObject {
    Q_OBJECT
public:
    FirstPaint(QWidget *page, QWidget *window) : QObject(window), m_page(page), m_window(window) {
        m_page->installEventFilter(this);
        m_timer.setInterval(300);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const QWindow *handle = m_window->windowHandle();
            if (!handle || !handle->isExposed() || ++m_ticks >= 10)
                settle();
        });
        m_timer.start();
    }

    bool isSettled() const { return m_settled; }

Q_SIGNALS:
    void painted();
    void settled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == m_page && event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            m_page->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                Q_EMIT painted();
                settle();
            });
        }
        return false;
    }

private:
    void settle() {
        if (m_settled)
            return;
        m_settled = true;
        m_timer.stop();
        Q_EMIT settled();
    }

    QPointer<QWidget> m_page;
    QWidget *m_window;
    QTimer m_timer;
    int m_ticks = 0;
    bool m_seen = false;
    bool m_settled = false;
};

// Holds the user's input to the window while the services are filled: the
// first page is on screen then, but what a tap on it opens needs them.
class InputHold : public QObject {
public:
    explicit InputHold(QWidget *window) : m_window(window) { qApp->installEventFilter(this); }
    ~InputHold() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::Shortcut:
            break;
        default:
            return false;
        }
        auto *widget = qobject_cast<QWidget *>(watched);
        return widget && (widget == m_window || m_window->isAncestorOf(widget));
    }

private:
    QWidget *m_window;
};

// NIVARO_PAINT_PROBE: one line on the standard error at the first paint of
// the first page ("nivaro-probe: first-content-painted") and at the first
// paint of the party list with its rows ("nivaro-probe: party-list-painted").
bool paintProbe() {
    static const bool set = !qEnvironmentVariableIsEmpty("NIVARO_PAINT_PROBE");
    return set;
}

void probeLine(const char *what) {
    std::fprintf(stderr, "nivaro-probe: %s\n", what);
    std::fflush(stderr);
}

// Says "party-list-painted" once the party list has been painted showing
// rows for the first time.
class PartyListProbe : public QObject {
public:
    explicit PartyListProbe(QObject *parent) : QObject(parent) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Paint || m_said || !watched->isWidgetType())
            return false;
        auto *viewport = static_cast<QWidget *>(watched);
        auto *list = qobject_cast<QListView *>(viewport->parentWidget());
        if (!list || list->viewport() != viewport || !list->model() || list->model()->rowCount() == 0)
            return false;
        auto *page = qobject_cast<AccountPartiesPage *>(list->parentWidget());
        for (QWidget *above = list->parentWidget(); above && !page; above = above->parentWidget())
            page = qobject_cast<AccountPartiesPage *>(above);
        if (!page || page->listView() != list)
            return false;
        m_said = true;
        qApp->removeEventFilter(this);
        QTimer::singleShot(0, this, [] { probeLine("party-list-painted"); });
        return false;
    }

private:
    bool m_said = false;
};

// With the paint probe, a benchmark may point the program at a stand-in
// server on this machine (NIVARO_PROBE_SERVER, a loopback address) with a
// session token (NIVARO_PROBE_TOKEN) handed as the keyring would hand it.
void useProbeServer() {
    if (!paintProbe())
        return;
    const QUrl server(qEnvironmentVariable("NIVARO_PROBE_SERVER"));
    const QString token = qEnvironmentVariable("NIVARO_PROBE_TOKEN");
    if (server.isEmpty() || token.isEmpty())
        return;
    const bool loopback = server.host() == QLatin1String("localhost") || QHostAddress(server.host()).isLoopback();
    if (!loopback || !isAcceptableApiBaseUrl(server)) {
        std::fprintf(stderr, "nivaro: NIVARO_PROBE_SERVER must be a loopback address ending in /ac/\n");
        return;
    }
    AppEnvironment &environment = appEnvironment();
    environment.apiBaseUrl = server;
    environment.secretStoreFactory = [token] {
        auto secrets = std::make_shared<MemorySecretStore>();
        secrets->write(QStringLiteral("token"), token);
        return secrets;
    };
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

        App::configure(*qApp);
        useProbeServer();

        // The preferences file is read now (it says whether the intro comes
        // first); the token waits for the keyring, which may take its time
        // (or hang until its time-out).
        ServiceRegistry &registry = serviceRegistry();
        std::shared_ptr<Preferences> unloaded;
        if (!registry.has<Preferences>()) {
            const AppEnvironment &environment = appEnvironment();
            unloaded = std::make_shared<Preferences>(environment.settingsFile, environment.secretStoreFactory());
            registry.put(unloaded);
        }

        // The first page is shown and painted before anything else is made:
        // the intro, or the splash whose session check starts once the
        // services are in. Input waits for them.
        QPointer<Page> first = App::buildFirstPage();
        window.navigator()->replaceAll(first);
        auto hold = std::make_unique<InputHold>(&window);
        window.show();
        reportFirstWindow(window);
        auto *firstPaint = new FirstPaint(first, &window);
        if (paintProbe()) {
            QObject::connect(firstPaint, &FirstPaint::painted, [] { probeLine("first-content-painted"); });
            new PartyListProbe(&window);
        }
        if (!firstPaint->isSettled())
            co_await qCoro(firstPaint, &FirstPaint::settled);
        firstPaint->deleteLater();

        if (unloaded)
            co_await unloaded->load();
        co_await registerServices();

        // The first page's session check sends the request of the user
        // record; it goes out now, and the check awaits the same answer.
        if (!readIntroFlag() && !readToken().isEmpty())
            serviceRegistry().get<UserRepository>()->prefetchUser();
        hold.reset();
        if (first)
            App::startChecking(first);
        reportStarted(window);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "nivaro: start-up failed: %s\n", error.what());
        QCoreApplication::exit(1);
    }
}

#include "StartUp.moc"
