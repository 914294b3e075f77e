// Amounts of money at and beyond their bound: the decoders take every real
// amount exactly and refuse anything larger with the decode error, so no
// total, difference or Toman/Rial copy made from them can wrap; sums that
// could still leave 64 bits are checked.

#include "core/records/Bank.h"
#include "core/records/BankTransaction.h"
#include "core/records/Book.h"
#include "core/records/BookTransaction.h"
#include "core/records/AccountParty.h"
#include "core/records/Commodity.h"
#include "core/records/JsonReader.h"
#include "core/records/MoneyUnits.h"
#include "core/records/User.h"
#include "core/records/WarehouseIO.h"
#include "support/JsonFixture.h"

#include <QJsonArray>
#include <QTest>
#include <limits>

namespace {

// One record's JSON with "%1" where the amount goes, and how to read the
// amount back from the decoded record.
struct AmountField {
    const char *json;
    // Each lambda dereferences what fromJson returns and hands back one amount; a DecodeError
    // thrown by the decoder passes straight through to the caller, which is how a refusal is seen.
    std::function<qint64(const QJsonObject &)> decode;
};

// Picks the template and reader by the row's field name. A name that matches no branch gets the
// stock movement at the end, which is how "movement price" is served, so a new field needs its own
// branch before that last return.
AmountField fieldNamed(const QString &name) {
    if (name == QLatin1String("transaction cost"))
        return {R"({"id": "t1", "cost": %1, "accountParty": "p1", "book": "b1", "date": ""})",
                [](const QJsonObject &o) { return BookTransaction::fromJson(o)->cost; }};
    if (name == QLatin1String("party debt"))
        return {R"({"name": "Ali", "id": "p1", "book": "b1", "updatedAt": "", "debtSum": %1})",
                [](const QJsonObject &o) { return AccountParty::fromJson(o)->debtSum; }};
    if (name == QLatin1String("book claim"))
        return {R"({"name": "Shop", "id": "b1", "currency": "ریال", "claimSum": %1})",
                [](const QJsonObject &o) { return Book::fromJson(o)->claimSum; }};
    if (name == QLatin1String("bank balance"))
        return {R"({"id": "k1", "name": "Melli", "balance": %1})",
                [](const QJsonObject &o) { return Bank::fromJson(o)->balance; }};
    if (name == QLatin1String("bank transaction cost"))
        return {R"({"id": "bt1", "cost": %1, "bank": "k1", "date": ""})",
                [](const QJsonObject &o) { return BankTransaction::fromJson(o)->cost; }};
    if (name == QLatin1String("sell price"))
        return {R"({"id": "c1", "name": "Rice", "unit": "kg", "amount": 1, "sellPrice": %1})",
                [](const QJsonObject &o) { return Commodity::fromJson(o)->sellPrice; }};
    // buyPrice is optional. An amount that went missing in decoding reads as -1 and so differs
    // from the expected bound, instead of an empty optional being dereferenced.
    if (name == QLatin1String("buy price"))
        return {R"({"id": "c1", "name": "Rice", "unit": "kg", "amount": 1, "buyPrice": %1})",
                [](const QJsonObject &o) { return Commodity::fromJson(o)->buyPrice.value_or(-1); }};
    // The amount of 1 keeps the movement's total equal to its price, so the price alone decides
    // whether the record is refused.
    return {R"({"id": "io1", "commodity": "c1", "amount": 1, "price": %1, "date": "", "type": "in"})",
            [](const QJsonObject &o) { return WarehouseIO::fromJson(o)->price; }};
}

// Puts the balances in as 64-bit integers rather than as text, so large ones reach the decoder
// without rounding. The index serves as id and keeps the banks distinct.
QJsonObject userWithBanks(const QList<qint64> &balances) {
    QJsonArray banks;
    for (qsizetype i = 0; i < balances.size(); ++i)
        banks.append(QJsonObject{{QStringLiteral("id"), QString::number(i)},
                                 {QStringLiteral("name"), QStringLiteral("bank")},
                                 {QStringLiteral("balance"), balances.at(i)}});
    QJsonObject user = jsonfixture::parse(R"({"id": "u1", "name": "Sara", "phoneNumber": "0912",
                                              "wareHouse": {"id": "w1", "commodities": []}})");
    user.insert(QStringLiteral("bankList"), banks);
    return user;
}

constexpr qint64 int64Max = std::numeric_limits<qint64>::max();
// Its magnitude is one more than int64Max, so it has no positive counterpart in 64 bits.
constexpr qint64 int64Min = std::numeric_limits<qint64>::min();

}  // namespace

// QtTest runs a slot once for each row of the slot with the same name plus "_data"; a slot without
// such a partner runs once.
class MoneyBoundsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void amountsAtAndBeyondTheBound_data() {
        QTest::addColumn<QString>("field");
        // Kept as text because 2500.0, 1e300 and 9223372036854775808 could not keep their written
        // form in a qint64 column.
        QTest::addColumn<QString>("value");   // as the server writes it
        // The marker works only while no row expects an amount of -1 to be accepted.
        QTest::addColumn<qint64>("expected");  // -1: refused

        const QStringList rialFields = {QStringLiteral("transaction cost"), QStringLiteral("party debt"),
                                        QStringLiteral("book claim"), QStringLiteral("bank balance"),
                                        QStringLiteral("bank transaction cost")};
        for (const QString &field : rialFields) {
            // addRow formats its name as printf does and needs a char pointer; f keeps those bytes
            // alive for all rows of the field.
            const QByteArray f = field.toUtf8();
            QTest::addRow("%s: the bound", f.constData()) << field << "1000000000000000" << largestAmountRial;
            QTest::addRow("%s: one above", f.constData()) << field << "1000000000000001" << qint64(-1);
            // Fits in 64 bits by itself, but two such amounts would add up to 1e19, past the
            // largest qint64 of about 9.22e18.
            QTest::addRow("%s: 5e18", f.constData()) << field << "5000000000000000000" << qint64(-1);
            QTest::addRow("%s: largest 64-bit", f.constData()) << field << "9223372036854775807" << qint64(-1);
            // One past the largest qint64, so a QJsonValue can hold it only as a double.
            QTest::addRow("%s: beyond 64 bits", f.constData()) << field << "9223372036854775808" << qint64(-1);
            // Converting a double this large to qint64 is undefined in C++, so its range has to be
            // settled before any cast.
            QTest::addRow("%s: 1e300", f.constData()) << field << "1e300" << qint64(-1);
            QTest::addRow("%s: whole real", f.constData()) << field << "2500.0" << qint64(2500);
            QTest::addRow("%s: whole real with exponent", f.constData()) << field << "2.5e3" << qint64(2500);
            // Refused rather than rounded to 2500 or 2501.
            QTest::addRow("%s: real with a fraction", f.constData()) << field << "2500.5" << qint64(-1);
        }
        // Negative balances and costs are real; the bound holds either way.
        QTest::newRow("bank balance: minus the bound") << "bank balance" << "-1000000000000000" << -largestAmountRial;
        QTest::newRow("bank balance: one below") << "bank balance" << "-1000000000000001" << qint64(-1);
        // Negating this value overflows, so a bound check that first takes the absolute value
        // would go wrong here.
        QTest::newRow("bank balance: smallest 64-bit") << "bank balance" << "-9223372036854775808" << qint64(-1);
        // Toman prices: their Rial copy must stay within the Rial bound.
        for (const char *field : {"sell price", "buy price", "movement price"}) {
            // 100000000000000 Toman times 10 is 1000000000000000 Rial, exactly the Rial bound.
            QTest::addRow("%s: the bound", field) << field << "100000000000000" << largestAmountToman;
            // Ten times this is 1000000000000010 Rial, ten above the Rial bound.
            QTest::addRow("%s: one above", field) << field << "100000000000001" << qint64(-1);
            QTest::addRow("%s: largest 64-bit", field) << field << "9223372036854775807" << qint64(-1);
        }
    }
    void amountsAtAndBeyondTheBound() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(qint64, expected);
        const AmountField amount = fieldNamed(field);
        // fromUtf8 keeps the Persian currency name in the book template intact while the value
        // replaces %1.
        const QByteArray text = QString::fromUtf8(amount.json).arg(value).toUtf8();
        // Parsed outside the exception check, so a refusal counted below comes from the decoder
        // and not from a broken template.
        const QJsonObject object = jsonfixture::parse(text.constData());
        if (expected == -1)
            QVERIFY_THROWS_EXCEPTION(json::DecodeError, amount.decode(object));
        else
            QCOMPARE(amount.decode(object), expected);
    }

    // Every input here is within its own bound; what is tested are the figures computed from them.
    // In the last case 1000000 units at 1000000000 make 10^15 Toman, ten times largestAmountToman,
    // though the price alone would pass.
    void derivedAmountsStayInRange() {
        // Largest amounts on both sides of a book: the difference is exact.
        const auto book = Book::fromJson(jsonfixture::parse(
            R"({"name": "S", "id": "b1", "currency": "ریال", "debtSum": 1000000000000000,
                "claimSum": -1000000000000000})"));
        // 10^15 - (-10^15) = 2 * 10^15, above the bound for one amount but far inside 64 bits.
        QCOMPARE(book->netAmount, 2 * largestAmountRial);
        // Rial copies of the largest prices.
        const auto commodity = Commodity::fromJson(jsonfixture::parse(
            R"({"id": "c", "name": "n", "unit": "u", "amount": 1, "buyPrice": 100000000000000,
                "sellPrice": 100000000000000})"));
        QCOMPARE(commodity->buyPriceRial, largestAmountRial);
        QCOMPARE(commodity->sellPriceRial, largestAmountRial);
        // A stock movement whose total leaves the bound is refused like its price would be.
        QVERIFY_THROWS_EXCEPTION(json::DecodeError,
                                 WarehouseIO::fromJson(jsonfixture::parse(
                                     R"({"id": "i", "commodity": "c", "amount": 1000000, "price": 1000000000,
                                         "date": "", "type": "in"})")));
    }

    // The faulty build showed a negative total for two banks of 5e18 Rial.
    void bankTotalIsRightOrRefused() {
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, User::fromJson(userWithBanks({5'000'000'000'000'000'000,
                                                                                  5'000'000'000'000'000'000})));
        // Enough banks at the bound to leave 64 bits: refused, never wrapped.
        const qsizetype count = int64Max / largestAmountRial + 1;
        // int64Max / 10^15 is 9223, so count is 9224 and the total would be 9.224e18, just past
        // the top of about 9.2234e18. Each balance is acceptable, so only the total can cause the
        // refusal, and it must surface as a DecodeError.
        QVERIFY_THROWS_EXCEPTION(json::DecodeError,
                                 User::fromJson(userWithBanks(QList<qint64>(count, largestAmountRial))));
        // One bank fewer still fits, and the total is exact.
        const auto user = User::fromJson(userWithBanks(QList<qint64>(count - 1, largestAmountRial)));
        // 9223 * 10^15 = 9223000000000000000, which still fits.
        QCOMPARE(user->bankBalanceSum, (count - 1) * largestAmountRial);
    }

    // Sum and difference have separate flags because at the edges one can fit where the other does
    // not: int64Max + int64Min is -1, while int64Max - int64Min is 2^64 - 1.
    void checkedArithmetic_data() {
        QTest::addColumn<qint64>("a");
        QTest::addColumn<qint64>("b");
        QTest::addColumn<bool>("sumFits");
        QTest::addColumn<bool>("differenceFits");
        QTest::newRow("small") << qint64(5) << qint64(-7) << true << true;
        QTest::newRow("largest plus one") << int64Max << qint64(1) << false << true;
        QTest::newRow("smallest minus one") << int64Min << qint64(-1) << false << true;
        QTest::newRow("largest minus smallest") << int64Max << int64Min << true << false;
        // The difference is 2^63, one too many. A subtraction written as adding the negated b
        // would already overflow on negating int64Min.
        QTest::newRow("zero minus smallest") << qint64(0) << int64Min << true << false;
    }
    // Holds the two styles of arithmetic to the same answer: the checked functions return an empty
    // optional where the money functions throw MoneyOverflow.
    void checkedArithmetic() {
        QFETCH(qint64, a);
        QFETCH(qint64, b);
        QFETCH(bool, sumFits);
        QFETCH(bool, differenceFits);
        QCOMPARE(checkedSum(a, b).has_value(), sumFits);
        QCOMPARE(checkedDifference(a, b).has_value(), differenceFits);
        // The expected sum is formed in unsigned arithmetic, which wraps by definition instead of
        // being undefined. For 5 and -7 it gives 2^64 - 2, which reads as -2 once back in qint64.
        if (sumFits)
            QCOMPARE(addMoney(a, b), qint64(quint64(a) + quint64(b)));
        else
            QVERIFY_THROWS_EXCEPTION(MoneyOverflow, addMoney(a, b));
        if (!differenceFits)
            QVERIFY_THROWS_EXCEPTION(MoneyOverflow, subtractMoney(a, b));
    }

    void rialCopyNeverWraps() {
        QCOMPARE(rialFromToman(largestAmountToman), largestAmountRial);
        QCOMPARE(rialFromToman(-largestAmountToman), -largestAmountRial);
        // int64Max / 10 + 1 is 922337203685477581; ten times that is 9223372036854775810, three
        // above int64Max, so this is the smallest Toman amount whose Rial copy leaves 64 bits.
        QVERIFY_THROWS_EXCEPTION(MoneyOverflow, rialFromToman(int64Max / 10 + 1));
        QVERIFY_THROWS_EXCEPTION(MoneyOverflow, rialFromToman(int64Min));
        QVERIFY_THROWS_EXCEPTION(MoneyOverflow, negateMoney(int64Min));
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(MoneyBoundsTest)
#include "tst_moneybounds.moc"
