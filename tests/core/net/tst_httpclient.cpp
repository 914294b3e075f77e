// The HTTP client against hostile answers from a raw loopback server of the
// test's own: redirects to another host, transfers that stall or break after
// a 2xx status, answers that trickle in past the request's deadline, and
// answers (headers included) larger than any real one. The token and a
// request body must never reach the second host.

#include "core/AppEnvironment.h"
#include "core/net/ApiClient.h"
#include "core/net/RemoteCall.h"
#include "core/storage/ImageStore.h"
#include "core/storage/Preferences.h"
#include "support/Await.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTcpSocket>
#include <QTest>

namespace {

// A loopback server that answers each request head with the next of its
// scripted answers (the last one repeats), then closes the connection, keeps
// it open without another byte, sends its trickle one byte every trickleMs
// and closes, or sends its trickle whole after trickleMs and keeps the
// connection open without another byte.
constexpr int trickleMs = 50;

class RawServer : public QObject {
public:
    enum class Then { close, stall, trickle, burst };
    struct Answer {
        QByteArray bytes;
        Then then = Then::close;
    };

    RawServer() {
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++m_connections;
                auto buffer = std::make_shared<QByteArray>();
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    *buffer += socket->readAll();
                    m_received += *buffer;
                    // One answer per request head; a body that follows is read and ignored.
                    if (!buffer->contains("\r\n\r\n"))
                        return;
                    buffer->clear();
                    answer(socket);
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    void script(QList<Answer> answers) { m_answers = std::move(answers); }
    void setTrickle(QByteArray bytes) { m_trickle = std::move(bytes); }
    quint16 port() const { return m_server.serverPort(); }
    QUrl base() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/ac/").arg(port())); }
    int connections() const { return m_connections; }
    int requests() const { return m_requests; }
    const QByteArray &received() const { return m_received; }

private:
    void answer(QTcpSocket *socket) {
        const Answer next = m_answers.isEmpty() ? Answer{}
                                                : m_answers.at(std::min<qsizetype>(m_requests, m_answers.size() - 1));
        ++m_requests;
        socket->write(next.bytes);
        socket->flush();
        if (next.then == Then::close)
            socket->disconnectFromHost();
        if (next.then == Then::burst) {
            QTimer::singleShot(trickleMs, socket, [socket, rest = m_trickle] {
                socket->write(rest);
                socket->flush();
            });
        }
        if (next.then == Then::trickle) {
            auto *timer = new QTimer(socket);
            auto left = std::make_shared<QByteArray>(m_trickle);
            connect(timer, &QTimer::timeout, socket, [socket, timer, left] {
                if (left->isEmpty()) {
                    timer->stop();
                    socket->disconnectFromHost();
                    return;
                }
                socket->write(left->left(1));
                left->remove(0, 1);
            });
            timer->start(trickleMs);
        }
    }

    QTcpServer m_server;
    QList<Answer> m_answers;
    QByteArray m_trickle;
    QByteArray m_received;
    int m_connections = 0;
    int m_requests = 0;
};

QByteArray redirect(int status, const QUrl &to) {
    return "HTTP/1.1 " + QByteArray::number(status) + " Moved\r\nLocation: " + to.toEncoded() +
           "\r\nContent-Length: 0\r\n\r\n";
}

QByteArray okJson(const QByteArray &body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\n\r\n" + body;
}

struct Named {
    QString name;
    static Named fromJson(const QJsonObject &object) { return {json::requireString(object, QLatin1String("name"))}; }
};

// How a request ended.
enum class Outcome {
    answered,          // a 2xx answer taken whole
    noAnswer,          // a failure without an answer, not a socket failure
    transportFailure,  // a failure without an answer that counts as a socket failure
    tooLarge,          // refused for its size
};

Outcome outcomeOf(ApiClient &client, ApiRequest request, QByteArray *body = nullptr) {
    try {
        const ApiResponse response = awaitTask(client.send(std::move(request)));
        if (body)
            *body = response.body;
        return Outcome::answered;
    } catch (const AnswerTooLarge &) {
        return Outcome::tooLarge;
    } catch (const HttpFailure &failure) {
        if (failure.hasResponse()) {
            qWarning() << "unexpected answer with status" << *failure.status();
            return Outcome::answered;
        }
        return failure.isSocketFailure() ? Outcome::transportFailure : Outcome::noAnswer;
    }
}

// The same, without waiting: `outcome` is set once the request ends.
QCoro::Task<> settleOutcome(std::shared_ptr<ApiClient> client, ApiRequest request,
                            std::shared_ptr<std::optional<Outcome>> outcome) {
    try {
        co_await client->send(std::move(request));
        *outcome = Outcome::answered;
    } catch (const AnswerTooLarge &) {
        *outcome = Outcome::tooLarge;
    } catch (const HttpFailure &failure) {
        *outcome = failure.hasResponse()        ? Outcome::answered
                   : failure.isSocketFailure() ? Outcome::transportFailure
                                               : Outcome::noAnswer;
    }
}

constexpr int shortStallMs = 700;
constexpr qint64 smallBound = 64 * 1024;
constexpr int shortDeadlineMs = 250;
constexpr int uploadDeadlineMs = 1500;
const TransferLimits testLimits{shortStallMs, smallBound, shortDeadlineMs, uploadDeadlineMs};

// Scripts "HTTP/1.1 200 OK" with a body of `size` bytes announced and the
// first of them sent; the rest trickles.
void scriptTrickle(RawServer &server, int size) {
    server.script({{"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                        QByteArray::number(size) + "\r\n\r\n\"",
                    RawServer::Then::trickle}});
    server.setTrickle(QByteArray(size - 2, 'x') + '"');
}

}  // namespace

Q_DECLARE_METATYPE(RawServer::Then)
Q_DECLARE_METATYPE(Outcome)

class HttpClientTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hostileAnswers_data();
    void hostileAnswers();
    void redirectWithinTheOriginIsFollowed();
    void answerArrivesWholeWithRoomAfterIt_data();
    void answerArrivesWholeWithRoomAfterIt();
    void stalledUserLoadIsASocketFailure();
    void imageDownloadStaysWithItsServer();
    void headersCountTowardTheBound_data();
    void headersCountTowardTheBound();
    void answerPastTheBoundIsRefusedAtOnce_data();
    void answerPastTheBoundIsRefusedAtOnce();
    void everyRequestHasADeadline_data();
    void everyRequestHasADeadline();
    void imageDownloadHasADeadline();
};

void HttpClientTest::hostileAnswers_data() {
    QTest::addColumn<QString>("verb");
    QTest::addColumn<QByteArray>("answer");  // "%OTHER%" stands for the second host's base address
    QTest::addColumn<RawServer::Then>("then");
    QTest::addColumn<Outcome>("expected");

    const QByteArray chunk(40 * 1024, 'x');
    QByteArray growing = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (int i = 0; i < 4; ++i)
        growing += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";

    QTest::newRow("302 to another host") << "GET" << QByteArray("302") << RawServer::Then::close << Outcome::noAnswer;
    QTest::newRow("307 of a login to another host")
        << "POST" << QByteArray("307") << RawServer::Then::close << Outcome::noAnswer;
    QTest::newRow("308 of an edit to another host")
        << "PATCH" << QByteArray("308") << RawServer::Then::close << Outcome::noAnswer;
    QTest::newRow("stall right after the status line")
        << "GET" << QByteArray("HTTP/1.1 200 OK\r\n") << RawServer::Then::stall << Outcome::transportFailure;
    QTest::newRow("stall inside a 2xx body")
        << "GET" << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n{\"name\":\"x\"}")
        << RawServer::Then::stall << Outcome::transportFailure;
    QTest::newRow("2xx body cut off where the part parses")
        << "GET" << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n{\"name\":\"x\"}")
        << RawServer::Then::close << Outcome::transportFailure;
    QTest::newRow("error answer cut off")
        << "GET" << QByteArray("HTTP/1.1 500 Oops\r\nContent-Length: 40\r\n\r\n{\"message\":\"x\"}")
        << RawServer::Then::close << Outcome::transportFailure;
    QTest::newRow("answer announced beyond the bound")
        << "GET" << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 300000000\r\n\r\n{")
        << RawServer::Then::stall << Outcome::tooLarge;
    QTest::newRow("answer growing beyond the bound") << "GET" << growing << RawServer::Then::stall << Outcome::tooLarge;
    QTest::newRow("whole answer") << "GET" << okJson(R"({"name":"x"})") << RawServer::Then::stall << Outcome::answered;
}

void HttpClientTest::hostileAnswers() {
    QFETCH(QString, verb);
    QFETCH(QByteArray, answer);
    QFETCH(RawServer::Then, then);
    QFETCH(Outcome, expected);

    RawServer api;
    RawServer other;
    other.script({{okJson(R"({"name":"someone else"})")}});
    bool redirects = false;
    const int redirectStatus = answer.toInt(&redirects);
    if (redirects)
        answer = redirect(redirectStatus, other.base().resolved(QUrl(QStringLiteral("users"))));
    api.script({{answer, then}});

    auto client =
        std::make_shared<ApiClient>(api.base(), QStringLiteral("secret-token"), testLimits);
    ApiRequest request = verb == QLatin1String("POST")    ? ApiRequest::post(QStringLiteral("users/login"))
                         : verb == QLatin1String("PATCH") ? ApiRequest::patch(QStringLiteral("user"))
                                                          : ApiRequest::get(QStringLiteral("users"));
    if (verb != QLatin1String("GET"))
        request.withJson(QJsonObject{{QStringLiteral("password"), QStringLiteral("secret-password")}});

    QCOMPARE(outcomeOf(*client, std::move(request)), expected);
    QVERIFY(api.received().contains("Bearer secret-token"));
    QTest::qWait(50);
    QCOMPARE(other.connections(), 0);
    QVERIFY(!other.received().contains("secret"));
}

void HttpClientTest::redirectWithinTheOriginIsFollowed() {
    RawServer api;
    api.script({{redirect(307, api.base().resolved(QUrl(QStringLiteral("users/login2"))))},
                {okJson(R"({"name":"x"})")}});
    auto client =
        std::make_shared<ApiClient>(api.base(), QStringLiteral("secret-token"), testLimits);
    QByteArray body;
    QCOMPARE(outcomeOf(*client,
                       ApiRequest::post(QStringLiteral("users/login"))
                           .withJson(QJsonObject{{QStringLiteral("phoneNumber"), QStringLiteral("0912")}}),
                       &body),
             Outcome::answered);
    QCOMPARE(body, QByteArray(R"({"name":"x"})"));
    QCOMPARE(api.requests(), 2);
    QVERIFY(api.received().contains("POST /ac/users/login2"));
}

// However its bytes come (in one piece, a byte at a time, in chunks of
// unannounced length, with an error status), the body is the whole answer
// with the fast reader's room after its end.
void HttpClientTest::answerArrivesWholeWithRoomAfterIt_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("trickle");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<Outcome>("outcome");

    const QByteArray large = "[\"" + QByteArray(200 * 1024, 'x') + "\"]";
    QTest::newRow("announced, in one piece") << okJson(large) << QByteArray() << large << Outcome::answered;
    // Read from the reply a piece a turn, after the reply has finished too.
    const QByteArray larger = "[\"" + QByteArray(3 * 1024 * 1024 + 17, 'y') + "\"]";
    QTest::newRow("announced, far larger than a piece")
        << okJson(larger) << QByteArray() << larger << Outcome::answered;
    QTest::newRow("announced, a byte at a time")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 7\r\n\r\n[1,")
        << QByteArray("2,3]") << QByteArray("[1,2,3]") << Outcome::answered;
    const QByteArray chunk(40 * 1024, 'c');
    QByteArray chunked = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (int i = 0; i < 3; ++i)
        chunked += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    chunked += "0\r\n\r\n";
    QTest::newRow("chunked") << chunked << QByteArray() << chunk.repeated(3) << Outcome::answered;
    QTest::newRow("empty") << okJson(QByteArray()) << QByteArray() << QByteArray() << Outcome::answered;
    QTest::newRow("error status")
        << QByteArray("HTTP/1.1 422 No\r\nContent-Type: application/json\r\nContent-Length: 15\r\n\r\n{\"message\":\"x\"}")
        << QByteArray() << QByteArray("{\"message\":\"x\"}") << Outcome::noAnswer;
}

void HttpClientTest::answerArrivesWholeWithRoomAfterIt() {
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, trickle);
    QFETCH(QByteArray, expected);
    QFETCH(Outcome, outcome);
    RawServer api;
    api.script({{head, trickle.isEmpty() ? RawServer::Then::close : RawServer::Then::trickle}});
    api.setTrickle(trickle);
    auto client = std::make_shared<ApiClient>(api.base(), QStringLiteral("t"));
    QByteArray body;
    try {
        body = awaitTask(client->send(ApiRequest::get(QStringLiteral("users")))).body;
        QCOMPARE(outcome, Outcome::answered);
    } catch (const HttpFailure &failure) {
        QVERIFY(failure.hasResponse());
        QCOMPARE(outcome, Outcome::noAnswer);
        body = failure.body();
    }
    QCOMPARE(body, expected);
    if (outcome == Outcome::answered && !expected.isEmpty())
        QVERIFY(body.capacity() - body.size() >= 64);
}

// The session check tells a broken transfer from a bad answer: a stall after
// "200 OK" reaches it as the socket failure of the user load, not as "no
// content".
void HttpClientTest::stalledUserLoadIsASocketFailure() {
    RawServer api;
    api.script({{"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 200\r\n\r\n{\"name\"",
                 RawServer::Then::stall}});
    auto client = std::make_shared<ApiClient>(api.base(), QStringLiteral("t"), testLimits);
    RemoteCallOptions options;
    options.onSocketFailure = ServerException(QStringLiteral("socket"), 503);
    try {
        awaitTask(remoteCall(client, ApiRequest::get(QStringLiteral("users")), decode::object(&Named::fromJson), options));
        QFAIL("a stalled transfer was taken as an answer");
    } catch (const ServerException &error) {
        QCOMPARE(error.statusCode().value_or(-1), 503);
    }
}

void HttpClientTest::imageDownloadStaysWithItsServer() {
    TestEnvironment env;
    env.fillRegistry();
    saveToken(QStringLiteral("secret-token"));
    RawServer api;
    RawServer other;
    other.script({{"HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 3\r\n\r\nPNG"}});
    api.script({{redirect(302, other.base().resolved(QUrl(QStringLiteral("transaction/img1.jpg"))))}});
    const QUrl savedBase = appEnvironment().apiBaseUrl;
    appEnvironment().apiBaseUrl = api.base();

    bool failed = false;
    try {
        awaitTask(downloadServerImage(QStringLiteral("img1"), std::nullopt, true));
    } catch (const std::exception &) {
        failed = true;
    }
    appEnvironment().apiBaseUrl = savedBase;
    QVERIFY(failed);
    QVERIFY(api.received().contains("Bearer secret-token"));
    QCOMPARE(other.connections(), 0);
    QVERIFY(!QFile::exists(QDir(env.documentsFolder()).filePath(QStringLiteral("img1.jpg"))));
}

// The bound holds the headers and the body together. (Qt reads headers a
// byte at a time: the rows keep them small and the stall limit long.)
void HttpClientTest::headersCountTowardTheBound_data() {
    QTest::addColumn<qint64>("bound");
    QTest::addColumn<Outcome>("expected");
    QTest::newRow("headers and body within the bound") << qint64(16 * 1024) << Outcome::answered;
    QTest::newRow("headers alone beyond the bound") << qint64(4 * 1024) << Outcome::tooLarge;
    QTest::newRow("headers within it, the body beyond what is left") << qint64(6 * 1024) << Outcome::tooLarge;
}

void HttpClientTest::headersCountTowardTheBound() {
    QFETCH(qint64, bound);
    QFETCH(Outcome, expected);
    QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    for (int i = 0; i < 5; ++i)
        answer += "X-Filler-" + QByteArray::number(i) + ": " + QByteArray(1000, 'h') + "\r\n";
    const QByteArray body = "{\"name\":\"" + QByteArray(2000, 'x') + "\"}";
    answer += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    RawServer api;
    api.script({{answer, RawServer::Then::stall}});
    auto client = std::make_shared<ApiClient>(api.base(), QStringLiteral("t"), TransferLimits{5000, bound, 10'000, 10'000});
    QCOMPARE(outcomeOf(*client, ApiRequest::get(QStringLiteral("users"))), expected);
}

// An answer is refused as soon as its body passes the bound, however its
// bytes come: not read on to its end, nor kept waiting for one. (The stall
// limit and the deadline are far beyond the wait: only the bound may end
// these requests.)
void HttpClientTest::answerPastTheBoundIsRefusedAtOnce_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("rest");  // sent in one piece a moment after the head
    QTest::addColumn<RawServer::Then>("then");
    const QByteArray unannounced = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n";
    const QByteArray pastTheBound(smallBound + 1, '1');
    QTest::newRow("no length, ended by the connection's close")
        << unannounced + "[" + pastTheBound << QByteArray() << RawServer::Then::close;
    QTest::newRow("no length, the rest at once, then a stall")
        << unannounced + "[" << pastTheBound << RawServer::Then::burst;
    QTest::newRow("chunked, the rest at once, then a stall")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n1\r\n[\r\n")
        << QByteArray::number(pastTheBound.size(), 16) + "\r\n" + pastTheBound + "\r\n" << RawServer::Then::burst;
}

void HttpClientTest::answerPastTheBoundIsRefusedAtOnce() {
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, rest);
    QFETCH(RawServer::Then, then);
    RawServer api;
    api.script({{head, then}});
    api.setTrickle(rest);
    auto client = std::make_shared<ApiClient>(api.base(), QStringLiteral("t"),
                                              TransferLimits{600'000, smallBound, 600'000, 600'000});
    auto outcome = std::make_shared<std::optional<Outcome>>();
    settleOutcome(client, ApiRequest::get(QStringLiteral("users")), outcome);
    QTRY_VERIFY_WITH_TIMEOUT(outcome->has_value(), 60'000);
    QCOMPARE(**outcome, Outcome::tooLarge);
}

// An answer whose bytes keep coming, each before the stall time-out, still
// ends at the request's deadline; a request that uploads a file has a
// longer one.
void HttpClientTest::everyRequestHasADeadline_data() {
    QTest::addColumn<bool>("upload");
    QTest::addColumn<int>("bodySize");
    QTest::addColumn<Outcome>("expected");
    QTest::newRow("a byte every 50 ms past the deadline") << false << 40 << Outcome::transportFailure;
    QTest::newRow("an upload's answer within its longer deadline") << true << 10 << Outcome::answered;
    QTest::newRow("an upload's answer past its deadline") << true << 60 << Outcome::transportFailure;
}

void HttpClientTest::everyRequestHasADeadline() {
    QFETCH(bool, upload);
    QFETCH(int, bodySize);
    QFETCH(Outcome, expected);
    RawServer api;
    scriptTrickle(api, bodySize);
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("a.jpg"));
    {
        QFile file(image);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("jpeg");
    }
    auto client = std::make_shared<ApiClient>(api.base(), QStringLiteral("t"), testLimits);
    ApiRequest request = ApiRequest::get(QStringLiteral("users"));
    if (upload)
        request = ApiRequest::post(QStringLiteral("transaction")).withForm(MultipartForm().image(QStringLiteral("image"), image));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(outcomeOf(*client, std::move(request)), expected);
    // Ended by the deadline, not by the end of the trickle.
    if (expected == Outcome::transportFailure)
        QVERIFY(clock.elapsed() < bodySize * trickleMs - 500);
}

void HttpClientTest::imageDownloadHasADeadline() {
    TestEnvironment env;
    env.fillRegistry();
    saveToken(QStringLiteral("secret-token"));
    RawServer api;
    scriptTrickle(api, 40);
    const QUrl savedBase = appEnvironment().apiBaseUrl;
    appEnvironment().apiBaseUrl = api.base();
    bool failedWithoutAnswer = false;
    try {
        awaitTask(downloadServerImage(QStringLiteral("img1"), std::nullopt, true, testLimits));
    } catch (const HttpFailure &failure) {
        failedWithoutAnswer = !failure.hasResponse() && failure.isSocketFailure();
    }
    appEnvironment().apiBaseUrl = savedBase;
    QVERIFY(failedWithoutAnswer);
    QVERIFY(!QFile::exists(QDir(env.documentsFolder()).filePath(QStringLiteral("img1.jpg"))));
}

QTEST_GUILESS_MAIN(HttpClientTest)
#include "tst_httpclient.moc"
