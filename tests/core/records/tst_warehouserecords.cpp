/*
 * Runs Qt Test cases over the decoding of warehouses, commodities, stock movements, banks and bank
 * transactions from JSON. The tests start from a small valid JSON object, change a key or two with
 * the fixture helpers, pass the result to the record's fromJson, and then check the decoded and
 * derived fields or expect json::DecodeError. Derived values get the closest attention: stock
 * totals, Toman and Rial amounts, rounding, and Persian date and time text. The process time zone
 * is fixed before the first test, because dates are read and compared as local time.
 */
#include "core/records/StockArithmetic.h"
#include "core/records/Bank.h"
#include "core/records/BankTransaction.h"
#include "core/records/Commodity.h"
#include "core/records/JsonReader.h"
#include "core/format/PersianDigits.h"
#include "core/records/WareHouse.h"
#include "core/records/WarehouseIO.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "support/JsonFixture.h"
#include <cmath>
#include <ctime>

namespace {

using namespace jsonfixture;

// Valid baseline for the commodity and warehouse tests. Expected totals elsewhere are worked out
// from amount 3, buy price 1000 and sell price 1200, so changing a number here means recalculating
// those rows.
QJsonObject commodityJson() {
    return parse(R"({"id": "c1", "name": "Rice", "unit": "kg", "amount": 3, "buyPrice": 1000, "sellPrice": 1200})");
}

// The time 09:07 has different hour and minute values, so a swap of the two shows up in the
// formatted text. The date is the first day of a Persian year, which movementFields relies on.
QJsonObject movementJson() {
    return parse(R"({"id": "io1", "commodity": "c1", "amount": 0.5, "price": 1500,
                     "date": "2024-03-20T09:07:00", "type": "in"})");
}

QJsonObject bankJson() {
    return parse(R"({"id": "k1", "name": "Melli", "balance": 1000})");
}

// Leaves out ioType, accountParty and bookTransaction on purpose: bankTransactionWithoutParty uses
// it unchanged to check what their absence decodes to.
QJsonObject bankTransactionJson() {
    return parse(R"({"id": "bt1", "cost": 5000, "bank": "k1", "date": "2024-03-20T09:07:00"})");
}

// Lets expected texts be typed with Latin digits and converted by the program's own digit helper,
// which keeps the literals readable in the source.
QString fa(const char *latin) {
    return toPersianDigits(QString::fromUtf8(latin));
}

}  // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot of the same name without the suffix, which then runs once per row. A renamed test
// therefore needs its _data slot renamed too, and the column types must match the types given to
// QFETCH and QTEST.
class WarehouseRecordsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this slot once before any other test, so the zone is in place before a date is
    // decoded.
    void initTestCase() {
        // POSIX zone strings count the offset westwards, so -03:30 means three and a half hours
        // ahead of UTC. No daylight saving rule is given, so the offset stays the same all year
        // and results do not depend on the machine's own zone.
        qputenv("TZ", "<+0330>-03:30");
        // Makes the C library read TZ again; changing the environment variable alone need not
        // affect a zone it has already loaded.
        tzset();
    }

    // ---- WareHouse -------------------------------------------------------

    void stockValue_data() {
        QTest::addColumn<QJsonArray>("commodities");
        QTest::addColumn<double>("expected");
        QTest::newRow("none") << QJsonArray{} << 0.0;
        // 3 units at the buy price of 1000 give 3000; the sell price of 1200 plays no part while a
        // buy price exists.
        QTest::newRow("by buy price") << QJsonArray{commodityJson()} << 3000.0;
        // With the buyPrice key gone, the value falls back to the sell price: 3 x 1200 = 3600. The
        // next row expects a JSON null to act the same as a missing key.
        QTest::newRow("sell price without a buy price")
            << QJsonArray{with(commodityJson(), "buyPrice", removed)} << 3600.0;
        QTest::newRow("sell price when the buy price is null")
            << QJsonArray{with(commodityJson(), "buyPrice", null)} << 3600.0;
        // 3 x 1000 plus 0.5 x 1000 gives 3500, so fractional amounts count towards the total in
        // full.
        QTest::newRow("sum of several")
            << QJsonArray{commodityJson(), with(with(commodityJson(), "id", "c2"), "amount", 0.5)} << 3500.0;
        // 0.29 x 100 is 28.999999999999996 in floating point.
        QTest::newRow("decimal product")
            << QJsonArray{with(with(commodityJson(), "amount", 0.29), "buyPrice", 100)} << 29.0;
        // Negative stock is neither refused nor clamped to zero; it lowers the total: -2 x 1000 =
        // -2000.
        QTest::newRow("negative stock") << QJsonArray{with(commodityJson(), "amount", -2)} << -2000.0;
    }
    void stockValue() {
        QFETCH(QJsonArray, commodities);
        const auto wareHouse = WareHouse::fromJson(QJsonObject{{"id", "w1"}, {"commodities", commodities}});
        QTEST(wareHouse->stockValue.toDouble(), "expected");
        // The cast is needed because QCOMPARE wants both sides to have the same type, and
        // QJsonArray::size() is signed while the record's container reports size_t.
        QCOMPARE(wareHouse->commodities.size(), size_t(commodities.size()));
    }

    // A stock value beyond what the program counts is out of range (an
    // error on the warehouse tab), never a wrapped number.
    void stockValueOutOfRange_data() {
        QTest::addColumn<QJsonArray>("commodities");
        // 100,000 x 10^14 is 10^19, more than a qint64 can hold (about 9.22 x 10^18).
        QTest::newRow("100,000 units at 10^14 Toman")
            << QJsonArray{with(with(commodityJson(), "amount", 100000), "buyPrice", 100000000000000.0)};
        // Each commodity comes to 9 x 10^17 and the sum to 1.8 x 10^18. That would still fit a
        // qint64, so the bound being tested lies below the limit of the type itself.
        QTest::newRow("a sum past the bound")
            << QJsonArray{with(with(commodityJson(), "amount", 9000), "buyPrice", 100000000000000.0),
                          with(with(with(commodityJson(), "id", "c2"), "amount", 9000), "buyPrice",
                               100000000000000.0)};
        QTest::newRow("a debt past the bound")
            << QJsonArray{with(with(commodityJson(), "amount", -100000), "buyPrice", 100000000000000.0)};
    }
    // Decoding succeeds here, unlike in wareHouseRefused: the warehouse exists and only its total
    // is unavailable, which whole() reports as an empty optional instead of a number.
    void stockValueOutOfRange() {
        QFETCH(QJsonArray, commodities);
        const auto wareHouse = WareHouse::fromJson(QJsonObject{{"id", "w1"}, {"commodities", commodities}});
        QCOMPARE(wareHouse->stockValue.whole(), std::optional<qint64>());
    }

    void wareHouseRefused_data() {
        QTest::addColumn<QJsonObject>("json");
        QTest::newRow("no commodities") << QJsonObject{{"id", "w1"}};
        QTest::newRow("null commodities") << QJsonObject{{"id", "w1"}, {"commodities", null}};
        QTest::newRow("commodities as object") << QJsonObject{{"id", "w1"}, {"commodities", QJsonObject{}}};
        QTest::newRow("no id") << QJsonObject{{"commodities", QJsonArray{}}};
        // One bad commodity makes the whole warehouse fail; it is not skipped with the rest kept.
        QTest::newRow("broken commodity")
            << QJsonObject{{"id", "w1"}, {"commodities", QJsonArray{with(commodityJson(), "name", removed)}}};
    }
    void wareHouseRefused() {
        QFETCH(QJsonObject, json);
        // The local variable json does not clash with the namespace in json::DecodeError, because
        // name lookup before :: ignores variables.
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, WareHouse::fromJson(json));
    }

    // ---- Commodity -------------------------------------------------------

    void commodityFields() {
        const auto commodity = Commodity::fromJson(
            with(with(commodityJson(), "imageId", "i1"), "imageType", ".jpg"));
        QCOMPARE(commodity->id, QStringLiteral("c1"));
        QCOMPARE(commodity->name, QStringLiteral("Rice"));
        QCOMPARE(commodity->unit, QStringLiteral("kg"));
        // QString comparison treats null and empty strings as equal, so this establishes only that
        // a missing description decodes to an empty text.
        QCOMPARE(commodity->description, QString());
        QCOMPARE(commodity->buyPrice, std::optional<qint64>(1000));
        // Commodity prices arrive in Toman and the Rial fields are ten times as large: 1000
        // becomes 10000.
        QCOMPARE(commodity->buyPriceRial, qint64(10000));
        QCOMPARE(commodity->sellPrice, qint64(1200));
        QCOMPARE(commodity->sellPriceRial, qint64(12000));
        QCOMPARE(commodity->imageId, std::optional<QString>(QStringLiteral("i1")));
        QCOMPARE(commodity->imageType, std::optional<QString>(QStringLiteral(".jpg")));
        // Movements are not part of the commodity JSON. The optional stays empty after decoding,
        // which differs from a list that holds no movements.
        QVERIFY(!commodity->movements);
    }

    // The two prices differ when absent. buyPrice stays an empty optional, so it can be told apart
    // from a price of zero, while sellPrice becomes plain 0. Both Rial fields are 0.
    void commodityWithoutPrices() {
        const auto commodity =
            Commodity::fromJson(with(with(commodityJson(), "buyPrice", removed), "sellPrice", removed));
        QVERIFY(!commodity->buyPrice);
        QCOMPARE(commodity->buyPriceRial, qint64(0));
        QCOMPARE(commodity->sellPrice, qint64(0));
        QCOMPARE(commodity->sellPriceRial, qint64(0));
    }

    void commodityStock_data() {
        // The amount is kept as text so that the JSON parser sees each number exactly as written,
        // with 3 and 3.0 as separate spellings.
        QTest::addColumn<QByteArray>("amount");
        QTest::addColumn<double>("expected");
        QTest::newRow("rounded to two decimals") << QByteArray("2.456") << 2.46;
        QTest::newRow("whole number becomes real") << QByteArray("3") << 3.0;
        QTest::newRow("integral real") << QByteArray("3.0") << 3.0;
        // 0.125 has an exact binary form, so this is a true tie at two decimals, and it goes up to
        // 0.13.
        QTest::newRow("exact half goes up") << QByteArray("0.125") << 0.13;
        // The double nearest to 0.015 is slightly smaller than 0.015, so it is no tie and rounds
        // down to 0.01. Likewise -1.005 is stored slightly closer to zero and gives -1.0.
        QTest::newRow("just below half stays") << QByteArray("0.015") << 0.01;
        QTest::newRow("negative") << QByteArray("-1.005") << -1.0;
    }
    void commodityStock() {
        QFETCH(QByteArray, amount);
        const QByteArray text = R"({"id": "c1", "name": "Rice", "unit": "kg", "amount": )" + amount + "}";
        const auto commodity = Commodity::fromJson(QJsonDocument::fromJson(text).object());
        QTEST(commodity->amount, "expected");
    }

    // Each row breaks one key of an otherwise valid commodity. Numbers sent as text are refused,
    // not converted, and prices must be whole, while amounts may have fractions but are bounded in
    // both directions.
    void commodityRefused_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("no id") << "id" << removed;
        QTest::newRow("no name") << "name" << removed;
        QTest::newRow("no unit") << "unit" << removed;
        QTest::newRow("no amount") << "amount" << removed;
        QTest::newRow("null amount") << "amount" << null;
        QTest::newRow("amount as text") << "amount" << QJsonValue("2.5");
        QTest::newRow("amount past the bound") << "amount" << QJsonValue(1e13);
        QTest::newRow("amount past the bound below zero") << "amount" << QJsonValue(-1e13);
        QTest::newRow("buy price with a fraction") << "buyPrice" << QJsonValue(10.5);
        QTest::newRow("sell price with a fraction") << "sellPrice" << QJsonValue(10.5);
        QTest::newRow("sell price as text") << "sellPrice" << QJsonValue("1200");
        QTest::newRow("description as number") << "description" << QJsonValue(1);
    }
    void commodityRefused() {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, Commodity::fromJson(with(commodityJson(), key, value)));
    }

    void commodityCopyKeepsTheMovements() {
        const auto commodity = Commodity::fromJson(commodityJson());
        commodity->movements = WarehouseIOList{WarehouseIO::fromJson(movementJson())};
        // Works on a copy by value, so the edits to name and amount below must leave the original
        // record as it was.
        Commodity changed = *commodity;
        changed.name = QStringLiteral("Brown rice");
        changed.amount = 4.5;
        const auto copy = std::make_shared<Commodity>(changed);
        QCOMPARE(copy->id, commodity->id);
        QCOMPARE(copy->name, QStringLiteral("Brown rice"));
        QCOMPARE(commodity->name, QStringLiteral("Rice"));
        QVERIFY(copy->movements.has_value());
        // The list holds the pointers that fromJson returns, so this compares identity: the copy
        // refers to the same movement object, not to an equal one. A change made to that movement
        // through one commodity is visible through the other.
        QCOMPARE(copy->movements->front(), commodity->movements->front());
    }

    // ---- WarehouseIO -----------------------------------------------------

    void movementTotals_data() {
        QTest::addColumn<QJsonValue>("amount");
        QTest::addColumn<qint64>("price");
        QTest::addColumn<qint64>("lineTotal");
        QTest::addColumn<qint64>("priceRial");
        QTest::newRow("half of 1500") << QJsonValue(0.5) << qint64(1500) << qint64(750) << qint64(15000);
        // 0.5 x 999 is 499.5 and the line total is 499: the fraction is dropped, not rounded to
        // the nearest.
        QTest::newRow("half of 999") << QJsonValue(0.5) << qint64(999) << qint64(499) << qint64(9990);
        // Dropping the fraction of the plain floating point product would give 28, so the expected
        // 29 requires the product to be worked out in decimal.
        QTest::newRow("0.29 of 100") << QJsonValue(0.29) << qint64(100) << qint64(29) << qint64(1000);
        QTest::newRow("whole amount") << QJsonValue(2) << qint64(1500) << qint64(3000) << qint64(15000);
        // 0.33333333 x 30 is 9.9999999, which must stay 9. The amount itself keeps its eight
        // decimals, unlike a commodity's amount, which is rounded to two.
        QTest::newRow("eight decimals of 30") << QJsonValue(0.33333333) << qint64(30) << qint64(9) << qint64(300);
    }
    void movementTotals() {
        QFETCH(QJsonValue, amount);
        QFETCH(qint64, price);
        const auto movement = WarehouseIO::fromJson(with(with(movementJson(), "amount", amount), "price", price));
        QCOMPARE(movement->amount, amount.toDouble());
        QTEST(movement->lineTotal, "lineTotal");
        // priceRial converts the price of one unit, not the line total: for 2 units at 1500 it is
        // 15000, while lineTotal is 3000.
        QTEST(movement->priceRial, "priceRial");
    }

    void movementFields() {
        QJsonObject json = movementJson();
        // Each optional text gets a value built from its own key, so two fields mixed up in the
        // decoder would fail the comparisons below.
        for (const char *key : {"accountPartyName", "bookName", "unit", "imageId", "imageType", "description"})
            json.insert(key, QString::fromLatin1(key) + QStringLiteral("-value"));
        const auto movement = WarehouseIO::fromJson(json);
        QCOMPARE(movement->id, QStringLiteral("io1"));
        QCOMPARE(movement->commodity, QStringLiteral("c1"));
        QCOMPARE(movement->type, WarehouseIOType::income);
        QCOMPARE(movement->date, QDateTime(QDate(2024, 3, 20), QTime(9, 7)));
        // 20 March 2024 is a Wednesday and 1 Farvardin 1403. The text is joined from pieces
        // because only the day and year numbers go through the digit conversion.
        QCOMPARE(movement->dateText,
                 QStringLiteral("چهار شنبه, ") + fa("1") + QStringLiteral(" فروردین ") + fa("1403"));
        // The minutes come first in the stored string, so 09:07 is written as 07 and then 09.
        QCOMPARE(movement->timeText, fa("07 : 09"));
        QCOMPARE(movement->accountPartyName, std::optional<QString>(QStringLiteral("accountPartyName-value")));
        QCOMPARE(movement->bookName, std::optional<QString>(QStringLiteral("bookName-value")));
        QCOMPARE(movement->unit, std::optional<QString>(QStringLiteral("unit-value")));
        QCOMPARE(movement->imageId, std::optional<QString>(QStringLiteral("imageId-value")));
        QCOMPARE(movement->imageType, std::optional<QString>(QStringLiteral("imageType-value")));
        QCOMPARE(movement->description, std::optional<QString>(QStringLiteral("description-value")));

        const auto bare = WarehouseIO::fromJson(movementJson());
        QVERIFY(!bare->accountPartyName && !bare->bookName && !bare->unit);
        QVERIFY(!bare->imageId && !bare->imageType && !bare->description);
    }

    void movementDirection_data() {
        QTest::addColumn<QJsonValue>("type");
        QTest::addColumn<WarehouseIOType>("expected");
        QTest::newRow("in") << QJsonValue("in") << WarehouseIOType::income;
        QTest::newRow("out") << QJsonValue("out") << WarehouseIOType::outcome;
        // The match is case-sensitive. As the rows show, a different spelling or a missing type is
        // no error and counts as outgoing, so a misspelt "in" would turn the direction of a
        // movement round.
        QTest::newRow("IN") << QJsonValue("IN") << WarehouseIOType::outcome;
        QTest::newRow("absent") << removed << WarehouseIOType::outcome;
    }
    void movementDirection() {
        QFETCH(QJsonValue, type);
        QTEST(WarehouseIO::fromJson(with(movementJson(), "type", type))->type, "expected");
    }

    // A date text that cannot be parsed is replaced by the current time, so the date and time
    // texts are still filled in. A missing or numeric date is refused instead, as movementRefused
    // shows.
    void movementWithUnreadableDateIsNow() {
        const QDateTime before = QDateTime::currentDateTime();
        const auto movement = WarehouseIO::fromJson(with(movementJson(), "date", "tomorrow"));
        // The decoded time must fall between two clock readings taken around the call. The spare
        // second at the lower end leaves room for a value cut to whole seconds.
        QVERIFY(movement->date >= before.addSecs(-1));
        QVERIFY(movement->date <= QDateTime::currentDateTime());
        QVERIFY(!movement->dateText.isEmpty());
        QVERIFY(!movement->timeText.isEmpty());
    }

    void movementRefused_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("no id") << "id" << removed;
        QTest::newRow("no commodity") << "commodity" << removed;
        QTest::newRow("no amount") << "amount" << removed;
        QTest::newRow("amount as text") << "amount" << QJsonValue("0.5");
        QTest::newRow("amount past the bound") << "amount" << QJsonValue(1e13);
        QTest::newRow("no price") << "price" << removed;
        QTest::newRow("price with a fraction") << "price" << QJsonValue(99.5);
        QTest::newRow("no date") << "date" << removed;
        QTest::newRow("numeric date") << "date" << QJsonValue(1);
        QTest::newRow("unit as number") << "unit" << QJsonValue(1);
    }
    void movementRefused() {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, WarehouseIO::fromJson(with(movementJson(), key, value)));
    }

    // ---- Bank ------------------------------------------------------------

    void bank_data() {
        QTest::addColumn<QJsonValue>("balance");
        QTest::newRow("positive") << QJsonValue(1000);
        QTest::newRow("negative") << QJsonValue(-25);
        // 3,000,000,000 is above the 32-bit signed maximum of 2,147,483,647, so a balance narrowed
        // to int on the way would fail here.
        QTest::newRow("beyond 32 bits") << QJsonValue(qint64(3000000000));
    }
    void bank() {
        QFETCH(QJsonValue, balance);
        const auto bank = Bank::fromJson(with(bankJson(), "balance", balance));
        // Uses toInteger, because going through a double would lose precision for very large whole
        // numbers.
        QCOMPARE(bank->balance, balance.toInteger());
        QCOMPARE(bank->id, QStringLiteral("k1"));
        QCOMPARE(bank->name, QStringLiteral("Melli"));
        QCOMPARE(bank->description, QString());
        QVERIFY(bank->bankTransactions.empty());
    }

    void bankRefused_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("no id") << "id" << removed;
        QTest::newRow("no name") << "name" << removed;
        QTest::newRow("no balance") << "balance" << removed;
        QTest::newRow("balance with a fraction") << "balance" << QJsonValue(1.5);
        QTest::newRow("balance as text") << "balance" << QJsonValue("1000");
    }
    void bankRefused() {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, Bank::fromJson(with(bankJson(), key, value)));
    }

    // ---- BankTransaction -------------------------------------------------

    void bankTransactionWithoutParty() {
        const auto transaction = BankTransaction::fromJson(bankTransactionJson());
        QCOMPARE(transaction->id, QStringLiteral("bt1"));
        QCOMPARE(transaction->cost, qint64(5000));
        // The conversion runs the other way from commodities: cost is already in Rial and the
        // Toman figure is a tenth of it, so 5000 gives 500.
        QCOMPARE(transaction->costToman, qint64(500));
        QCOMPARE(transaction->bank, QStringLiteral("k1"));
        QVERIFY(!transaction->accountPartyId && !transaction->accountPartyName && !transaction->accountPartyBookName);
        QVERIFY(!transaction->bookTransaction);
        // With no ioType in the JSON the direction defaults to outgoing.
        QCOMPARE(transaction->ioType, BankTransactionType::outcome);
        QCOMPARE(transaction->timeText.value_or(QString()), fa("07 : 09"));
    }

    void bankTransactionParty_data() {
        QTest::addColumn<QJsonValue>("party");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("bookName");
        // Stands for an empty optional, so that a missing value can share a QString column with
        // real ones and still differ from an empty text. The test slot must use the same string.
        const QString none = QStringLiteral("<none>");
        QTest::newRow("with its book")
            << QJsonValue(QJsonObject{{"id", "p1"}, {"name", "Ali"}, {"book", QJsonObject{{"name", "Shop"}}}})
            << "p1" << "Ali" << "Shop";
        // The party's nested book is optional; without it the id and name are still taken.
        QTest::newRow("without a book") << QJsonValue(QJsonObject{{"id", "p1"}, {"name", "Ali"}}) << "p1" << "Ali"
                                        << none;
        // A null party counts as no party at all, whereas a party given as text is refused in
        // bankTransactionRefused.
        QTest::newRow("null") << null << none << none << none;
    }
    void bankTransactionParty() {
        QFETCH(QJsonValue, party);
        const auto transaction = BankTransaction::fromJson(with(bankTransactionJson(), "accountParty", party));
        const QString none = QStringLiteral("<none>");
        QTEST(transaction->accountPartyId.value_or(none), "id");
        QTEST(transaction->accountPartyName.value_or(none), "name");
        QTEST(transaction->accountPartyBookName.value_or(none), "bookName");
    }

    // When type and ioType disagree, ioType decides the direction and type is merely kept as text.
    // The comparison is again case-sensitive, so "IN" decodes as outgoing.
    void bankTransactionDirectionIsIoType() {
        const auto transaction =
            BankTransaction::fromJson(with(with(bankTransactionJson(), "type", "in"), "ioType", "out"));
        QCOMPARE(transaction->ioType, BankTransactionType::outcome);
        QCOMPARE(transaction->type, std::optional<QString>(QStringLiteral("in")));
        QCOMPARE(BankTransaction::fromJson(with(bankTransactionJson(), "ioType", "in"))->ioType,
                 BankTransactionType::income);
        QCOMPARE(BankTransaction::fromJson(with(bankTransactionJson(), "ioType", "IN"))->ioType,
                 BankTransactionType::outcome);
    }

    void bankTransactionLinked() {
        // In the linked record accountParty is a plain id text, while the bank transaction itself
        // expects an object under the same key. The two formats must not be mixed up when fixtures
        // are copied.
        const QJsonObject linked = parse(R"({"id": "t1", "cost": 5000, "accountParty": "p1", "book": "b1",
                                             "date": "2024-03-20T09:07:00", "ioType": "in"})");
        const auto transaction = BankTransaction::fromJson(with(bankTransactionJson(), "bookTransaction", linked));
        QVERIFY(transaction->bookTransaction);
        QCOMPARE(transaction->bookTransaction->id, QStringLiteral("t1"));
        QCOMPARE(transaction->bookTransaction->ioType, BookTransActionType::income);
    }

    // Differs from WarehouseIO, which falls back to the current time: here the date and both texts
    // stay empty, so code that uses them has to check first. The date key itself must still be
    // present.
    void bankTransactionUnreadableDate() {
        const auto transaction = BankTransaction::fromJson(with(bankTransactionJson(), "date", "n/a"));
        QVERIFY(!transaction->date && !transaction->dateText && !transaction->timeText);
    }

    void bankTransactionRefused_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("no id") << "id" << removed;
        QTest::newRow("no cost") << "cost" << removed;
        QTest::newRow("cost with a fraction") << "cost" << QJsonValue(1.5);
        QTest::newRow("no bank") << "bank" << removed;
        QTest::newRow("no date") << "date" << removed;
        QTest::newRow("party as text") << "accountParty" << QJsonValue("p1");
        QTest::newRow("party name as number") << "accountParty" << QJsonValue(QJsonObject{{"name", 5}});
        QTest::newRow("party book as text")
            << "accountParty" << QJsonValue(QJsonObject{{"id", "p1"}, {"book", "Shop"}});
        QTest::newRow("linked transaction as text") << "bookTransaction" << QJsonValue("t1");
        // A linked transaction that lacks its required fields makes the whole bank transaction
        // fail; the link is not quietly dropped.
        QTest::newRow("broken linked transaction") << "bookTransaction" << QJsonValue(QJsonObject{{"id", "t1"}});
    }
    void bankTransactionRefused() {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QVERIFY_THROWS_EXCEPTION(json::DecodeError,
                                 BankTransaction::fromJson(with(bankTransactionJson(), key, value)));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file has to be included
// after the class because Q_OBJECT is used inside a .cpp file.
QTEST_GUILESS_MAIN(WarehouseRecordsTest)
#include "tst_warehouserecords.moc"
