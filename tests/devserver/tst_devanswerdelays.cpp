// The stand-in server's answer delays: which wait each answer gets, and
// answers that overtake each other on the wire.

#include "DevServer.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTest>

namespace {

// Takes the delays by reference, so each call moves the random sequence on. The same request is
// asked every time, so differences between waits come from the sequence and not from the route.
QList<int> draws(AnswerDelays &delays, int count) {
    QList<int> waits;
    for (int i = 0; i < count; ++i)
        waits << delays.next(QStringLiteral("GET"), QStringLiteral("book/ap"));
    return waits;
}

}  // namespace

class DevAnswerDelaysTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DevServer> server;
    // Works against the server above, so cleanup() drops it first.
    std::unique_ptr<QNetworkAccessManager> network;

    // The path is resolved against the server's base URL, so it is given without a leading slash.
    // No token is sent. The caller owns the reply and has to delete it before the manager, which
    // is its parent and would otherwise delete it a second time.
    QNetworkReply *send(const QByteArray &verb, const QString &path) {
        QNetworkRequest request(server->baseUrl().resolved(QUrl(path)));
        return network->sendCustomRequest(request, verb);
    }

    // Lists the requests in the order their answers went out, which can differ from the order they
    // came in.
    QStringList answeredPaths() const {
        QStringList paths;
        for (const DevRequest &request : server->answered())
            paths << request.verb + QLatin1Char(' ') + request.path;
        return paths;
    }

private Q_SLOTS:
    // Runs before each test function and each data row, so delay rules and held answers don't
    // carry over.
    void init() {
        server = std::make_unique<DevServer>();
        QVERIFY(server->start());
        network = std::make_unique<QNetworkAccessManager>();
    }
    void cleanup() {
        network.reset();
        server.reset();
    }

    void routesChooseTheWait_data() {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("wait");
        QTest::newRow("exact path") << "GET" << "book/transactions" << 400;
        QTest::newRow("other verb, same path") << "DELETE" << "book/transactions" << 5;
        QTest::newRow("pattern with a star") << "GET" << "book/ap" << 70;
        QTest::newRow("star spans a slash") << "PATCH" << "accountParty/note" << AnswerDelays::untilReleased;
        QTest::newRow("no rule: uniform") << "POST" << "book/transaction" << 5;
        // The star pattern has to match from the start of the path: xbook/ap contains book/ap but
        // falls back to the uniform 5.
        QTest::newRow("pattern is anchored") << "GET" << "xbook/ap" << 5;
    }
    void routesChooseTheWait() {
        QFETCH(QString, verb);
        QFETCH(QString, path);
        QFETCH(int, wait);
        AnswerDelays delays;
        delays.setUniform(5);
        // The first matching rule wins.
        delays.addRoute(QStringLiteral("GET"), QStringLiteral("book/transactions"), 400);
        delays.addRoute(QStringLiteral("GET"), QStringLiteral("book/*"), 70);
        delays.addRoute(QStringLiteral("PATCH"), QStringLiteral("*"), AnswerDelays::untilReleased);
        QCOMPARE(delays.next(verb, path), wait);
    }

    void aLaterRuleReplacesAnEarlierOne() {
        AnswerDelays delays;
        delays.addRoute(QStringLiteral("GET"), QStringLiteral("book/ap"), 400);
        // The same verb and pattern again replaces the rule. If it were added behind the first
        // one, first-match order would still give 400.
        delays.addRoute(QStringLiteral("GET"), QStringLiteral("book/ap"), 0);
        QCOMPARE(delays.next(QStringLiteral("GET"), QStringLiteral("book/ap")), 0);
        delays.addRoute(QStringLiteral("GET"), QStringLiteral("book/ap"), 30);
        delays.clear();
        // With the rules cleared and no uniform or random wait set, the answer is due at once.
        QCOMPARE(delays.next(QStringLiteral("GET"), QStringLiteral("book/ap")), 0);
    }

    void aSeedGivesTheSameWaitsInRange() {
        AnswerDelays first;
        // Both bounds are inclusive: 0 and 30 are themselves allowed waits.
        first.setRandom(7, 0, 30);
        AnswerDelays second;
        second.setRandom(7, 0, 30);
        const QList<int> waits = draws(first, 200);
        QCOMPARE(draws(second, 200), waits);
        for (int wait : waits)
            QVERIFY2(wait >= 0 && wait <= 30, qPrintable(QString::number(wait)));
        // Not one wait over and over: the range is used.
        QVERIFY(std::adjacent_find(waits.begin(), waits.end(), std::not_equal_to<>()) != waits.end());

        AnswerDelays other;
        other.setRandom(8, 0, 30);
        // The seeds are fixed, so this comparison comes out the same on every run and can't fail
        // by chance.
        QVERIFY(draws(other, 200) != waits);

        // A route rule still wins over the random wait.
        first.addRoute(QStringLiteral("GET"), QStringLiteral("book/ap"), 400);
        // The random setting is still in force on this object after its 200 draws; the route rule
        // is looked at before it.
        QCOMPARE(draws(first, 3), QList<int>({400, 400, 400}));
    }

    // The request acts at once; its answer waits. A quick answer sent later
    // overtakes a held one sent first.
    void aQuickAnswerOvertakesAHeldOne() {
        server->delayAnswers(QStringLiteral("GET"), QStringLiteral("book/transactions"), DevServer::untilReleased);
        std::unique_ptr<QNetworkReply> slow(send("GET", QStringLiteral("book/transactions")));
        // Waits until the server has the first request before the second is sent; otherwise the
        // two could arrive in either order and the overtaking would prove nothing.
        QTRY_COMPARE(server->requests().size(), 1);
        std::unique_ptr<QNetworkReply> quick(send("DELETE", QStringLiteral("book/transaction")));
        QTRY_VERIFY(quick->isFinished());
        QVERIFY(!slow->isFinished());
        // The one pending answer is the held one: the quick answer has already left the count.
        QCOMPARE(server->answersPending(), 1);
        server->releaseHeldAnswers();
        QTRY_VERIFY(slow->isFinished());
        QCOMPARE(server->answersPending(), 0);
        // The order is the reverse of sending: the DELETE was answered while the GET was held.
        QCOMPARE(answeredPaths(), QStringList({QStringLiteral("DELETE book/transaction"),
                                              QStringLiteral("GET book/transactions")}));
        // Both were acted on when they came: the answers are the routes' own.
        QCOMPARE(slow->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 401);
        QCOMPARE(quick->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 401);
    }

    // A timed answer is not written before its time (a loaded machine only
    // makes it later).
    void aTimedAnswerWaitsItsTime() {
        server->delayAnswers(QStringLiteral("GET"), QStringLiteral("book/*"), 300);
        QElapsedTimer clock;
        // The clock starts before the request is sent, so the measured time includes the whole
        // wait. Started later, it could read less than 300 although the server waited long enough.
        clock.start();
        std::unique_ptr<QNetworkReply> slow(send("GET", QStringLiteral("book/ap")));
        QTRY_VERIFY(slow->isFinished());
        QVERIFY2(clock.elapsed() >= 300, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(server->answersPending(), 0);
        QCOMPARE(answeredPaths(), QStringList({QStringLiteral("GET book/ap")}));
    }

    // An answer whose connection closed while it was held is dropped.
    void aHeldAnswerForAClosedConnectionIsDropped() {
        server->delayAnswers(QStringLiteral("GET"), QStringLiteral("users"), DevServer::untilReleased);
        std::unique_ptr<QNetworkReply> reply(send("GET", QStringLiteral("users")));
        // The abort has to come after the server is holding the answer; an earlier one might stop
        // the request from arriving at all.
        QTRY_COMPARE(server->answersPending(), 1);
        reply->abort();
        // The reply goes before the manager, its parent, so that it is deleted once.
        reply.reset();
        network.reset();
        // The server's sockets are its children. When none is left, the server has noticed the
        // closed connection, and the release that follows meets an answer with nowhere to go.
        QTRY_VERIFY(server->findChildren<QTcpSocket *>().isEmpty());
        server->releaseHeldAnswers();
        QCOMPARE(server->answersPending(), 0);
        // A dropped answer leaves the pending count but isn't recorded as answered.
        QCOMPARE(server->answered().size(), 0);
    }
};

QTEST_GUILESS_MAIN(DevAnswerDelaysTest)
#include "tst_devanswerdelays.moc"
