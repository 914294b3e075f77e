// The one grammar of typed quantities and prices, what those fields show
// while typing, and the text forms of stock quantities.

#include "core/format/QuantityText.h"
#include "core/format/TypedNumber.h"

#include <QTest>

// Two grammars are tested side by side. Prices are whole numbers that may be negative, and a point
// in them is skipped; quantities may have a fraction and also report whether they were written as
// a whole number.
class TypedNumberTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Rows that are not valid still fill the value column, because Qt Test needs a value for each
    // column; that 0 is never compared.
    void readsPrices_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("value");
        QTest::newRow("latin") << QStringLiteral("1500") << true << qint64(1500);
        QTest::newRow("persian grouped") << QStringLiteral("۱,۲۰۰,۰۰۰") << true << qint64(1200000);
        QTest::newRow("arabic-indic") << QStringLiteral("٣٤٥") << true << qint64(345);
        QTest::newRow("mixed digit sets") << QStringLiteral("۱2٣") << true << qint64(123);
        QTest::newRow("spaces around") << QStringLiteral("  42 ") << true << qint64(42);
        // The point is ignored and its digits are kept, so 12.5 reads as 125. This matches the
        // price field, which removes a point as it is typed.
        QTest::newRow("point dropped") << QStringLiteral("12.5") << true << qint64(125);
        // Unlike typed money amounts, prices accept a leading minus.
        QTest::newRow("negative") << QStringLiteral("-2") << true << qint64(-2);
        QTest::newRow("zero") << QStringLiteral("0") << true << qint64(0);
        QTest::newRow("empty") << QString() << false << qint64(0);
        QTest::newRow("blank") << QStringLiteral("   ") << false << qint64(0);
        // General floating point parsers often accept nan, inf and 1e5. The typed grammar allows
        // only digits, separators, a point and a sign, so these rows guard against handing the
        // text straight to such a parser.
        QTest::newRow("nan") << QStringLiteral("nan") << false << qint64(0);
        QTest::newRow("inf") << QStringLiteral("inf") << false << qint64(0);
        QTest::newRow("exponent") << QStringLiteral("1e5") << false << qint64(0);
        QTest::newRow("hex") << QStringLiteral("0x10") << false << qint64(0);
        QTest::newRow("trailing letters") << QStringLiteral("12abc") << false << qint64(0);
        QTest::newRow("inner space") << QStringLiteral("1 000") << false << qint64(0);
        // As with money amounts, a comma needs a digit in front of it; alone or leading, it spoils
        // the text.
        QTest::newRow("comma only") << QStringLiteral(",") << false << qint64(0);
        QTest::newRow("leading comma") << QStringLiteral(",12") << false << qint64(0);
        QTest::newRow("sign alone") << QStringLiteral("-") << false << qint64(0);
        // Twenty digits, one more than the largest qint64 has, so the result must be empty rather
        // than wrapped or clamped.
        QTest::newRow("beyond qint64") << QStringLiteral("99999999999999999999") << false << qint64(0);
    }
    void readsPrices() {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        QFETCH(qint64, value);
        const auto read = readTypedPrice(typed);
        QCOMPARE(read.has_value(), valid);
        // An empty optional must not be dereferenced, so the value is looked at only where the row
        // expects one.
        if (valid)
            QCOMPARE(*read, value);
    }

    void readsQuantities_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        // whole records how the number was written, not its value: 5 and 5.0 are equal, but only
        // the first counts as whole.
        QTest::addColumn<bool>("whole");
        QTest::newRow("whole") << QStringLiteral("5") << true << 5.0 << true;
        QTest::newRow("whole with point") << QStringLiteral("5.0") << true << 5.0 << false;
        // Commas are allowed in the whole part and dropped: ۱,۲۵۰.۵ reads as 1250.5.
        QTest::newRow("persian grouped fraction") << QStringLiteral("۱,۲۵۰.۵") << true << 1250.5 << false;
        // One side of the point may be missing, but not both: .5 and 3. are numbers, a lone point
        // is not.
        QTest::newRow("point first") << QStringLiteral(".5") << true << 0.5 << false;
        QTest::newRow("point last") << QStringLiteral("3.") << true << 3.0 << false;
        QTest::newRow("negative") << QStringLiteral("-2") << true << -2.0 << true;
        QTest::newRow("two points") << QStringLiteral("1.2.3") << false << 0.0 << false;
        QTest::newRow("point alone") << QStringLiteral(".") << false << 0.0 << false;
        // Grouping belongs to the whole part only. Dropping this comma would silently read 1.25.
        QTest::newRow("comma in fraction") << QStringLiteral("1.2,5") << false << 0.0 << false;
        QTest::newRow("nan") << QStringLiteral("nan") << false << 0.0 << false;
        QTest::newRow("infinity") << QStringLiteral("Infinity") << false << 0.0 << false;
        QTest::newRow("exponent") << QStringLiteral("2e3") << false << 0.0 << false;
        // A unit typed after the number makes the whole text invalid; the leading 5 is not picked
        // out.
        QTest::newRow("stray text") << QStringLiteral("۵ کیلو") << false << 0.0 << false;
        QTest::newRow("empty") << QString() << false << 0.0 << false;
    }
    void readsQuantities() {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        QFETCH(double, value);
        QFETCH(bool, whole);
        const auto read = readTypedQuantity(typed);
        QCOMPARE(read.has_value(), valid);
        if (!valid)
            return;
        // QCOMPARE compares doubles with a small relative tolerance, so harmless rounding in the
        // conversion does not fail a row.
        QCOMPARE(read->value, value);
        QCOMPARE(read->whole, whole);
    }

    void formatsTypedText_data() {
        // Chooses the function under test: true for formatTypedPrice, false for
        // formatTypedQuantity.
        QTest::addColumn<bool>("price");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("price grouped") << true << QStringLiteral("1200000") << QStringLiteral("۱,۲۰۰,۰۰۰");
        // A Latin 5 typed behind a grouped Persian number gives the digits 12000005, which are
        // regrouped as ۱۲,۰۰۰,۰۰۵ in one script.
        QTest::newRow("price regrouped") << true << QStringLiteral("۱,۲۰۰,۰۰۰5") << QStringLiteral("۱۲,۰۰۰,۰۰۵");
        QTest::newRow("price drops point") << true << QStringLiteral("۱۲۳.") << QStringLiteral("۱۲۳");
        // The sign stays outside the count; treating -123 as four characters would put a comma
        // right after the minus.
        QTest::newRow("price keeps sign out of groups") << true << QStringLiteral("-123") << QStringLiteral("-۱۲۳");
        // Only the part before the point is grouped, and the point itself stays a Latin one.
        QTest::newRow("quantity keeps fraction") << false << QStringLiteral("1234.5") << QStringLiteral("۱,۲۳۴.۵");
        QTest::newRow("quantity arabic-indic") << false << QStringLiteral("١٢٣٤") << QStringLiteral("۱,۲۳۴");
        QTest::newRow("empty") << false << QString() << QString();
    }
    void formatsTypedText() {
        QFETCH(bool, price);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(price ? formatTypedPrice(typed) : formatTypedQuantity(typed), shown);
    }

    // The two output forms differ on purpose in these rows: text keeps Latin digits, the sign and
    // at least one decimal, while shown uses Persian digits with commas, no sign and no needless
    // .0.
    void writesQuantityTexts_data() {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << 12.0 << QStringLiteral("12.0") << QStringLiteral("۱۲");
        QTest::newRow("fraction") << 2.5 << QStringLiteral("2.5") << QStringLiteral("۲.۵");
        // The displayed form loses the minus, so -3 and 3 look the same; code that needs the
        // direction must take it from the number itself.
        QTest::newRow("negative") << -3.0 << QStringLiteral("-3.0") << QStringLiteral("۳");
        QTest::newRow("negative fraction") << -2.5 << QStringLiteral("-2.5") << QStringLiteral("۲.۵");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0.0") << QStringLiteral("۰");
        QTest::newRow("thousands") << 1500.0 << QStringLiteral("1500.0") << QStringLiteral("۱,۵۰۰");
        // Trimming needless zeros must stop at the point: 10.0 becomes 10, not 1.
        QTest::newRow("ten") << 10.0 << QStringLiteral("10.0") << QStringLiteral("۱۰");
        // 0.1 has no exact binary form, so the text has to be the shortest one that names it, not
        // a long run of digits.
        QTest::newRow("tenth") << 0.1 << QStringLiteral("0.1") << QStringLiteral("۰.۱");
        // Many number formatters switch to 1e-07 at this size. Both forms must write the zeros
        // out, and readTypedQuantity would refuse an exponent.
        QTest::newRow("small") << 0.0000001 << QStringLiteral("0.0000001") << QStringLiteral("۰.۰۰۰۰۰۰۱");
    }
    void writesQuantityTexts() {
        QFETCH(double, quantity);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // Both forms are made from the same double, independently of each other, so a failure
        // names the one that changed.
        QCOMPARE(quantityText(quantity), text);
        QCOMPARE(quantityShown(quantity), shown);
    }
};

QTEST_GUILESS_MAIN(TypedNumberTest)
#include "tst_typednumber.moc"
