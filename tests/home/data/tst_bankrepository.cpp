// The list of bank accounts, read through the stand-in server.

#include "home/data/BankRepository.h"
#include "core/ServiceRegistry.h"
#include "support/Await.h"
#include "support/TestEnvironment.h"

#include <QTest>

class BankRepositoryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // Borrowed from the environment: set in init() and not to be used once env has been reset.
    DevUser *user = nullptr;

    // Writes straight into the server's state without a request. The order of calls matters,
    // because the list comes back newest first.
    void addBank(const QString &name, qint64 balance) {
        DevState &state = env->server().state();
        state.banks.append(QJsonObject{{QStringLiteral("id"), state.newId()},
                                       {QStringLiteral("user"), user->id},
                                       {QStringLiteral("name"), name},
                                       {QStringLiteral("description"), QString()},
                                       {QStringLiteral("balance"), QJsonValue(balance)}});
    }

private Q_SLOTS:
    void init() {
        // A new environment for each test and data row, so banks and prepared failures don't carry
        // over.
        env = std::make_unique<TestEnvironment>();
        user = &env->signIn();
    }
    void cleanup() { env.reset(); }

    void banksComeInTheServersOrder() {
        // The server sends the newest account first.
        addBank(QStringLiteral("صندوق"), -25);
        // Added last, so it is expected at index 0, with the first account at index 1.
        addBank(QStringLiteral("ملت"), 1'000);
        // Another user's account is not listed.
        DevUser other;
        other.phoneNumber = QStringLiteral("09129999999");
        const QString otherId = env->server().state().addUser(other).id;
        env->server().state().banks.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("x")},
                                                       {QStringLiteral("user"), otherId},
                                                       {QStringLiteral("name"), QStringLiteral("دیگری")},
                                                       {QStringLiteral("balance"), 5}});

        const BankListResult result = awaitTask(serviceRegistry().get<BankRepository>()->getBanks());
        QVERIFY(result.isSuccess());
        // Three banks are stored and two come back: the third belongs to the other user.
        QCOMPARE(result.value().size(), size_t(2));
        QCOMPARE(result.value()[0]->name, QStringLiteral("ملت"));
        QCOMPARE(result.value()[1]->name, QStringLiteral("صندوق"));
        // A negative balance keeps its sign on the way through JSON.
        QCOMPARE(result.value()[1]->balance, qint64(-25));
    }

    // A message in the body is shown as it is; a body without one, or one that isn't JSON, gives
    // the general text. The last row is a failure despite status 200: the body is valid JSON but
    // an object where a list is expected, and it has its own text.
    void failureTexts_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("server message") << 400 << QByteArray(R"({"message":"خطای سرور"})") << QStringLiteral("خطای سرور");
        QTest::newRow("no message") << 500 << QByteArray("{}") << QStringLiteral("خطای نامشخص");
        QTest::newRow("html page") << 502 << QByteArray("<html></html>") << QStringLiteral("خطای نامشخص");
        QTest::newRow("not a list") << 200 << QByteArray("{}") << QStringLiteral("خطا محتوای متنی ندارد");
    }
    void failureTexts() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        // Prepares the answer to the next GET of the bank list, so it has to come before
        // getBanks(). The body is sent raw and labelled as JSON even in the HTML row, so the label
        // alone can't tell the repository what it got.
        env->server().failNext(QStringLiteral("GET"), QStringLiteral("bank"),
                               DevResponse::raw(status, body, "application/json"));
        const BankListResult result = awaitTask(serviceRegistry().get<BankRepository>()->getBanks());
        QVERIFY(result.isFailure());
        QCOMPARE(result.error(), expected);
    }
};

QTEST_MAIN(BankRepositoryTest)
#include "tst_bankrepository.moc"
