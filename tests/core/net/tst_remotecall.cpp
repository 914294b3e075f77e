// The remote-call conventions over real loopback HTTP against the stand-in
// server: how failures become messages, and what the requests look like.

#include "core/net/ApiClient.h"
#include "core/AppEnvironment.h"
#include "core/storage/Preferences.h"
#include "core/net/RemoteCall.h"
#include "core/net/RepositoryCall.h"
#include "core/ServiceRegistry.h"
#include "support/Await.h"
#include "support/TestEnvironment.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The smallest record with a required key. A missing name, or one that is not text, makes fromJson
// fail, and the 200 rows below rely on that to reach the decoding error.
struct Named {
    QString name;
    static Named fromJson(const QJsonObject &object) { return {json::requireString(object, QLatin1String("name"))}; }
};

// The default text the calling operation passes in. It names a specific cause, so a test can tell
// it apart from the general unknown-error text.
const QString bookDefault = QStringLiteral("دفتری با این نام قبلا ثبت شده، نام دیگری انتخاب کنید");

}  // namespace

// Qt Test runs init() and cleanup() around each test function and each data row, so a test can
// stop the server or queue a failure without disturbing the next one.
class RemoteCallTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> env;

    // Looks the client up again on each call, so after a refill of the registry it returns the new
    // one. A caller that keeps the shared pointer still holds the old client.
    std::shared_ptr<ApiClient> client() { return serviceRegistry().get<ApiClient>(); }

    // Runs a GET through both layers: remoteCall raises an exception on failure, and
    // repositoryCall turns it into a Result whose error is the text to show. awaitTask waits for
    // the outcome, so the tests read like synchronous code.
    Result<Named> fetchNamed(const QString &path, const QString &defaultMessage) {
        // The lambda holds its own shared pointer to the client, so the client lives as long as
        // the call needs it.
        auto api = client();
        return awaitTask(repositoryCall(
            [api, path] { return remoteCall(api, ApiRequest::get(path), decode::object(&Named::fromJson)); },
            defaultMessage));
    }

private Q_SLOTS:
    void init() {
        env = std::make_unique<TestEnvironment>();
        env->fillRegistry();
        // A good answer for the probe path. Tests that need a failure queue one over it with
        // failNext, or stop the server.
        env->server().route(QStringLiteral("GET"), QStringLiteral("probe"), [](DevServer &, const DevRequest &) {
            return DevResponse::json(QJsonObject{{QStringLiteral("name"), QStringLiteral("نام")}});
        });
    }
    void cleanup() { env.reset(); }

    // The table separates three outcomes. An error answer that is a JSON object, or is empty,
    // gives its message or else the default. An error answer of another shape gives the unknown
    // error. A 200 that does not decode gives the no-content text, even though a default was
    // passed.
    void failureBecomesMessage_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("expected");

        QTest::newRow("400 with a message") << 400 << QByteArray(R"({"message":"شماره همراه ثبت نشده است"})")
                                            << QByteArray("application/json")
                                            << QStringLiteral("شماره همراه ثبت نشده است");
        QTest::newRow("500 without message gives the default")
            << 500 << QByteArray(R"({"error":"x"})") << QByteArray("application/json") << bookDefault;
        // A null message counts as no message, so the default applies instead of an empty text.
        QTest::newRow("message null gives the default")
            << 409 << QByteArray(R"({"message":null})") << QByteArray("application/json") << bookDefault;
        QTest::newRow("empty error body gives the default")
            << 500 << QByteArray() << QByteArray("application/json") << bookDefault;
        QTest::newRow("502 HTML page is an unknown error")
            << 502 << QByteArray("<html><body>Bad Gateway</body></html>") << QByteArray("text/html")
            << QStringLiteral("خطای نامشخص");
        // The word "message" appears in the body, but as a list element and not as a key, so it
        // must not be taken for the server's message.
        QTest::newRow("error answer that is a JSON list is an unknown error")
            << 400 << QByteArray(R"(["message"])") << QByteArray("application/json") << QStringLiteral("خطای نامشخص");
        QTest::newRow("200 missing a required key")
            << 200 << QByteArray(R"({"title":"x"})") << QByteArray("application/json")
            << QStringLiteral("خطا محتوای متنی ندارد");
        // The key is there but holds the number 12. It is not converted to the text "12"; the
        // record fails as it does when the key is missing.
        QTest::newRow("200 with a key of the wrong type")
            << 200 << QByteArray(R"({"name":12})") << QByteArray("application/json")
            << QStringLiteral("خطا محتوای متنی ندارد");
        QTest::newRow("200 that is not JSON") << 200 << QByteArray("OK") << QByteArray("text/plain")
                                              << QStringLiteral("خطا محتوای متنی ندارد");
    }
    void failureBecomesMessage() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, expected);
        // The failure must be queued before the request goes out, since it applies to the next GET
        // of this path.
        env->server().failNext(QStringLiteral("GET"), QStringLiteral("probe"), DevResponse::raw(status, body, contentType));
        const Result<Named> result = fetchNamed(QStringLiteral("probe"), bookDefault);
        // Checked first, because error() has a meaning only on a failed result.
        QVERIFY(!isResultSuccess(result));
        QCOMPARE(result.error(), expected);
    }

    void successDecodes() {
        const Result<Named> result = fetchNamed(QStringLiteral("probe"), bookDefault);
        QVERIFY(isResultSuccess(result));
        QCOMPARE(result.value().name, QStringLiteral("نام"));
    }

    void noAnswerIsAnUnknownErrorNotTheDefault() {
        // The operation's own text names a cause (a taken book name) that
        // nobody reported when no answer came at all.
        env->server().stop();
        const Result<Named> result = fetchNamed(QStringLiteral("probe"), bookDefault);
        QVERIFY(!isResultSuccess(result));
        QCOMPARE(result.error(), QStringLiteral("خطای نامشخص"));
        // The same failure one layer lower: without repositoryCall the exception itself reaches
        // the caller and can be asked whether an answer came.
        try {
            awaitTask(remoteCall(client(), ApiRequest::get(QStringLiteral("probe")), decode::object(&Named::fromJson)));
            // Reached only when the call returns normally, so a missing exception cannot pass
            // unnoticed.
            QFAIL("no exception");
        } catch (const ServerException &error) {
            QVERIFY(!error.answered());
            QVERIFY(!error.statusCode());
        }
    }

    // Without repositoryCall around it, remoteCall reports an error answer as a ServerException
    // that carries both the server's text and the HTTP status.
    void dataSourceRaisesServerException() {
        env->server().failNext(QStringLiteral("GET"), QStringLiteral("probe"),
                               DevResponse::message(401, QStringLiteral("توکن نامعتبر")));
        try {
            awaitTask(remoteCall(client(), ApiRequest::get(QStringLiteral("probe")), decode::object(&Named::fromJson)));
            QFAIL("no exception");
        } catch (const ServerException &error) {
            QCOMPARE(error.message().value_or(QString()), QStringLiteral("توکن نامعتبر"));
            // The fallback of -1 is not an HTTP status, so an exception without a status fails the
            // comparison.
            QCOMPARE(error.statusCode().value_or(-1), 401);
        }
    }

    // The same options are used twice: first with a server that answers 500, then with no server
    // at all. The replacement exception may appear only in the second case.
    void socketFailureRuleAppliesOnlyWithoutAnswer() {
        RemoteCallOptions options;
        // The message and status to report when the connection fails. 503 differs from the 500
        // queued below, so the status shows which path was taken.
        options.onSocketFailure = ServerException(QStringLiteral("vpn"), 503);
        env->server().failNext(QStringLiteral("GET"), QStringLiteral("probe"), DevResponse::message(500, QStringLiteral("x")));
        try {
            awaitTask(remoteCall(client(), ApiRequest::get(QStringLiteral("probe")), decode::object(&Named::fromJson), options));
            QFAIL("no exception");
        } catch (const ServerException &error) {
            // The server did answer, so its own 500 must come through and not the 503 from the
            // options.
            QCOMPARE(error.statusCode().value_or(-1), 500);
        }
        env->server().stop();
        try {
            awaitTask(remoteCall(client(), ApiRequest::get(QStringLiteral("probe")), decode::object(&Named::fromJson), options));
            QFAIL("no exception");
        } catch (const ServerException &error) {
            QCOMPARE(error.statusCode().value_or(-1), 503);
            QCOMPARE(error.message().value_or(QString()), QStringLiteral("vpn"));
            QVERIFY(!error.answered());  // the status is ours, no answer came
        }
    }

    void headersBeforeAnyLogin() {
        // A plain socket shows the bytes on the wire (an HTTP server trims
        // the space after "Bearer").
        QTcpServer raw;
        // Without a port argument the system picks a free one, which is why the client's address
        // below is built from serverPort().
        QVERIFY(raw.listen(QHostAddress::LocalHost));
        QByteArray received;
        connect(&raw, &QTcpServer::newConnection, &raw, [&] {
            QTcpSocket *socket = raw.nextPendingConnection();
            // The request can arrive in several pieces, so the bytes are gathered until the blank
            // line that ends the headers. Replying earlier could leave the checks below with half
            // a request. The Content-Length of 14 is the exact size of {"name":"raw"} and must
            // change with it.
            connect(socket, &QTcpSocket::readyRead, socket, [&received, socket] {
                received += socket->readAll();
                if (received.contains("\r\n\r\n"))
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                  "Content-Length: 14\r\nConnection: close\r\n\r\n{\"name\":\"raw\"}");
            });
        });
        // Built by hand and not taken from the registry, because it has to point at the plain
        // socket. No token has been saved in this test, so the bearer value is expected to be
        // empty.
        auto api = std::make_shared<ApiClient>(QUrl(QStringLiteral("http://127.0.0.1:%1/ac/").arg(raw.serverPort())),
                                               readToken());
        const Named named = awaitTask(remoteCall(api, ApiRequest::get(QStringLiteral("users")), decode::object(&Named::fromJson)));
        QCOMPARE(named.name, QStringLiteral("raw"));
        // The relative path "users" is appended to the base path, giving /ac/users.
        QVERIFY2(received.startsWith("GET /ac/users HTTP/1.1\r\n"), received.constData());
        QVERIFY2(received.contains("\r\nAuthorization: Bearer \r\n"), received.constData());
        QVERIFY2(received.contains("\r\nContent-Type: Application/json\r\n"), received.constData());
    }

    // The verb travels through the table as an int and is cast back in the test.
    void bodiesOnGetAndDelete_data() {
        QTest::addColumn<int>("verb");
        QTest::newRow("GET") << int(HttpVerb::Get);
        QTest::newRow("DELETE") << int(HttpVerb::Delete);
        QTest::newRow("PATCH") << int(HttpVerb::Patch);
    }
    void bodiesOnGetAndDelete() {
        QFETCH(int, verb);
        const QString verbText = QString::fromLatin1(verbName(HttpVerb(verb)));
        // Echoes the id from the request body as the name. If the body were dropped on the way,
        // the name would come back empty and the comparison below would fail.
        env->server().route(verbText, QStringLiteral("echo"), [](DevServer &, const DevRequest &request) {
            return DevResponse::json(QJsonObject{{QStringLiteral("name"), request.json().value(QLatin1String("id")).toString()}});
        });
        ApiRequest request{HttpVerb(verb), QStringLiteral("echo"), {}, {}, {}};
        // The query and the body use the same key with different values, so neither can pass for
        // the other.
        request.withQuery(QStringLiteral("id"), QStringLiteral("a b&c+d")).withJson(QJsonObject{{QStringLiteral("id"), QStringLiteral("۱۲")}});
        const Named named = awaitTask(remoteCall(client(), request, decode::object(&Named::fromJson)));
        QCOMPARE(named.name, QStringLiteral("۱۲"));
        const DevRequest seen = env->server().requestsTo(verbText, QStringLiteral("echo")).first();
        // An unescaped & would end the value after "a b", so the full text arrives only if the
        // client escapes it.
        QCOMPARE(seen.query.queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded), QStringLiteral("a b&c+d"));
    }

    void multipartFieldsInOrder() {
        QTemporaryDir dir;
        // The quote and the line break would end a quoted header value early if they were sent as
        // they are.
        const QString imagePath = dir.filePath(QStringLiteral("receipt \"1\"\nx.png"));
        {
            // The inner block closes the file, so its bytes are written out before the form reads
            // them.
            QFile file(imagePath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("PNGDATA");
        }
        env->server().route(QStringLiteral("POST"), QStringLiteral("form"), [](DevServer &, const DevRequest &) {
            return DevResponse::json(QJsonObject{{QStringLiteral("name"), QStringLiteral("ok")}});
        });
        MultipartForm form;
        // A text field without a value is still sent, as an empty part. The checks below expect
        // five parts in the order of these calls.
        form.text(QStringLiteral("cost"), QStringLiteral("1500"))
            .text(QStringLiteral("description"), std::nullopt)
            .image(QStringLiteral("image"), imagePath)
            .flag(QStringLiteral("sendNotificationSms"), false)
            .number(QStringLiteral("bank"), 7);
        awaitTask(remoteCall(client(), ApiRequest::post(QStringLiteral("form")).withForm(form), decode::object(&Named::fromJson)));

        const DevRequest seen = env->server().requestsTo(QStringLiteral("POST"), QStringLiteral("form")).first();
        QVERIFY2(seen.header("content-type").startsWith("multipart/form-data; boundary="), seen.header("content-type"));
        const QList<MultipartPart> parts = seen.multipart();
        QStringList names;
        for (const MultipartPart &part : parts)
            names << part.name;
        QCOMPARE(names, (QStringList{"cost", "description", "image", "sendNotificationSms", "bank"}));
        QCOMPARE(parts[0].data, QByteArray("1500"));
        QCOMPARE(parts[1].data, QByteArray());
        // An empty file name shows that the missing description went out as a plain field and not
        // as a file.
        QVERIFY(parts[1].fileName.isEmpty());
        QCOMPARE(parts[2].data, QByteArray("PNGDATA"));
        // The type is image/jpg although the file ends in .png, so it does not follow the
        // extension.
        QCOMPARE(parts[2].contentType, QByteArray("image/jpg"));
        // The quote and the line break of the file name cannot break the header.
        QCOMPARE(parts[2].fileName, QStringLiteral("receipt %221%22%0Ax.png"));
        QCOMPARE(parts[3].data, QByteArray("false"));
        QCOMPARE(parts[4].data, QByteArray("7"));
    }

    // The expected text has no padding, no rounding noise and no exponent, also for 100000 and
    // 0.0001, where a general number format may switch to one.
    void realNumbersGoOutAsTheirShortestText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("0.29") << 0.29 << "0.29";
        QTest::newRow("1.234") << 1.234 << "1.234";
        QTest::newRow("2.5") << 2.5 << "2.5";
        QTest::newRow("whole") << 3.0 << "3";
        QTest::newRow("large whole") << 100000.0 << "100000";
        QTest::newRow("large with fraction") << 1234567.89 << "1234567.89";
        QTest::newRow("small") << 0.0001 << "0.0001";
        // 0.1 + 0.2 is not the same double as 0.3, so all 17 digits are needed for the text to
        // read back as the value given.
        QTest::newRow("sum that is not 0.3") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("negative") << -0.75 << "-0.75";
    }
    void realNumbersGoOutAsTheirShortestText() {
        QFETCH(double, value);
        QFETCH(QString, text);
        MultipartForm form;
        form.realNumber(QStringLiteral("amount"), value);
        // std::get throws if the field holds something other than text, so this also checks that
        // the number is turned to text when it is added to the form.
        const QString sent = std::get<QString>(form.fields().first().value);
        QCOMPARE(sent, text);
        // QCOMPARE allows a small tolerance between doubles, so the exact digits are pinned by the
        // text comparison above and not by this line.
        QCOMPARE(sent.toDouble(), value);
    }

    // A file that cannot be read must end as a failed Result with the no-content text, not as an
    // exception that escapes repositoryCall.
    void missingPickedFileIsNoContent() {
        MultipartForm form;
        form.image(QStringLiteral("image"), QStringLiteral("/nonexistent/picked.jpg"));
        const auto api = client();
        const Result<Named> result = awaitTask(repositoryCall([api, form] {
            return remoteCall(api, ApiRequest::post(QStringLiteral("form")).withForm(form), decode::object(&Named::fromJson));
        }));
        QCOMPARE(result.error(), QStringLiteral("خطا محتوای متنی ندارد"));
    }

    // A body decoded on a worker thread gives the same record, and the same
    // failure when it does not decode.
    void decodingOffTheInterfaceThread_data() {
        QTest::addColumn<QByteArray>("body");
        // An empty name marks the rows where decoding must fail.
        QTest::addColumn<QString>("name");
        QTest::newRow("a record") << QByteArray(R"({"name":"a"})") << "a";
        QTest::newRow("a key missing") << QByteArray(R"({"title":"a"})") << QString();
        QTest::newRow("not JSON") << QByteArray("<html>") << QString();
    }
    void decodingOffTheInterfaceThread() {
        QFETCH(QByteArray, body);
        QFETCH(QString, name);
        env->server().route(QStringLiteral("GET"), QStringLiteral("record"), [body](DevServer &, const DevRequest &) {
            DevResponse response;
            response.body = body;
            return response;
        });
        const QThread *interfaceThread = QThread::currentThread();
        // The decoder may be copied on its way to the worker. The copies share this cell, so the
        // thread noted there can be read here once the call has finished.
        auto decodingThread = std::make_shared<const QThread *>(nullptr);
        auto decoder = [decodingThread](const QByteArray &bytes) {
            *decodingThread = QThread::currentThread();
            return Named::fromJson(json::asObject(decode::parse(bytes)));
        };
        RemoteCallOptions options;
        options.decodeOffThread = true;
        const auto api = client();
        const Result<Named> result = awaitTask(repositoryCall([api, decoder, options] {
            return remoteCall(api, ApiRequest::get(QStringLiteral("record")), decoder, options);
        }));
        // Null means the decoder never ran. Without this check the next line would pass in that
        // case too.
        QVERIFY(*decodingThread);
        QVERIFY(*decodingThread != interfaceThread);
        if (name.isEmpty())
            QCOMPARE(result.error(), QStringLiteral("خطا محتوای متنی ندارد"));
        else
            QCOMPARE(result.value().name, name);
    }

    void reversedListDecoding() {
        env->server().route(QStringLiteral("GET"), QStringLiteral("list"), [](DevServer &, const DevRequest &) {
            return DevResponse::json(QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("a")}},
                                                QJsonObject{{QStringLiteral("name"), QStringLiteral("b")}}});
        });
        // The server sends a, b and the decoder returns b, a.
        const auto items = awaitTask(remoteCall(client(), ApiRequest::get(QStringLiteral("list")), decode::reversedList(&Named::fromJson)));
        QCOMPARE(items.size(), size_t(2));
        QCOMPARE(items[0].name, QStringLiteral("b"));
        QCOMPARE(items[1].name, QStringLiteral("a"));
    }

    // https is accepted for a remote host, plain http only for the loopback addresses and
    // localhost, and the path must be /ac/. Each refused row breaks a single rule; the ftp row,
    // for example, has a loopback host and the right path.
    void baseAddressRules_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https") << "https://api.example.com/ac/" << true;
        QTest::newRow("http loopback v4") << "http://127.0.0.1:8765/ac/" << true;
        QTest::newRow("http localhost") << "http://localhost:8765/ac/" << true;
        QTest::newRow("http loopback v6") << "http://[::1]:8765/ac/" << true;
        QTest::newRow("http elsewhere") << "http://api.example.com/ac/" << false;
        QTest::newRow("http private address") << "http://192.168.1.2/ac/" << false;
        QTest::newRow("path without /ac/") << "https://api.example.com/api/" << false;
        QTest::newRow("ftp") << "ftp://127.0.0.1/ac/" << false;
    }
    void baseAddressRules() {
        QFETCH(QString, url);
        QFETCH(bool, accepted);
        QCOMPARE(isAcceptableApiBaseUrl(QUrl(url)), accepted);
    }

    void refillGivesNewClientWithNewToken() {
        const auto before = client();
        QCOMPARE(before->authorizationHeader(), QByteArray("Bearer "));
        // The token must be saved before the refill, because a client takes its authorization
        // header when it is created.
        saveToken(QStringLiteral("session-token"));
        env->fillRegistry();
        const auto after = client();
        QVERIFY(after != before);
        QCOMPARE(after->authorizationHeader(), QByteArray("Bearer session-token"));
        // The old client keeps its header and keeps working.
        QCOMPARE(before->authorizationHeader(), QByteArray("Bearer "));
        // The old client is used for a real request, which shows that replacing it in the registry
        // does not shut it down.
        const auto result = awaitTask(repositoryCall([before] {
            return remoteCall(before, ApiRequest::get(QStringLiteral("probe")), decode::object(&Named::fromJson));
        }));
        QVERIFY(isResultSuccess(result));
    }
};

// Creates an application object without a GUI. The network calls need its event loop, but no
// display.
QTEST_GUILESS_MAIN(RemoteCallTest)
#include "tst_remotecall.moc"
