// How long the interface thread is busy at a stretch while the home shell
// takes a large list, and how soon a large party page shows its rows: the
// real pages (the home shell, the amounts tab, the party page) against the
// stand-in server, with a signed-in user whose one book holds 100,000
// transactions and 10,000 parties, one party holding 50,000 of them.
//
// A probe on the interface thread (a timer due every millisecond) notes the
// largest gap between two of its turns: the longest the thread was busy at
// a stretch, from the press until the views are repainted and the work they
// queued is done. The stand-in server answers from its own thread with
// bodies made once, so its work is not the interface thread's.
//
//   refresh_100k_longest_stall: the side menu's refresh, with the party list
//     in view (the record, the book's lists, then the amounts tab's reload);
//   transactions_tab_load_100k_longest_stall: the amounts tab in view, its
//     book list loaded;
//   party_page_open_50k(_longest_stall): a tap on the party of 50,000
//     transactions in the party list, to its rows painted.
//
// Run from a release build:
//   cmake --build build-release --target bench_list_stalls
//   QT_QPA_PLATFORM=offscreen build-release/bench/bench_list_stalls

#include "BenchRuns.h"
#include "BenchShared.h"
#include "SignedInUser.h"
#include "DevServer.h"
#include "DevState.h"
#include "app/AppWiring.h"
#include "app/RegisterServices.h"
#include "core/AppEnvironment.h"
#include "core/ServiceRegistry.h"
#include "core/net/ApiClient.h"
#include "core/records/User.h"
#include "core/storage/SecretStore.h"
#include "home/HomePage.h"
#include "home/HomeNavigation.h"
#include "home/data/LedgerController.h"
#include "home/data/TransactionController.h"
#include "home/data/UserRepository.h"
#include "ledger/AccountPartiesListModel.h"
#include "ledger/AccountPartiesPage.h"
#include "ledger/AccountPartyPage.h"
#include "ledger/BookTransactionsModel.h"
#include "ledger/PartyTransactionsModel.h"
#include "ledger/TransactionsPage.h"
#include "ui/AppTheme.h"
#include "ui/AppWindow.h"
#include "ui/Navigator.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QCoro/QCoroTask>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using bench::median;
using bench::PaintWatch;
using bench::answerWith;
using bench::seedUser;
using bench::SeededUser;
using bench::serverId;

constexpr int transactionCount = 100'000;
constexpr int partyCount = 10'000;
constexpr int bigPartyTransactions = transactionCount / 2;
constexpr double stallGoalMs = 16;
constexpr double openGoalMs = 200;

QString loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

void printFigure(const char *name, double medianMs, double goalMs) {
    std::printf("%s: median_ms=%.2f goal_ms=%g load=%s\n", name, medianMs, goalMs, qPrintable(loadAverage()));
    std::fflush(stdout);
}

// Notes the longest single event the interface thread handled (outermost
// ones only) and what received it, to say where a long stretch went.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override {
        if (m_depth++ > 0) {
            const bool result = QApplication::notify(receiver, event);
            --m_depth;
            return result;
        }
        QElapsedTimer timer;
        timer.start();
        const int type = int(event->type());
        const QByteArray name = receiver->metaObject()->className();
        const bool result = QApplication::notify(receiver, event);
        --m_depth;
        const double ms = timer.nsecsElapsed() / 1e6;
        if (ms > m_longestMs) {
            m_longestMs = ms;
            m_longest = name + " event " + QByteArray::number(type);
        }
        return result;
    }

    void resetLongest() {
        m_longestMs = 0;
        m_longest.clear();
    }
    void printLongest(const char *what) const {
        std::printf("  (%s: the longest event %.1f ms, %s)\n", what, m_longestMs, m_longest.constData());
    }

private:
    int m_depth = 0;
    double m_longestMs = 0;
    QByteArray m_longest;
};

TimedApplication *timedApplication() {
    return static_cast<TimedApplication *>(QCoreApplication::instance());
}

// The largest gap between two turns of the interface thread's event loop
// since start(), in ms.
class StallProbe : public QObject {
public:
    StallProbe() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, [this] { turn(); });
    }

    void start() {
        timedApplication()->resetLongest();
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }

    double stop() {
        turn();
        m_timer.stop();
        return double(m_longest) / 1e6;
    }

private:
    void turn() {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// When the ledger or a page's controller last emitted a state.
struct Activity {
    QElapsedTimer clock;
    qint64 lastMs = 0;
    Activity() { clock.start(); }
    void note() { lastMs = clock.elapsed(); }
    template <typename C>
    void watch(QObject *context, const std::shared_ptr<C> &controller) {
        controller->listen(context, [this](const typename C::StatePtr &) { note(); });
    }
};

// Runs the event loop until `done` holds (aborts after a minute), then until
// no request is under way and no state has been emitted for a second and a
// half, so that the reads the press started (and what their states queue)
// are all counted.
template <typename Done>
void runUntil(Done done, const Activity &activity) {
    QElapsedTimer timer;
    timer.start();
    const auto quiet = [&] {
        return ApiClient::requestsUnderWay() == 0 && activity.clock.elapsed() - activity.lastMs > 1500;
    };
    bool finished = false;
    while (!finished || !quiet()) {
        if (timer.elapsed() > 60'000) {
            std::fprintf(stderr, "the views did not finish within a minute (done: %d, requests under way: %d, "
                                 "last state %lld ms ago)\n",
                         int(finished), ApiClient::requestsUnderWay(),
                         (long long)(activity.clock.elapsed() - activity.lastMs));
            std::abort();
        }
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        finished = finished || done();
    }
}

void idle(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms || ApiClient::requestsUnderWay() > 0)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
}

// The stand-in server on a thread of its own: the signed-in user's record,
// the book's party list and its transaction list are answered with bodies
// made once.
struct ServerThread {
    QThread thread;
    std::unique_ptr<DevServer> server;
    QUrl baseUrl;
    QString token;
    QString bookId;

    QObject *context = new QObject;  // lives on the server's thread

    ServerThread() {
        thread.start();
        context->moveToThread(&thread);
        QMetaObject::invokeMethod(context, [this] { build(); }, Qt::BlockingQueuedConnection);
    }

    ~ServerThread() {
        QMetaObject::invokeMethod(context, [this] { server.reset(); }, Qt::BlockingQueuedConnection);
        context->deleteLater();
        thread.quit();
        thread.wait();
    }

    void build() {
        server = std::make_unique<DevServer>();
        server->start();
        baseUrl = server->baseUrl();
        // Every other transaction is the first party's.
        const SeededUser seeded = seedUser(*server, transactionCount, partyCount, [](int i) {
            return i % 2 == 0 ? 0 : 1 + (i / 2) % (partyCount - 1);
        });
        bookId = seeded.bookId;
        server->route(QStringLiteral("GET"), QStringLiteral("users"), answerWith(seeded.userBody));
        server->route(QStringLiteral("GET"), QStringLiteral("book/ap"), answerWith(seeded.partiesBody));
        server->route(QStringLiteral("GET"), QStringLiteral("book/transactions"), answerWith(seeded.transactionsBody));
        token = seeded.token;
    }
};

struct Program {
    QTemporaryDir folder;
    std::unique_ptr<AppWindow> window;
    HomePage *home = nullptr;

    explicit Program(const ServerThread &server) {
        AppEnvironment &environment = appEnvironment();
        environment.apiBaseUrl = server.baseUrl;
        environment.settingsFile = folder.filePath(QStringLiteral("preferences.ini"));
        const QString documents = folder.filePath(QStringLiteral("documents"));
        QDir().mkpath(documents);
        environment.documentsFolder = [documents] { return documents; };
        auto secrets = std::make_shared<MemorySecretStore>();
        secrets->write(QStringLiteral("token"), server.token);
        environment.secretStoreFactory = [secrets] { return secrets; };
        {
            // Not a first run: no guides over the pages.
            QSettings settings(environment.settingsFile, QSettings::IniFormat);
            settings.setValue(QStringLiteral("intro"), false);
            settings.setValue(QStringLiteral("newUser"), false);
            settings.setValue(QStringLiteral("dashboardTut"), true);
            settings.setValue(QStringLiteral("mainTut"), true);
        }
        wireApp();
        QCoro::waitFor(registerServices());
        applyAppTheme(*qApp, buildAppTheme());
        window = std::make_unique<AppWindow>();
        window->resize(375, 812);
        window->show();
        std::shared_ptr<User> user;
        QCoro::waitFor([&user]() -> QCoro::Task<> {
            UserResult loaded = co_await serviceRegistry().get<UserRepository>()->getUser();
            if (loaded.isSuccess())
                user = loaded.value();
        }());
        if (!user) {
            std::fprintf(stderr, "the user record did not load\n");
            std::abort();
        }
        home = new HomePage(user);
        window->navigator()->replaceAll(home);
        idle(1000);
    }

    ~Program() {
        idle(200);
        window.reset();
        serviceRegistry().clear();
    }

    AccountPartiesPage *partyList() const {
        return qobject_cast<AccountPartiesPage *>(home->tabPage(homenav::partiesPage));
    }
};

// The side menu's refresh with the party list in view, to the party list
// repainted after the record and the amounts tab's reload are taken.
std::vector<double> refreshStalls(Program &program, int runs) {
    HomePage *home = program.home;
    home->openDestination(Destination::home);
    idle(500);
    std::vector<double> stalls;
    for (int run = 0; run < runs; ++run) {
        bool refreshed = false;
        bool reloaded = false;
        QObject listener;
        Activity activity;
        home->ledger()->listen(&listener, [&](const LedgerController::StatePtr &state) {
            activity.note();
            if (stateAs<LedgerRefreshedState>(state))
                refreshed = true;
            else if (refreshed && stateAs<LedgerTransactionsLoadedState>(state))
                reloaded = true;
        });
        StallProbe probe;
        probe.start();
        home->openDestination(Destination::update);
        std::unique_ptr<PaintWatch> watch;
        runUntil([&] {
            if (!reloaded)
                return false;
            if (!watch) {
                program.partyList()->listView()->viewport()->update();
                watch = std::make_unique<PaintWatch>(program.partyList()->listView()->viewport());
            }
            return watch->painted;
        }, activity);
        stalls.push_back(probe.stop());
        timedApplication()->printLongest("refresh");
        idle(300);
    }
    return stalls;
}

// The amounts tab in view: its load of the book's list, to the list
// repainted.
std::vector<double> tabLoadStalls(Program &program, int runs) {
    HomePage *home = program.home;
    home->openDestination(Destination::transactions);
    idle(1000);
    auto *tab = qobject_cast<TransactionsPage *>(home->currentTabPage());
    if (!tab) {
        std::fprintf(stderr, "no amounts tab\n");
        std::abort();
    }
    std::vector<double> stalls;
    for (int run = 0; run < runs; ++run) {
        bool loaded = false;
        QObject listener;
        Activity activity;
        activity.watch(&listener, home->ledger());
        tab->controller()->listen(&listener, [&](const TransactionController::StatePtr &state) {
            activity.note();
            if (stateAs<TransactionBookLoadedState>(state))
                loaded = true;
        });
        StallProbe probe;
        probe.start();
        tab->controller()->add<TransactionBookLoadEvent>(home->ledger()->request());
        std::unique_ptr<PaintWatch> watch;
        runUntil([&] {
            if (!loaded)
                return false;
            if (!watch) {
                // The list may have been painted before the watch was put
                // on: it is asked for a paint that follows the state.
                tab->listView()->viewport()->update();
                watch = std::make_unique<PaintWatch>(tab->listView()->viewport());
            }
            return watch->painted;
        }, activity);
        stalls.push_back(probe.stop());
        timedApplication()->printLongest("amounts tab load");
        if (tab->listModel()->rowCount() != transactionCount) {
            std::fprintf(stderr, "the amounts tab shows %d rows\n", tab->listModel()->rowCount());
            std::abort();
        }
        idle(300);
    }
    home->openDestination(Destination::home);
    idle(300);
    return stalls;
}

// A tap on the party of 50,000 transactions in the party list, to its rows
// painted; then back to the list.
void partyPageOpen(Program &program, int runs, std::vector<double> &times, std::vector<double> &stalls) {
    HomePage *home = program.home;
    home->openDestination(Destination::home);
    idle(500);
    const QString partyId = serverId('p', 0);
    for (int run = 0; run < runs; ++run) {
        AccountPartiesPage *list = program.partyList();
        AccountPartiesListModel *model = list->listModel();
        int row = -1;
        for (int r = 0; r < model->rowCount() && row < 0; ++r)
            if (model->partyAt(r) && model->partyAt(r)->id == partyId)
                row = r;
        if (row < 0) {
            std::fprintf(stderr, "the party is not in the list\n");
            std::abort();
        }
        Navigator *navigator = program.window->navigator();
        StallProbe probe;
        QElapsedTimer timer;
        std::unique_ptr<PaintWatch> watch;
        AccountPartyPage *page = nullptr;
        double shownMs = -1;
        QObject listener;
        Activity activity;
        activity.watch(&listener, home->ledger());
        probe.start();
        timer.start();
        Q_EMIT list->listView()->clicked(model->index(row));
        runUntil([&] {
            if (!page) {
                page = qobject_cast<AccountPartyPage *>(navigator->top());
                if (!page)
                    return false;
                watch = std::make_unique<PaintWatch>(page->listView()->viewport());
            }
            if (shownMs < 0 && watch->painted && page->listModel()->rowCount() == bigPartyTransactions)
                shownMs = timer.nsecsElapsed() / 1e6;
            if (shownMs < 0 && watch->painted)
                watch->painted = false;
            return shownMs >= 0;
        }, activity);
        stalls.push_back(probe.stop());
        timedApplication()->printLongest("party page");
        times.push_back(shownMs);
        navigator->pop();
        idle(500);
    }
}

}  // namespace

int main(int argc, char *argv[]) {
    TimedApplication application(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    loadBundledFonts();
    ServerThread server;
    Program program(server);
    const auto book = program.home->ledger()->user()->activeBook;
    std::printf("a book of %zu transactions and %zu parties\n", book ? book->bookTransactions.size() : 0,
                book ? book->accountPartyList.size() : 0);
    std::fflush(stdout);

    const auto refresh = refreshStalls(program, bench::runs(7));
    printFigure("refresh_100k_longest_stall", median(refresh), stallGoalMs);
    const auto tabLoad = tabLoadStalls(program, bench::runs(7));
    printFigure("transactions_tab_load_100k_longest_stall", median(tabLoad), stallGoalMs);
    std::vector<double> openTimes;
    std::vector<double> openStalls;
    partyPageOpen(program, bench::runs(9), openTimes, openStalls);
    printFigure("party_page_open_50k", median(openTimes), openGoalMs);
    printFigure("party_page_open_50k_longest_stall", median(openStalls), stallGoalMs);
    return 0;
}
