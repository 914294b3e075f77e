// The session check at start, and the user-record load it runs.

#include "core/records/Book.h"
#include "core/storage/Preferences.h"
#include "core/ServiceRegistry.h"
#include "core/SmsCreditCounter.h"
#include "core/records/User.h"
#include "platform/NetworkProbe.h"
#include "session/SplashController.h"
#include "home/data/LedgerController.h"
#include "home/data/UserRepository.h"
#include "support/Await.h"
#include "support/FakeNetworkProbe.h"
#include "support/StateRecorder.h"
#include "support/TestEnvironment.h"

#include <QTest>

// Drives the session check at start against a test server and a fake network probe, and compares
// the state it ends in with the one each case expects. Each test sets up the account and the fault
// first, then creates the controller and attaches a recorder to it, so that the recorded states
// can be read in order. The later tests call the user repository directly and look at what a load
// leaves in the saved values. All of them share one environment object, built anew for each run,
// through which they reach the server, the probe and the registry.
Q_DECLARE_METATYPE(std::function<void(TestEnvironment &)>)

class SplashControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private Q_SLOTS:
    // Qt Test calls this before each data row as well as each plain test, so a stopped server or a
    // queued failure from one row cannot reach the next.
    void init() { env = std::make_unique<TestEnvironment>(); }
    // Destroys the old environment before init builds another; assigning over it would keep both
    // alive while the new one is constructed.
    void cleanup() { env.reset(); }

    void noTokenSendsNothing() {
        // Fills the registry without signing in, so the check finds no token.
        env->fillRegistry();
        auto controller = SplashController::createChecking();
        StateRecorder<SplashController> states(controller);
        QVERIFY(states.waitFor<SplashNoTokenState>());
        // The no-token state stands alone: a loading state before it would make the count 2.
        QCOMPARE(states.count(), 1);
        QVERIFY(env->server().requests().isEmpty());
    }

    // Each setup runs after sign-in and before the controller exists. Rows that differ in one
    // condition sit close together, so a pair shows what that condition decides.
    void decisions_data() {
        using Setup = std::function<void(TestEnvironment &)>;
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("expected");
        // Read for "result" rows alone: -1 demands a successful load, any other number is the
        // status code the error must carry.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");

        QTest::newRow("loaded") << Setup([](TestEnvironment &) {}) << "result" << -1 << QString();
        QTest::newRow("server down, online: socket failure is the VPN")
            << Setup([](TestEnvironment &e) { e.server().stop(); }) << "vpn" << -1 << QString();
        // The server is stopped as in the row above; the probe's answer alone turns the outcome
        // from VPN to offline.
        QTest::newRow("server down, offline")
            << Setup([](TestEnvironment &e) {
                   e.server().stop();
                   e.network().internet = false;
               })
            << "offline" << -1 << QString();
        QTest::newRow("503 answer")
            << Setup([](TestEnvironment &e) {
                   e.server().failNext(QStringLiteral("GET"), QStringLiteral("users"), DevResponse::message(503, QStringLiteral("x")));
               })
            << "vpn" << -1 << QString();
        // A 401 normally ends in a result, as the next row shows; an active VPN interface takes
        // precedence over it.
        QTest::newRow("401 with a VPN interface")
            << Setup([](TestEnvironment &e) {
                   e.network().vpn = true;
                   e.server().failNext(QStringLiteral("GET"), QStringLiteral("users"), DevResponse::message(401, QStringLiteral("x")));
               })
            << "vpn" << -1 << QString();
        QTest::newRow("401 expired session")
            << Setup([](TestEnvironment &e) {
                   e.server().failNext(QStringLiteral("GET"), QStringLiteral("users"),
                                       DevResponse::message(401, QStringLiteral("نشست منقضی شد")));
               })
            << "result" << 401 << QStringLiteral("نشست منقضی شد");
        // An object with nothing but an id cannot become a user. The error then carries status 0
        // and a fixed message rather than anything the server said.
        QTest::newRow("answer that does not decode")
            << Setup([](TestEnvironment &e) {
                   e.server().failNext(QStringLiteral("GET"), QStringLiteral("users"),
                                       DevResponse::json(QJsonObject{{QStringLiteral("id"), QStringLiteral("1")}}));
               })
            << "result" << 0 << QStringLiteral("خطا محتوای متنی ندارد");
        QTest::newRow("offline wins over any failure without an answer")
            << Setup([](TestEnvironment &e) {
                   e.network().internet = false;
                   e.network().vpn = true;
                   e.server().stop();
               })
            << "offline" << -1 << QString();
        // A server that answered is reachable, whatever the name probe says
        // (a network without public name resolution).
        QTest::newRow("401 answer, failed probe")
            << Setup([](TestEnvironment &e) {
                   e.network().internet = false;
                   // Revokes the token that sign-in saved instead of queuing a failure, so the 401
                   // and its text come from the server's own handling of a token it no longer
                   // accepts.
                   e.server().state().revokeToken(readToken());
               })
            << "result" << 401 << QStringLiteral("نشست شما به پایان رسیده است، دوباره وارد شوید");
        QTest::newRow("503 answer, failed probe")
            << Setup([](TestEnvironment &e) {
                   e.network().internet = false;
                   e.server().failNext(QStringLiteral("GET"), QStringLiteral("users"), DevResponse::message(503, QStringLiteral("x")));
               })
            << "vpn" << -1 << QString();
        QTest::newRow("undecodable answer, failed probe")
            << Setup([](TestEnvironment &e) {
                   e.network().internet = false;
                   e.server().failNext(QStringLiteral("GET"), QStringLiteral("users"),
                                       DevResponse::json(QJsonObject{{QStringLiteral("id"), QStringLiteral("1")}}));
               })
            << "result" << 0 << QStringLiteral("خطا محتوای متنی ندارد");
    }
    void decisions() {
        QFETCH(std::function<void(TestEnvironment &)>, setup);
        QFETCH(QString, expected);
        QFETCH(int, status);
        QFETCH(QString, message);
        // Sign-in comes before the setup because one row reads the saved token in order to revoke
        // it.
        env->signIn();
        setup(*env);
        auto controller = SplashController::createChecking();
        StateRecorder<SplashController> states(controller);
        // Two states are the loading state and the outcome. Waiting for fewer could leave the
        // loading state at the back, where the outcome is read.
        QVERIFY(QTest::qWaitFor([&] { return states.count() >= 2; }, 10000));
        QVERIFY(stateAs<SplashLoadingState>(states.states().front()));
        const auto &final = states.states().back();
        if (expected == QLatin1String("result")) {
            const auto *result = stateAs<SplashResultState>(final);
            QVERIFY(result);
            if (status < 0) {
                QVERIFY(isResultSuccess(result->result));
            } else {
                // A missing status code reads as -1, so it cannot pass for the 0 of an undecodable
                // answer or for a 401.
                QCOMPARE(result->result.error().statusCode().value_or(-1), status);
                QCOMPARE(result->result.error().message().value_or(QString()), message);
            }
        } else if (expected == QLatin1String("vpn")) {
            QVERIFY(stateAs<SplashVpnState>(final));
        } else {
            // Any word other than "result" and "vpn" ends up here, so a new kind of outcome needs
            // a branch of its own.
            QVERIFY(stateAs<SplashOfflineState>(final));
        }
    }

    // The start sends the session check's request before it builds the
    // splash: the check takes that answer, or its failure, and sends no
    // request of its own; a later load asks the server again.
    void theCheckTakesTheRequestSentAtStart_data() {
        QTest::addColumn<bool>("serverUp");
        QTest::newRow("answered") << true;
        QTest::newRow("no connection") << false;
    }
    void theCheckTakesTheRequestSentAtStart() {
        QFETCH(bool, serverUp);
        env->signIn();
        if (!serverUp)
            env->server().stop();
        const auto repository = serviceRegistry().get<UserRepository>();
        // Has to run before the controller is created, on the repository the registry hands out,
        // or there would be no earlier request for the check to take.
        repository->prefetchUser();
        auto controller = SplashController::createChecking();
        StateRecorder<SplashController> states(controller);
        QVERIFY(QTest::qWaitFor([&] { return states.count() >= 2; }, 10000));
        const auto &final = states.states().back();
        // Counts anew on each call, so the same lambda gives 1 after the check and 2 after the
        // later load.
        const auto usersRequests = [&] {
            return env->server().requestsTo(QStringLiteral("GET"), QStringLiteral("users")).size();
        };
        // With the server stopped the early request fails without an answer. The probe still
        // reports internet, so the check ends in the VPN state, and there are no requests to
        // count.
        if (!serverUp) {
            QVERIFY(stateAs<SplashVpnState>(final));
            return;
        }
        const auto *result = stateAs<SplashResultState>(final);
        QVERIFY(result && isResultSuccess(result->result));
        // The one request is the early one; a check that sent its own would make this 2.
        QCOMPARE(usersRequests(), 1);
        // The early answer serves a single load. This call must reach the server again, or later
        // loads would keep returning old data.
        QVERIFY(isResultSuccess(awaitTask(repository->getUser())));
        QCOMPARE(usersRequests(), 2);
    }

    void vpnInterfaceNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("vpn");
        QTest::newRow("WireGuard Tunnel") << "WireGuard Tunnel" << true;
        QTest::newRow("tun0") << "tun0" << true;
        QTest::newRow("ppp0") << "ppp0" << true;
        QTest::newRow("eth0") << "eth0" << false;
        QTest::newRow("wlan0") << "wlan0" << false;
        QTest::newRow("lo") << "lo" << false;
    }
    void vpnInterfaceNames() {
        QFETCH(QString, name);
        QFETCH(bool, vpn);
        QCOMPARE(isVpnInterfaceName(name), vpn);
    }

    void userLoadChoosesTheBook_data() {
        QTest::addColumn<int>("books");
        QTest::addColumn<int>("saved");  // index of the saved book, -1: an id of no book
        QTest::addColumn<int>("chosen");  // -1: none
        // Three books with the middle one saved: picking the first or the last by mistake would
        // fail.
        QTest::newRow("saved id") << 3 << 1 << 1;
        QTest::newRow("unknown id gives the first") << 2 << -1 << 0;
        QTest::newRow("no books") << 0 << -1 << -1;
    }
    void userLoadChoosesTheBook() {
        QFETCH(int, books);
        QFETCH(int, saved);
        QFETCH(int, chosen);
        DevUser &user = env->signIn();
        // Changes the server's record before the load, so the 77 checked below can have come only
        // from the answer.
        user.smsCredit = 77;
        QStringList ids;
        // Only the book at index 1 is in toman, which lets the currency check tell the books
        // apart.
        for (int i = 0; i < books; ++i)
            ids << env->addBook(user.id, QStringLiteral("دفتر %1").arg(i), i == 1 ? QStringLiteral("تومان") : QStringLiteral("ریال"));
        saveActiveBookId(saved >= 0 ? ids[saved] : QStringLiteral("gone"));
        // Starts from toman so that a change is visible: the unknown id picks book 0 and must
        // switch to rial, while no books must leave toman in place.
        saveCurrency(BookCurrency::toman);

        const UserResult result = awaitTask(serviceRegistry().get<UserRepository>()->getUser());
        QVERIFY(isResultSuccess(result));
        const auto &loaded = result.value();
        QCOMPARE(smsCreditCounter::value(), 77);
        QCOMPARE(readUserName(), user.name);
        QCOMPARE(readPhoneNumber(), user.phoneNumber);
        // Only the ledger saves the current book, when it takes the record.
        QCOMPARE(readActiveBookId(), saved >= 0 ? ids[saved] : QStringLiteral("gone"));
        makeController<LedgerController>(nullptr, nullptr, nullptr)->setUser(loaded);
        if (chosen < 0) {
            QVERIFY(!loaded->activeBook);
            QCOMPARE(readActiveBookId(), QStringLiteral("gone"));
            QCOMPARE(readCurrency(), BookCurrency::toman);
        } else {
            QCOMPARE(loaded->activeBook->id, ids[chosen]);
            // Compares pointers: the current book must be the very object in the list, so that a
            // change through one is seen through the other.
            QCOMPARE(loaded->activeBook, loaded->bookList[chosen]);
            QCOMPARE(readActiveBookId(), ids[chosen]);
            QCOMPARE(readCurrency(), chosen == 1 ? BookCurrency::toman : BookCurrency::rial);
        }
    }

    void creditWithoutKeyIsZero() {
        env->signIn();
        // A value other than 0 beforehand shows that a missing key resets the counter instead of
        // leaving the old credit.
        smsCreditCounter::set(9);
        // Enough fields to decode, unlike the id-only answer used above, but with neither a credit
        // nor a card number.
        QJsonObject answer{{QStringLiteral("id"), QStringLiteral("1")},
                           {QStringLiteral("name"), QStringLiteral("x")},
                           {QStringLiteral("phoneNumber"), QStringLiteral("0912")},
                           {QStringLiteral("wareHouse"), QJsonObject{{QStringLiteral("id"), QStringLiteral("w")},
                                                                     {QStringLiteral("commodities"), QJsonArray()}}}};
        env->server().failNext(QStringLiteral("GET"), QStringLiteral("users"), DevResponse::json(answer));
        const UserResult result = awaitTask(serviceRegistry().get<UserRepository>()->getUser());
        QVERIFY(isResultSuccess(result));
        QCOMPARE(smsCreditCounter::value(), 0);
        QCOMPARE(readCardNumber(), QString());
    }
};

// Runs on a core application without a GUI: there is an event loop for requests and coroutines,
// but widgets cannot be created here.
QTEST_GUILESS_MAIN(SplashControllerTest)
#include "tst_splashcontroller.moc"
