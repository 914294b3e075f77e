// The derived figures the ledger keeps up to date (stock value; party sums
// and status; bank balances and the bank total; book sums and status): after
// a sequence of the ledger's changes each one equals the same figure of a
// fresh decode of what the server then holds.

#include "core/records/FindById.h"
#include "core/records/User.h"
#include "home/data/BankChanges.h"
#include "home/data/PartyChanges.h"
#include "home/data/TransactionChanges.h"
#include "home/data/WarehouseChanges.h"
#include "support/JsonFixture.h"
#include "support/LedgerFixture.h"

#include <QJsonArray>
#include <QTest>

#include <functional>
#include <optional>

using namespace fixture;

namespace {

using Steps = std::function<void(User &)>;

// Money amounts are whole numbers and the stock is a decimal. A std::nullopt buy price leaves the
// key out of the object instead of writing 0, since the rows need a commodity that has no buy
// price at all.
QJsonObject commodityJson(const char *id, double amount, std::optional<qint64> buy, qint64 sell) {
    QJsonObject object{{"id", id}, {"name", QString::fromUtf8(id)}, {"unit", "kg"}, {"amount", amount},
                       {"sellPrice", sell}};
    if (buy)
        object.insert("buyPrice", *buy);
    return object;
}

// Both the starting warehouse and the expected one are built here, so the two sides of a
// comparison pass through the same decoder and differ only in the steps run on one of them.
std::shared_ptr<WareHouse> warehouseOf(const QJsonArray &commodities) {
    return WareHouse::fromJson(QJsonObject{{"id", "w"}, {"commodities", commodities}});
}

std::shared_ptr<Commodity> decodedCommodity(const QJsonObject &object) {
    return Commodity::fromJson(object);
}

// The stock value as the warehouse tab shows it (whole Toman, none when out
// of range), and the exact figure.
std::optional<qint64> shownValue(const WareHouse &warehouse) {
    return warehouse.stockValue.whole();
}
// Stricter than comparing shownValue, which looks only at whole Toman: two figures that differ by
// a tiny fraction could still show the same number.
bool sameValue(const WareHouse &a, const WareHouse &b) {
    return a.stockValue == b.stockValue;
}

// Each commodity's stock and prices, in id order.
QStringList stocksOf(const WareHouse &warehouse) {
    // The stock is written out as text so that a failed QCOMPARE prints the rows. "none" keeps a
    // missing buy price apart from a price of 0.
    QStringList rows;
    for (const auto &commodity : warehouse.commodities)
        rows << QStringLiteral("%1: %2 buy %3 sell %4")
                    .arg(commodity->id)
                    .arg(commodity->amount)
                    .arg(commodity->buyPrice ? QString::number(*commodity->buyPrice) : QStringLiteral("none"))
                    .arg(commodity->sellPrice);
    // Each row starts with the id, so sorting the text makes the result independent of the order
    // in which the warehouse keeps its commodities.
    rows.sort();
    return rows;
}

// The cost is a fixed 1'000 unrelated to the lines, and no bank is named. That is enough for the
// stock rows, which compare only amounts, prices and the stock value.
std::shared_ptr<BookTransaction> invoice(const QString &id, BookTransActionType io, WarehouseIOList lines) {
    return transaction({id, 1'000, io, "p1", day(1), {}, {}, std::move(lines)});
}

// Only the two sums are given. The net amount, the status and the Toman figures are not in the
// JSON, so on the expected side they come out of the decode.
QJsonObject partyJson(const char *id, qint64 debt, qint64 claim) {
    return QJsonObject{{"id", id},           {"name", QString::fromUtf8(id)}, {"book", "b1"},
                       {"debtSum", debt},    {"claimSum", claim},             {"updatedAt", "2024-03-01T12:00:00"}};
}

QJsonObject bankJson(const char *id, qint64 balance) {
    return QJsonObject{{"id", id}, {"name", QString::fromUtf8(id)}, {"balance", balance}};
}

// A user of one book b1 (parties p1 and p2) as the server writes it.
QJsonObject userJson(qint64 bookDebt, qint64 bookClaim, const QJsonArray &parties, const QJsonArray &banks) {
    // The book sums are passed in separately from the parties, so a row must keep them consistent
    // itself. They mirror the parties: a party's claim counts in the book's debt, and a party's
    // debt in the book's claim.
    const QJsonObject book{{"id", "b1"},          {"name", "b1"},         {"currency", "ریال"},
                           {"debtSum", bookDebt}, {"claimSum", bookClaim}, {"accountPartyList", parties}};
    return QJsonObject{{"id", "u"},
                       {"name", "u"},
                       {"phoneNumber", "09120000000"},
                       {"bookList", QJsonArray{book}},
                       {"bankList", banks},
                       {"wareHouse", QJsonObject{{"id", "w"}, {"commodities", QJsonArray{}}}}};
}

// The active book has to be selected before anything else happens, because the steps and
// moneyFiguresOf both dereference activeBook.
std::shared_ptr<User> userOf(const QJsonObject &json) {
    auto user = User::fromJson(json);
    user->selectActiveBook(QStringLiteral("b1"));
    return user;
}

// Every money figure of the user, party and bank ids included.
QStringList moneyFiguresOf(const User &user) {
    // Needs a user with an active book, as userOf returns. Other books, if there were some, would
    // not be included.
    QStringList rows;
    const Book &book = *user.activeBook;
    rows << QStringLiteral("book: debt %1 claim %2 net %3 status %4")
                .arg(book.debtSum)
                .arg(book.claimSum)
                .arg(book.netAmount)
                .arg(int(book.status));
    for (const auto &party : book.accountPartyList)
        rows << QStringLiteral("party %1: debt %2 claim %3 net %4 status %5 toman %6 %7 %8")
                    .arg(party->id)
                    .arg(party->debtSum)
                    .arg(party->claimSum)
                    .arg(party->netAmount)
                    .arg(int(party->status))
                    .arg(party->debtSumToman)
                    .arg(party->claimSumToman)
                    .arg(party->netAmountToman);
    for (const auto &bank : user.bankList)
        rows << QStringLiteral("bank %1: %2").arg(bank->id).arg(bank->balance);
    rows << QStringLiteral("bank total: %1").arg(user.bankBalanceSum);
    // Sorting makes the order of parties and banks irrelevant, so a row's expected JSON may list
    // them in another order than the ledger does.
    rows.sort();
    return rows;
}

// An invoice without lines: it moves money but no stock. With std::nullopt as the bank, only the
// party and book sums are expected to change.
std::shared_ptr<BookTransaction> payment(const QString &id, qint64 cost, BookTransActionType io, const QString &party,
                                         std::optional<QString> bank) {
    return transaction({id, cost, io, party, day(1), std::move(bank)});
}

}  // namespace

// QTest::addColumn and QFETCH carry values through QVariant, which needs these types known to the
// meta-type system. The macro has to stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(Steps)
Q_DECLARE_METATYPE(std::optional<qint64>)

class LedgerFiguresTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stockValueFollowsTheServer_data() {
        QTest::addColumn<QJsonArray>("before");
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QJsonArray>("after");  // what the server holds then
        QTest::addColumn<std::optional<qint64>>("shown");

        // Without a buy price the stock is valued at the sell price, so this warehouse starts at 2
        // × 1'000 = 2'000.
        const QJsonArray unbought{commodityJson("c1", 2, std::nullopt, 1'000)};
        // An emptied warehouse shows 0, not "none", which is kept for a figure out of range.
        QTest::newRow("delete the only commodity")
            << unbought << Steps([](User &u) { deleteCommodity(*u.wareHouse, "c1"); }) << QJsonArray{}
            << std::optional<qint64>(0);
        QTest::newRow("add a commodity without a buy price")
            << QJsonArray{} << Steps([](User &u) {
                   addCommodity(*u.wareHouse, decodedCommodity(commodityJson("c1", 3, std::nullopt, 500)));
               })
            << QJsonArray{commodityJson("c1", 3, std::nullopt, 500)} << std::optional<qint64>(1'500);
        QTest::newRow("new sell price of a commodity without a buy price")
            << unbought << Steps([](User &u) {
                   // The edited record carries an amount of 0 and a buy price of 7, yet the server
                   // is expected to keep 2 and no buy price. Only the new sell price may take
                   // effect, giving 2 × 1'500 = 3'000.
                   editCommodity(*u.wareHouse, decodedCommodity(commodityJson("c1", 0, 7, 1'500)));
               })
            << QJsonArray{commodityJson("c1", 2, std::nullopt, 1'500)} << std::optional<qint64>(3'000);
        QTest::newRow("purchase of a commodity without a buy price")
            << QJsonArray{commodityJson("c1", 1, std::nullopt, 500)} << Steps([](User &u) {
                   // The line's price becomes the buy price, so the whole stock changes from being
                   // valued at the sell price to the new buy price: (1 + 2) × 25'000 = 75'000. The
                   // sell price stays 500.
                   addTransaction(u, *u.activeBook,
                                  invoice("t1", in, {line("l1", "c1", 2, 25'000, WarehouseIOType::income)}));
               })
            << QJsonArray{commodityJson("c1", 3, 25'000, 500)} << std::optional<qint64>(75'000);
        QTest::newRow("sale of a commodity without a buy price")
            << QJsonArray{commodityJson("c1", 5, std::nullopt, 1'000)} << Steps([](User &u) {
                   // A sale sets the sell price to that of its line. With no buy price the
                   // remaining stock follows it: (5 − 2) × 1'200 = 3'600.
                   addTransaction(u, *u.activeBook,
                                  invoice("t1", out, {line("l1", "c1", 2, 1'200, WarehouseIOType::outcome)}));
               })
            << QJsonArray{commodityJson("c1", 3, std::nullopt, 1'200)} << std::optional<qint64>(3'600);
        QTest::newRow("sale that rounds the stock")
            << QJsonArray{commodityJson("c1", 5, 20'000, 25'000)} << Steps([](User &u) {
                   // 5 − 1.234 = 3.766 is stored as 3.77, and the value must use the rounded
                   // stock: 3.77 × 20'000 = 75'400, where 3.766 would give 75'320. The new sell
                   // price of 26'000 does not matter, as a buy price exists.
                   addTransaction(u, *u.activeBook,
                                  invoice("t1", out, {line("l1", "c1", 1.234, 26'000, WarehouseIOType::outcome)}));
               })
            << QJsonArray{commodityJson("c1", 3.77, 20'000, 26'000)} << std::optional<qint64>(75'400);
        QTest::newRow("purchase deleted: the buy price stays")
            << QJsonArray{commodityJson("c1", 1, std::nullopt, 500)} << Steps([](User &u) {
                   const auto bought = invoice("t1", in, {line("l1", "c1", 2, 25'000, WarehouseIOType::income)});
                   addTransaction(u, *u.activeBook, bought);
                   // Deleting takes the 2 units back out but does not restore the missing buy
                   // price, so the value ends at 1 × 25'000 and not at the 500 it started from.
                   deleteTransaction(u, *u.activeBook, *copyOf(bought));
               })
            << QJsonArray{commodityJson("c1", 1, 25'000, 500)} << std::optional<qint64>(25'000);
        QTest::newRow("purchase edited")
            << QJsonArray{commodityJson("c1", 1, 100, 500)} << Steps([](User &u) {
                   const auto bought = invoice("t1", in, {line("l1", "c1", 2, 200, WarehouseIOType::income)});
                   addTransaction(u, *u.activeBook, bought);
                   const auto stored = copyOf(bought);
                   // The old line is undone and the new one applied: 1 + 2 = 3, then 3 − 2 + 3 =
                   // 4, at the new price of 300, which makes 1'200. The line id changes too, so
                   // the lines are not matched by id here.
                   editTransaction(u, *u.activeBook, *stored,
                                   invoice("t1", in, {line("l2", "c1", 3, 300, WarehouseIOType::income)}));
               })
            << QJsonArray{commodityJson("c1", 4, 300, 500)} << std::optional<qint64>(1'200);
        QTest::newRow("movement in deleted: the buy price stays")
            << QJsonArray{commodityJson("c1", 2, std::nullopt, 9'000)} << Steps([](User &u) {
                   // A movement changes the warehouse without a transaction, but leaves its buy
                   // price behind in the same way: the stock returns to 2, now valued at 10'000
                   // instead of the sell price of 9'000.
                   const auto movement = line("m1", "c1", 1.5, 10'000, WarehouseIOType::income);
                   addMovement(*u.wareHouse, movement);
                   deleteMovement(*u.wareHouse, *movement);
               })
            << QJsonArray{commodityJson("c1", 2, 10'000, 9'000)} << std::optional<qint64>(20'000);
        QTest::newRow("movement out deleted: the stock rounds back")
            << QJsonArray{commodityJson("c1", 3, 8'000, 9'000)} << Steps([](User &u) {
                   // 3 − 0.333 is rounded to 2.67, and putting 0.333 back gives 3.003. The
                   // expected 24'000 is 3.00 × 8'000, not 3.003 × 8'000 = 24'024, so the stock
                   // counts with two decimals. The sell price of 12'000 set by the movement stays.
                   const auto movement = line("m1", "c1", 0.333, 12'000, WarehouseIOType::outcome);
                   addMovement(*u.wareHouse, movement);
                   deleteMovement(*u.wareHouse, *movement);
               })
            << QJsonArray{commodityJson("c1", 3.003, 8'000, 12'000)} << std::optional<qint64>(24'000);
        // c2 alone is worth 100'000 × 10^14 = 10^19, more than a qint64 holds (about 9.22 ×
        // 10^18). Once it is deleted the figure must come back to exactly 10, so passing through
        // the out-of-range state may not lose the share of c1.
        QTest::newRow("out of range, then deleted")
            << QJsonArray{commodityJson("c1", 1, 10, 0), commodityJson("c2", 100'000, 100'000'000'000'000, 0)}
            << Steps([](User &u) { deleteCommodity(*u.wareHouse, "c2"); }) << QJsonArray{commodityJson("c1", 1, 10, 0)}
            << std::optional<qint64>(10);
        QTest::newRow("decimal terms in another order")
            << QJsonArray{commodityJson("c1", 0.7, 1, 0), commodityJson("c2", 0.2, 1, 0)} << Steps([](User &u) {
                   // In binary doubles the order of addition shows: 0.7 + 0.2 + 0.1 gives
                   // 0.9999999999999999, but 0.1 + 0.2 + 0.7 gives 1. The exact comparison demands
                   // the same figure whatever the order of the terms.
                   addCommodity(*u.wareHouse, decodedCommodity(commodityJson("c3", 0.1, 1, 0)));
               })
            << QJsonArray{commodityJson("c1", 0.7, 1, 0), commodityJson("c2", 0.2, 1, 0),
                          commodityJson("c3", 0.1, 1, 0)}
            << std::optional<qint64>(1);
    }
    void stockValueFollowsTheServer() {
        QFETCH(QJsonArray, before);
        QFETCH(Steps, steps);
        QFETCH(QJsonArray, after);

        auto u = user();
        // The fixture's user supplies the active book that the transaction steps need; its
        // warehouse is replaced before the steps run.
        u->wareHouse = warehouseOf(before);
        steps(*u);
        const auto fresh = warehouseOf(after);
        // The stocks are compared before the values, so a wrong amount or price is reported as
        // such and not as a wrong total.
        QCOMPARE(stocksOf(*u->wareHouse), stocksOf(*fresh));
        QCOMPARE(shownValue(*u->wareHouse), shownValue(*fresh));
        // Checks the fresh decode against the number written in the row. Without it, a mistake
        // shared by the decode and the running update would pass.
        QTEST(shownValue(*fresh), "shown");
        QVERIFY(sameValue(*u->wareHouse, *fresh));
    }

    void moneyFiguresFollowTheServer_data() {
        QTest::addColumn<QJsonObject>("before");
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QJsonObject>("after");  // what the server holds then

        // All sums start at zero, so each figure expected in a row comes from its own steps.
        const QJsonArray parties{partyJson("p1", 0, 0), partyJson("p2", 0, 0)};
        const QJsonArray banks{bankJson("k1", 1'000'000), bankJson("k2", 500'000)};
        const QJsonObject start = userJson(0, 0, parties, banks);

        QTest::newRow("receipt and payment through banks")
            << start << Steps([](User &u) {
                   // The receipt raises p1's claim, the book's debt and k1; the payment raises
                   // p2's debt and the book's claim and lowers k2 to 490'000. The cost of 25'005
                   // is not a multiple of ten, so the Toman figures of a rial book do not come out
                   // whole.
                   addTransaction(u, *u.activeBook, payment("t1", 25'005, in, "p1", "k1"));
                   addTransaction(u, *u.activeBook, payment("t2", 10'000, out, "p2", "k2"));
               })
            << userJson(25'005, 10'000, {partyJson("p1", 0, 25'005), partyJson("p2", 10'000, 0)},
                        {bankJson("k1", 1'025'005), bankJson("k2", 490'000)});
        QTest::newRow("edited to another bank and cost")
            << start << Steps([](User &u) {
                   const auto paid = payment("t1", 25'000, in, "p1", "k1");
                   addTransaction(u, *u.activeBook, paid);
                   // The edit must take the old 25'000 out of k1 and put 31'000 into k2. Adding
                   // without undoing would leave the book's debt at 56'000.
                   editTransaction(u, *u.activeBook, *copyOf(paid), payment("t1", 31'000, in, "p1", "k2"));
               })
            << userJson(31'000, 0, {partyJson("p1", 0, 31'000), partyJson("p2", 0, 0)},
                        {bankJson("k1", 1'000'000), bankJson("k2", 531'000)});
        QTest::newRow("added and deleted")
            << start << Steps([](User &u) {
                   const auto paid = payment("t1", 7'000, out, "p2", "k1");
                   addTransaction(u, *u.activeBook, paid);
                   addTransaction(u, *u.activeBook, payment("t2", 3'000, in, "p2", std::nullopt));
                   // Deleting t1 returns 7'000 to k1, so both banks end as they began, while t2,
                   // which has no bank, still counts in p2's claim and the book's debt.
                   deleteTransaction(u, *u.activeBook, *copyOf(paid));
               })
            << userJson(3'000, 0, {partyJson("p1", 0, 0), partyJson("p2", 0, 3'000)}, banks);
        QTest::newRow("party deleted with its transactions")
            << start << Steps([](User &u) {
                   addTransaction(u, *u.activeBook, payment("t1", 4'000, in, "p1", "k1"));
                   addTransaction(u, *u.activeBook, payment("t2", 9'000, out, "p1", "k2"));
                   addTransaction(u, *u.activeBook, payment("t3", 2'000, out, "p2", "k2"));
                   // Both transactions of p1 are undone in the banks as well: k1 falls from
                   // 1'004'000 to 1'000'000 and k2 rises from 489'000 to 498'000. The 2'000 paid
                   // to p2 must survive in k2 and in the book's claim.
                   deleteParty(u, *u.activeBook, "p1");
               })
            << userJson(0, 2'000, {partyJson("p2", 2'000, 0)},
                        {bankJson("k1", 1'000'000), bankJson("k2", 498'000)});
        QTest::newRow("banks and bank records")
            << start << Steps([](User &u) {
                   // A balance may be negative: −5'000 + 700 − 300 = −4'600, and deleting the 300
                   // gives −4'300. With k1 gone the bank total is 500'000 − 4'300 = 495'700. Bank
                   // records leave the party and book sums alone.
                   auto k3 = Bank::fromJson(bankJson("k3", -5'000));
                   addBank(u, k3);
                   addBankRecord(&u, *k3, bankRecord("r1", "k3", 700, BankTransactionType::income, day(1)));
                   const auto taken = bankRecord("r2", "k3", 300, BankTransactionType::outcome, day(2));
                   addBankRecord(&u, *k3, taken);
                   deleteBankRecord(u, *taken);
                   deleteBank(u, "k1");
               })
            << userJson(0, 0, parties, {bankJson("k3", -4'300), bankJson("k2", 500'000)});
    }
    // Runs the steps on the decoded starting user, then compares every money figure with a user
    // decoded from the expected JSON. That one goes through userOf too, since its active book is
    // read as well.
    void moneyFiguresFollowTheServer() {
        QFETCH(QJsonObject, before);
        QFETCH(Steps, steps);
        QFETCH(QJsonObject, after);

        auto u = userOf(before);
        steps(*u);
        QCOMPARE(moneyFiguresOf(*u), moneyFiguresOf(*userOf(after)));
    }
};

// The ledger is tested without widgets or windows, so this main starts no GUI application and the
// test runs without a display.
QTEST_GUILESS_MAIN(LedgerFiguresTest)
#include "tst_ledgerfigures.moc"
