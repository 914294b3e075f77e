// The stand-in server's stock: every road that moves a commodity's stock (a
// movement in or out, its deletion, an invoice line and its reversal) rounds
// it by the program's own rule, so a fresh load shows what the ledger holds.

#include "DevServer.h"

#include "core/records/StockArithmetic.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTest>

namespace {

// Two ways in: the movement roads go through HTTP requests, the invoice roads call the state
// directly. Each has to end in the same rounding.
enum class Road { movementIn, movementOut, movementDeleted, invoiceLine, invoiceReverted };

}  // namespace

// Lets the enum be a test data column. The macro specializes a Qt template, so it has to stand
// outside the anonymous namespace.
Q_DECLARE_METATYPE(Road)

class DevStockTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DevServer> server;
    // Cleared before the server in cleanup(), so the client side is gone first.
    std::unique_ptr<QNetworkAccessManager> network;
    QString userId;
    QString token;
    // The id is made in init(), but the commodity itself is stored by the test, because each row
    // starts with its own stock.
    QString commodityId;

    // A reference into the running server, so changes made here are seen by the next request.
    // Valid between init() and cleanup().
    DevState &state() { return server->state(); }

    // Sends `body` as JSON and waits for the answer; its status.
    int send(const QByteArray &verb, const QString &path, const QJsonObject &body) {
        QNetworkRequest request(server->baseUrl().resolved(QUrl(path)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        // The token from init() tells the server which user is asking.
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        std::unique_ptr<QNetworkReply> reply(
            network->sendCustomRequest(request, verb, QJsonDocument(body).toJson(QJsonDocument::Compact)));
        // An answer that is already finished emits no further signal, so isFinished() is asked
        // before waiting. After 10 seconds without an answer the result is 0, which is no HTTP
        // status, and the caller's comparison with 200 fails.
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        if (!reply->isFinished() && !finished.wait(10'000))
            return 0;
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

    // A missing commodity gives -1, which no row expects, so the comparison fails and the test
    // doesn't crash on a null pointer.
    double stock() {
        const QJsonObject *commodity = state().find(state().commodities, userId, commodityId);
        return commodity ? commodity->value(QLatin1String("amount")).toDouble() : -1;
    }

    // An invoice with a single outgoing line. It is handed to moveInvoiceStock() without being
    // stored, and carries the user because the commodity is looked up by owner.
    QJsonObject invoice(double quantity) {
        return QJsonObject{{QStringLiteral("user"), userId},
                           {QStringLiteral("commodities"),
                            QJsonArray{QJsonObject{{QStringLiteral("commodity"), commodityId},
                                                   {QStringLiteral("amount"), quantity},
                                                   {QStringLiteral("price"), 100},
                                                   {QStringLiteral("type"), QStringLiteral("out")}}}}};
    }

private Q_SLOTS:
    void init() {
        server = std::make_unique<DevServer>();
        QVERIFY(server->start());
        network = std::make_unique<QNetworkAccessManager>();
        DevUser user;
        user.name = QStringLiteral("کاربر");
        user.phoneNumber = QStringLiteral("09120000001");
        userId = state().addUser(user).id;
        token = state().issueToken(userId);
        commodityId = state().newId();
    }
    void cleanup() {
        network.reset();
        server.reset();
    }

    // `stored` is the stock before; the road moves it by `quantity`.
    void stockRoundsAsTheProgramDoes_data() {
        QTest::addColumn<Road>("road");
        QTest::addColumn<double>("stored");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("expected");
        // 20.505 is 20.50499999... in binary: the program keeps 20.5
        // (round(x*100)/100 gives 20.51).
        QTest::newRow("entry to 20.505") << Road::movementIn << 20.5 << 0.005 << 20.5;
        // 21.0 - 0.495 reaches the same 20.505 from above, so the result doesn't depend on the
        // direction of the move.
        QTest::newRow("exit to 20.505") << Road::movementOut << 21.0 << 0.495 << 20.5;
        // The sum is 0.125, which binary can hold exactly. It is a true half of a hundredth and so
        // goes up to 0.13, unlike 20.505, which lies just below its half.
        QTest::newRow("exact half goes up") << Road::movementIn << 0.12 << 0.005 << 0.13;
        // The stored 20.5 is the stock after the exit was made; deleting the exit adds 0.005 back.
        QTest::newRow("exit deleted, back to 20.505") << Road::movementDeleted << 20.5 << 0.005 << 20.5;
        QTest::newRow("invoice line to 20.505") << Road::invoiceLine << 21.0 << 0.495 << 20.5;
        // Reverting an outgoing line also adds: 20.5 + 0.005.
        QTest::newRow("invoice reverted to 20.505") << Road::invoiceReverted << 20.5 << 0.005 << 20.5;
    }
    void stockRoundsAsTheProgramDoes() {
        QFETCH(Road, road);
        QFETCH(double, stored);
        QFETCH(double, quantity);
        QFETCH(double, expected);
        state().commodities.append(QJsonObject{{QStringLiteral("id"), commodityId},
                                               {QStringLiteral("user"), userId},
                                               {QStringLiteral("name"), QStringLiteral("پیچ")},
                                               {QStringLiteral("unit"), QStringLiteral("کیلو")},
                                               {QStringLiteral("amount"), stored},
                                               {QStringLiteral("sellPrice"), 100}});
        // Follows the move without rounding. Each case below sets it, and it goes through
        // roundStock() at the end.
        double exact = stored;
        switch (road) {
        case Road::movementIn:
        case Road::movementOut: {
            const bool in = road == Road::movementIn;
            // The server does the arithmetic here; the test sends the quantity and direction and
            // reads the stock afterwards.
            QCOMPARE(send("POST", QStringLiteral("warehouse/io"),
                          QJsonObject{{QStringLiteral("commodity"), commodityId},
                                      {QStringLiteral("amount"), quantity},
                                      {QStringLiteral("price"), 100},
                                      {QStringLiteral("type"), in ? QStringLiteral("in") : QStringLiteral("out")}}),
                     200);
            exact = in ? stored + quantity : stored - quantity;
            break;
        }
        case Road::movementDeleted: {
            // An exit of `quantity`: its deletion gives it back.
            const QString movementId = state().newId();
            // Put into the state directly, so recording the exit doesn't move the stock: the row's
            // stored amount already counts as the stock after it.
            state().stockMovements.append(QJsonObject{{QStringLiteral("id"), movementId},
                                                      {QStringLiteral("user"), userId},
                                                      {QStringLiteral("commodity"), commodityId},
                                                      {QStringLiteral("amount"), quantity},
                                                      {QStringLiteral("price"), 100},
                                                      {QStringLiteral("type"), QStringLiteral("out")},
                                                      {QStringLiteral("date"), DevState::now()}});
            // The movement is named in the query and its commodity in the body.
            QCOMPARE(send("DELETE", QStringLiteral("warehouse/io?id=") + movementId,
                          QJsonObject{{QStringLiteral("commodity"), commodityId}}),
                     200);
            exact = stored + quantity;
            break;
        }
        case Road::invoiceLine:
            state().moveInvoiceStock(invoice(quantity));
            exact = stored - quantity;
            break;
        case Road::invoiceReverted:
            // The flag turns the move round: an outgoing line now adds its quantity to the stock.
            state().moveInvoiceStock(invoice(quantity), true);
            exact = stored + quantity;
            break;
        }
        // Two separate checks: the first against the figure worked out by hand in the row, the
        // second against the program's own rule. If the rule itself changed, the first would fail
        // although server and program still agreed. QCOMPARE allows doubles a tiny relative
        // difference, far smaller than the 0.01 at stake.
        QCOMPARE(stock(), expected);
        QCOMPARE(stock(), roundStock(exact));
    }
};

QTEST_MAIN(DevStockTest)
#include "tst_devstock.moc"
