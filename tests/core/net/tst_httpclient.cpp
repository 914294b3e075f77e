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

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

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

// The same, without waiting: `outcome` is set once the request ends (and
// `body`, when given, to the answer taken).
QCoro::Task<> settleOutcome(std::shared_ptr<ApiClient> client, ApiRequest request,
                            std::shared_ptr<std::optional<Outcome>> outcome,
                            std::shared_ptr<QByteArray> body = nullptr) {
    try {
        const ApiResponse response = co_await client->send(std::move(request));
        if (body)
            *body = response.body;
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

// A loopback server in a thread of its own, so it keeps sending while the
// test holds the event loop: it answers one request (after a redirect
// within the origin, if asked) with a body of `bodyBytes` of 'x' in pieces
// of 1 MiB, framed as asked. It tells when the whole answer went out, or
// when the client stopped taking it (no byte for a while, the answer
// unfinished: the client's buffers are full and it waits to be read).
class FloodServer {
public:
    enum class Framing { unannounced, announced, chunked };

    FloodServer(Framing framing, qint64 bodyBytes, bool redirectFirst) {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 4) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this, framing, bodyBytes, redirectFirst] { serve(framing, bodyBytes, redirectFirst); });
    }
    ~FloodServer() {
        m_quit = true;
        if (m_thread.joinable())
            m_thread.join();
        for (const int connection : m_connections)
            ::close(connection);
        if (m_listener >= 0)
            ::close(m_listener);
    }

    QUrl base() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/ac/").arg(m_port)); }
    // The head of the answer went out.
    bool answering() const { return m_answering; }
    qint64 sent() const { return m_sent; }

    // Blocks the calling thread until the client stopped taking the answer
    // (true) or the whole answer went out (false).
    bool waitUntilStoppedOrSent() {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::minutes(2), [this] { return m_stopped || m_finished; });
        return m_stopped;
    }

private:
    // How long the client may take no byte before it counts as stopped.
    static constexpr int stoppedMs = 500;

    // The head of the next request, on the connection at hand or on a new
    // one; empty once the test ends.
    QByteArray nextHead(int &connection) {
        QByteArray head;
        while (!m_quit && !head.contains("\r\n\r\n")) {
            pollfd watched[2] = {{m_listener, POLLIN, 0}, {connection, POLLIN, 0}};
            if (::poll(watched, connection >= 0 ? 2 : 1, 100) <= 0)
                continue;
            if (watched[0].revents & POLLIN) {
                connection = ::accept(m_listener, nullptr, nullptr);
                m_connections.push_back(connection);
                head.clear();
                continue;
            }
            char piece[4096];
            const ssize_t got = ::recv(connection, piece, sizeof piece, 0);
            if (got <= 0) {
                connection = -1;
                head.clear();
                continue;
            }
            head.append(piece, got);
        }
        return m_quit ? QByteArray() : head;
    }

    // Sends all of `bytes`, waiting while the client takes none; false once
    // the client is gone or the test ends.
    bool sendAll(int connection, const char *data, qint64 size) {
        auto progress = std::chrono::steady_clock::now();
        while (size > 0 && !m_quit) {
            const ssize_t put = ::send(connection, data, size_t(size), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (put > 0) {
                data += put;
                size -= put;
                m_sent += put;
                progress = std::chrono::steady_clock::now();
                continue;
            }
            if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                return false;
            pollfd watched{connection, POLLOUT, 0};
            ::poll(&watched, 1, 50);
            if (std::chrono::steady_clock::now() - progress >= std::chrono::milliseconds(stoppedMs))
                report(m_stopped);
        }
        return size == 0;
    }

    void report(bool &flag) {
        const std::lock_guard lock(m_mutex);
        flag = true;
        m_changed.notify_all();
    }

    void serve(Framing framing, qint64 bodyBytes, bool redirectFirst) {
        int connection = -1;
        if (nextHead(connection).isEmpty())
            return;
        if (redirectFirst) {
            const QByteArray moved = "HTTP/1.1 307 Moved\r\nLocation: " + base().toEncoded() +
                                     "users2\r\nContent-Length: 0\r\n\r\n";
            if (!sendAll(connection, moved.constData(), moved.size()) || nextHead(connection).isEmpty())
                return;
        }
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n";
        if (framing == Framing::announced)
            head += "Content-Length: " + QByteArray::number(bodyBytes) + "\r\n";
        if (framing == Framing::chunked)
            head += "Transfer-Encoding: chunked\r\n";
        head += "\r\n";
        m_answering = true;
        if (!sendAll(connection, head.constData(), head.size()))
            return;
        const QByteArray block(1024 * 1024, 'x');
        for (qint64 left = bodyBytes; left > 0; left -= block.size()) {
            const qint64 part = std::min<qint64>(left, block.size());
            const QByteArray size = QByteArray::number(part, 16) + "\r\n";
            if (framing == Framing::chunked && !sendAll(connection, size.constData(), size.size()))
                return;
            if (!sendAll(connection, block.constData(), part))
                return;
            if (framing == Framing::chunked && !sendAll(connection, "\r\n", 2))
                return;
        }
        if (framing == Framing::chunked && !sendAll(connection, "0\r\n\r\n", 5))
            return;
        report(m_finished);
        ::shutdown(connection, SHUT_WR);
    }

    int m_listener = -1;
    quint16 m_port = 0;
    std::vector<int> m_connections;
    std::thread m_thread;
    std::atomic<bool> m_quit{false};
    std::atomic<bool> m_answering{false};
    std::atomic<qint64> m_sent{0};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stopped = false;
    bool m_finished = false;
};

}  // namespace

Q_DECLARE_METATYPE(FloodServer::Framing)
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
    void bufferOfAnUnannouncedAnswerStaysWithinTheBound_data();
    void bufferOfAnUnannouncedAnswerStaysWithinTheBound();
    void answerIsTakenOnlyAsFastAsItIsRead_data();
    void answerIsTakenOnlyAsFastAsItIsRead();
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

// The buffer an answer without a length grows into is never larger than the
// bound (and the room after the end), however the growth steps fall: a
// bound that is no power of two is not rounded up to one.
void HttpClientTest::bufferOfAnUnannouncedAnswerStaysWithinTheBound_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray body(36 * 1024, 'b');
    QTest::newRow("no length, ended by the connection's close")
        << "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n" + body << body;
    const QByteArray chunk(12 * 1024, 'c');
    QByteArray chunked =
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (int i = 0; i < 3; ++i)
        chunked += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    chunked += "0\r\n\r\n";
    QTest::newRow("chunked") << chunked << chunk.repeated(3);
}

void HttpClientTest::bufferOfAnUnannouncedAnswerStaysWithinTheBound() {
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, expected);
    constexpr qint64 bound = 40 * 1024;
    RawServer api;
    api.script({{answer, RawServer::Then::close}});
    auto client =
        std::make_shared<ApiClient>(api.base(), QStringLiteral("t"), TransferLimits{5000, bound, 10'000, 10'000});
    QByteArray body;
    QCOMPARE(outcomeOf(*client, ApiRequest::get(QStringLiteral("users")), &body), Outcome::answered);
    QCOMPARE(body, expected);
    QVERIFY(body.capacity() - body.size() >= 64);
    QVERIFY2(body.capacity() <= bound + 64, qPrintable(QString::number(body.capacity())));
}

// Qt takes an answer from the network only a little ahead of what the
// client has read of it: while the event loop is held (nothing reads), the
// server cannot push the rest of a large answer, whether its length is
// announced or not, and after a redirect too. Once the loop runs again the
// answer comes whole.
void HttpClientTest::answerIsTakenOnlyAsFastAsItIsRead_data() {
    QTest::addColumn<FloodServer::Framing>("framing");
    QTest::addColumn<bool>("redirectFirst");
    QTest::newRow("no length") << FloodServer::Framing::unannounced << false;
    QTest::newRow("announced length") << FloodServer::Framing::announced << false;
    QTest::newRow("chunked") << FloodServer::Framing::chunked << false;
    QTest::newRow("no length, after a redirect within the origin") << FloodServer::Framing::unannounced << true;
    QTest::newRow("announced length, after a redirect within the origin")
        << FloodServer::Framing::announced << true;
}

void HttpClientTest::answerIsTakenOnlyAsFastAsItIsRead() {
    QFETCH(FloodServer::Framing, framing);
    QFETCH(bool, redirectFirst);
    constexpr qint64 offered = qint64(64) * 1024 * 1024;
    FloodServer server(framing, offered, redirectFirst);
    auto client = std::make_shared<ApiClient>(server.base(), QStringLiteral("t"),
                                              TransferLimits{600'000, 2 * offered, 600'000, 600'000});
    auto outcome = std::make_shared<std::optional<Outcome>>();
    auto body = std::make_shared<QByteArray>();
    settleOutcome(client, ApiRequest::get(QStringLiteral("users")), outcome, body);
    QTRY_VERIFY_WITH_TIMEOUT(server.answering(), 60'000);

    // The event loop is held from here: nothing reads the answer.
    QVERIFY2(server.waitUntilStoppedOrSent(),
             "the whole answer was taken from the network while nothing read it");
    QVERIFY2(server.sent() < offered / 2, qPrintable(QString::number(server.sent())));

    QTRY_VERIFY_WITH_TIMEOUT(outcome->has_value(), 60'000);
    QCOMPARE(**outcome, Outcome::answered);
    QCOMPARE(body->size(), offered);
    QVERIFY(body->count('x') == offered);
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
