/*
 * Checks the arithmetic on stock quantities and prices: rounding to two decimals, line totals,
 * quantity texts and sums of stock value. Qt Test runs a slot once for each row that its _data
 * partner fills, and QFETCH or QTEST takes the row's values out by column name. The rounding is
 * judged twice, against written values and against exactTwoDecimals, which works on decimal digits
 * instead of multiplying the value. Line totals and whole stock values come back as an optional,
 * so a result out of range is compared as an empty optional and not as some number.
 */
#include "core/records/StockArithmetic.h"

#include <limits>
#include <optional>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <string>

// A test table finds a column's type through Qt's meta-type system, and this makes the optional
// known there for addColumn and QFETCH. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<qint64>)

// The fixed two-decimal text of the exact binary value, rounded half up on
// the decimal digits: an independent reading of what roundStock must give.
static double exactTwoDecimals(double value) {
    // 1,000 decimals, the point and the closing NUL leave room for 198 digits in front of the
    // point. The largest row here has nine.
    char buffer[1200];
    std::snprintf(buffer, sizeof buffer, "%.1000f", std::fabs(value));
    const std::string text(buffer);
    const size_t dot = text.find('.');
    // Joins the whole part and the first two decimals into one integer: 0.125 gives 0 x 100 + 12 =
    // 12, and 123456789.125 gives 12345678912.
    long long cents = std::stoll(text.substr(0, dot)) * 100 + std::stoll(text.substr(dot + 1, 2));
    // One digit decides, because the text is the value's own expansion and not a rounded one. For
    // 0.125 the third decimal is 5 and 12 becomes 13; for 0.015 the text begins 0.01499, the digit
    // is 4 and the result stays 0.01.
    if (text[dot + 3] >= '5')
        ++cents;
    // One division of a whole number by 100 gives the double nearest to the decimal, the same one
    // that a literal such as 3.77 in the tables stands for.
    const double rounded = double(cents) / 100.0;
    // The sign was taken off before the digits were read, so negative halves go away from zero:
    // -0.125 gives -0.13. The test for 0 keeps -0.001 from coming back as minus zero.
    return value < 0 && rounded != 0 ? -rounded : rounded;
}

Q_DECLARE_METATYPE(StockValue)

class StockArithmeticTest : public QObject {
    Q_OBJECT

private slots:
    void roundStock_data() {
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("expected");
        QTest::newRow("two decimals kept") << 2.46 << 2.46;
        QTest::newRow("three decimals down") << 2.454 << 2.45;
        QTest::newRow("three decimals up") << 2.456 << 2.46;
        QTest::newRow("whole") << 3.0 << 3.0;
        // An exact binary half goes up; printf("%.2f") would give 0.12.
        QTest::newRow("exact half 0.125") << 0.125 << 0.13;
        QTest::newRow("exact half 0.375") << 0.375 << 0.38;
        QTest::newRow("exact half negative") << -0.125 << -0.13;
        // 0.015 is stored as 0.01499999...; 0.015 x 100 rounds to exactly 1.5
        // in floating point, so round(x * 100) / 100 would give 0.02.
        QTest::newRow("just below half 0.015") << 0.015 << 0.01;
        QTest::newRow("just below half negative") << -0.015 << -0.01;
        QTest::newRow("just below half 1.005") << 1.005 << 1.0;
        QTest::newRow("just below half 2.675") << 2.675 << 2.67;
        QTest::newRow("sale of 1.234 from 5") << 5 - 1.234 << 3.77;
        QTest::newRow("tiny negative is zero") << -0.001 << 0.0;
        QTest::newRow("large") << 123456789.125 << 123456789.13;
    }
    void roundStock() {
        QFETCH(double, stock);
        QFETCH(double, expected);
        // The slot has the same name as the function under test and hides it inside the class;
        // without the :: this would name the slot itself. QCOMPARE allows doubles a tiny relative
        // difference, so the strict comparison is left to the sweep below.
        QCOMPARE(::roundStock(stock), expected);
        QCOMPARE(::roundStock(stock), exactTwoDecimals(stock));
    }

    // Minus zero compares equal to zero, so the row "tiny negative is zero" cannot tell them
    // apart; only the sign bit can.
    void roundStockNeverShowsMinusZero() {
        QVERIFY(!std::signbit(::roundStock(-0.001)));
        QVERIFY(!std::signbit(::roundStock(-0.0)));
    }

    // Every thousandth and its two binary neighbours, against the exact text.
    void roundStockMatchesExactTextOnASweep() {
        // Runs from -20 to 20 in steps of 0.001, counted in integers so that no error builds up
        // from step to step: 40,001 centres with three values each.
        for (int thousandths = -20000; thousandths <= 20000; ++thousandths) {
            const double center = thousandths / 1000.0;
            // The neighbours matter most at exact halves: the double just below 0.125 must give
            // 0.12, while 0.125 and the one above it must give 0.13.
            for (double value : {std::nextafter(center, -1e9), center, std::nextafter(center, 1e9)}) {
                if (::roundStock(value) != exactTwoDecimals(value))
                    QFAIL(qPrintable(QStringLiteral("%1 gives %2, expected %3")
                                         .arg(value, 0, 'g', 17)
                                         .arg(::roundStock(value), 0, 'g', 17)
                                         .arg(exactTwoDecimals(value), 0, 'g', 17)));
            }
        }
    }

    void lineTotal_data() {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<qint64>("price");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("half of 1500") << 0.5 << qint64(1500) << qint64(750);
        QTest::newRow("half of 999 truncates") << 0.5 << qint64(999) << qint64(499);
        // 0.29 x 100 is 28.999999999999996 in floating point.
        QTest::newRow("0.29 x 100 is 29") << 0.29 << qint64(100) << qint64(29);
        QTest::newRow("0.57 x 100 is 57") << 0.57 << qint64(100) << qint64(57);
        QTest::newRow("1.1 x 3") << 1.1 << qint64(3) << qint64(3);
        QTest::newRow("whole") << 3.0 << qint64(1000) << qint64(3000);
        // The product is -499.5. Rounding down would give -500; cutting the fraction off gives
        // -499, the mirror of the positive row.
        QTest::newRow("negative truncates toward zero") << -0.5 << qint64(999) << qint64(-499);
        QTest::newRow("negative 0.29") << -0.29 << qint64(100) << qint64(-29);
        QTest::newRow("zero quantity") << 0.0 << qint64(5000) << qint64(0);
        QTest::newRow("large price keeps its digits") << 0.29 << qint64(10000000000) << qint64(2900000000);
        QTest::newRow("larger still") << 1.1 << qint64(3000000000000) << qint64(3300000000000);
        // Rounding the product to six decimals made this 10.
        QTest::newRow("eight decimals x 30 is 9") << 0.33333333 << qint64(30) << qint64(9);
        QTest::newRow("seven nines x 10 is 9") << 0.9999999 << qint64(10) << qint64(9);
        QTest::newRow("tiny quantity") << 0.0000001 << qint64(30) << qint64(0);
        // 2^63 - 1 has no exact double: the nearest is 2^63, already past the type. The row passes
        // only if the price's digits are kept as an integer through the multiplication.
        QTest::newRow("largest price") << 1.0 << std::numeric_limits<qint64>::max()
                                       << std::numeric_limits<qint64>::max();
    }
    void lineTotal() {
        QFETCH(double, quantity);
        QFETCH(qint64, price);
        QFETCH(qint64, expected);
        QCOMPARE(exactLineTotal(quantity, price), std::optional<qint64>(expected));
    }

    void lineTotalOutOfRange_data() {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<qint64>("price");
        QTest::newRow("past 64 bits") << 2.0 << std::numeric_limits<qint64>::max();
        QTest::newRow("huge quantity") << 1e300 << qint64(1);
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << qint64(1);
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << qint64(1);
    }
    void lineTotalOutOfRange() {
        QFETCH(double, quantity);
        QFETCH(qint64, price);
        QCOMPARE(exactLineTotal(quantity, price), std::optional<qint64>());
    }

    void quantityDecimalText_data() {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("text");
        QTest::newRow("one ten-millionth") << 0.0000001 << QStringLiteral("0.0000001");
        QTest::newRow("eight decimals") << 0.33333333 << QStringLiteral("0.33333333");
        // The sum is stored as 0.30000000000000004; the text must not show that tail.
        QTest::newRow("binary noise") << 0.1 + 0.2 << QStringLiteral("0.3");
        QTest::newRow("whole") << 2.0 << QStringLiteral("2");
        QTest::newRow("negative") << -2.5 << QStringLiteral("-2.5");
    }
    void quantityDecimalText() {
        QFETCH(double, quantity);
        QTEST(::quantityDecimalText(quantity), "text");
    }

    void stockValueTerm_data() {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<qint64>("price");
        QTest::addColumn<double>("expected");
        QTest::newRow("0.29 x 100") << 0.29 << qint64(100) << 29.0;
        QTest::newRow("keeps a real fraction") << 2.46 << qint64(1001) << 2462.46;
        QTest::newRow("1.234 x 30000") << 1.234 << qint64(30000) << 37020.0;
        QTest::newRow("negative stock") << -0.29 << qint64(100) << -29.0;
    }
    void stockValueTerm() {
        QFETCH(double, quantity);
        QFETCH(qint64, price);
        QFETCH(double, expected);
        QCOMPARE(::stockValueTerm(quantity, price), expected);
    }

    // The shown value truncates toward zero; out of range is an answer of
    // its own, never a wrapped number.
    void stockValueWhole_data() {
        QTest::addColumn<StockValue>("value");
        QTest::addColumn<std::optional<qint64>>("expected");
        QTest::newRow("none") << StockValue() << std::optional<qint64>(0);
        QTest::newRow("truncates") << StockValue::ofTerm(2.46, 1001) << std::optional<qint64>(2462);
        QTest::newRow("negative truncates toward zero")
            << StockValue::ofTerm(-2.46, 1001) << std::optional<qint64>(-2462);
        // 9 x 10^17 is the bound itself and still counts as in range. The row "sum past the bound"
        // adds 1 to it and must get no answer.
        QTest::newRow("at the bound") << StockValue::ofTerm(9, 100'000'000'000'000'000)
                                      << std::optional<qint64>(qint64(largestStockValue));
        QTest::newRow("100,000 x 10^14") << StockValue::ofTerm(100000, 100000000000000) << std::optional<qint64>();
        QTest::newRow("debt beyond the bound")
            << StockValue::ofTerm(-100000, 100000000000000) << std::optional<qint64>();
        QTest::newRow("sum past the bound")
            << StockValue::ofTerm(9, 100'000'000'000'000'000) + StockValue::ofTerm(1, 1) << std::optional<qint64>();
        // The terms are 10^19 and -10^19, which would cancel to 0, yet the answer must stay empty.
        // The last row subtracts the same term that it added and must get 30 back. So a term out
        // of range has to be remembered in a way that only its own removal undoes; a plain flag or
        // a clamped sum would fail one of the two rows.
        QTest::newRow("a term past the bound, whatever else")
            << StockValue::ofTerm(100000, 100000000000000) + StockValue::ofTerm(-100000, 100000000000000)
            << std::optional<qint64>();
        // Decimal terms add up exactly: 0.7 + 0.2 + 0.1 is 1 (the floating
        // point sum is 0.9999999999999999, which truncates to 0).
        QTest::newRow("decimals add up exactly")
            << StockValue::ofTerm(0.7, 1) + StockValue::ofTerm(0.2, 1) + StockValue::ofTerm(0.1, 1)
            << std::optional<qint64>(1);
        // Taking a term back restores the value, even one out of range.
        QTest::newRow("out of range, then taken back")
            << StockValue::ofTerm(3, 10) + StockValue::ofTerm(100000, 100000000000000) -
                   StockValue::ofTerm(100000, 100000000000000)
            << std::optional<qint64>(30);
    }
    void stockValueWhole() {
        QFETCH(StockValue, value);
        QTEST(value.whole(), "expected");
        QCOMPARE(value.inRange(), value.whole().has_value());
    }

    // The same terms make the same value in any order, and a term out and
    // back in changes nothing: what a fresh sum gives, the ledger's steps give.
    void stockValueIsExact_data() {
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("second");
        QTest::addColumn<double>("third");
        QTest::addColumn<qint64>("price");
        QTest::newRow("tenths") << 0.7 << 0.2 << 0.1 << qint64(1);
        QTest::newRow("eight decimals") << 0.33333333 << 1.5 << -2.25 << qint64(30);
        // The terms are 10^17, 10^6 and 3.3 x 10^8, so a small one stands beside one near the
        // bound and must come through every order whole.
        QTest::newRow("large and small") << 1e9 << 0.01 << 3.3 << qint64(100'000'000);
    }
    void stockValueIsExact() {
        QFETCH(double, first);
        QFETCH(double, second);
        QFETCH(double, third);
        QFETCH(qint64, price);
        const StockValue a = StockValue::ofTerm(first, price);
        const StockValue b = StockValue::ofTerm(second, price);
        const StockValue c = StockValue::ofTerm(third, price);
        QCOMPARE(a + b + c, c + b + a);
        QCOMPARE(a + b + c - b, a + c);
        QCOMPARE((a + b + c).toDouble(), (c + a + b).toDouble());
    }
};

QTEST_GUILESS_MAIN(StockArithmeticTest)
#include "tst_stockarithmetic.moc"
