/*
 * Covers the conversion between Latin and Persian digits and the grouping of numbers, money
 * amounts and card numbers. The text functions group whatever digits they are given and keep their
 * script, while the functions that take a qint64 produce Persian digits with Latin commas and an
 * ASCII minus. The rows concentrate on group boundaries, signs, existing separators and the ends
 * of the qint64 range. Several tests share their name with the function they check, which is why
 * those calls start with ::.
 */
#include "core/format/NumberFormat.h"
#include "core/format/PersianDigits.h"

#include <QTest>
#include <limits>

// Persian digits ۰ to ۹ written out, so the rows below read unambiguously.
static QString fa(const char *latin) {
    // Only digits change, so commas and the minus sign in an expected text stay ASCII, just as
    // they are typed in the rows.
    return toPersianDigits(QString::fromUtf8(latin));
}

class NumberFormatTest : public QObject {
    Q_OBJECT

private slots:
    void digitConversion_data() {
        QTest::addColumn<QString>("latin");
        QTest::addColumn<QString>("persian");
        QTest::newRow("all digits") << QStringLiteral("0123456789") << QStringLiteral("۰۱۲۳۴۵۶۷۸۹");
        // The comma, point, hyphen and both Latin and Arabic script letters must come through
        // untouched.
        QTest::newRow("other characters kept") << QStringLiteral("a-1,2.3 ب") << QStringLiteral("a-۱,۲.۳ ب");
        QTest::newRow("empty") << QString() << QString();
    }
    // Runs the row in both directions. This works only while the latin column holds no Persian
    // digits, since those would come back as Latin ones.
    void digitConversion() {
        QFETCH(QString, latin);
        QFETCH(QString, persian);
        QCOMPARE(toPersianDigits(latin), persian);
        QCOMPARE(toLatinDigits(persian), latin);
    }

    void latinDigitsFromArabicIndic() {
        // Arabic-Indic digits have code points of their own, separate from the Persian ones, even
        // where the shapes look alike. Both sets must map to the same ten Latin digits.
        QCOMPARE(toLatinDigits(QStringLiteral("٠١٢٣٤٥٦٧٨٩")), QStringLiteral("0123456789"));
        // A mixed text, as typed on a keyboard that gives either kind.
        QCOMPARE(toLatinDigits(QStringLiteral("۱٢,3۴")), QStringLiteral("12,34"));
        // Characters right next to the digit ranges stay as they are.
        QCOMPARE(toLatinDigits(QStringLiteral("\u06EF\u06FA\u065F\u066A")),
                 QStringLiteral("\u06EF\u06FA\u065F\u066A"));
    }

    void groupThousands_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fraction kept") << "1234567.89" << "1,234,567.89";
        QTest::newRow("existing commas") << "1,234" << "1,234";
        // Old commas are removed before grouping starts from the right: 12,34,567 is read as
        // 1234567 and becomes 1,234,567.
        QTest::newRow("misplaced commas") << "12,34,567" << "1,234,567";
        QTest::newRow("three digits") << "123" << "123";
        QTest::newRow("four digits") << "1234" << "1,234";
        // A length that is a multiple of three is where a stray leading comma would appear.
        QTest::newRow("six digits") << "123456" << "123,456";
        QTest::newRow("seven digits") << "1234567" << "1,234,567";
        QTest::newRow("empty") << "" << "";
        // The point survives with nothing behind it, so a text that is still being typed does not
        // lose it.
        QTest::newRow("trailing dot") << "1234." << "1,234.";
        // Only the parts before and after the first point are kept: 1234 is grouped, 5 stays, and
        // .6 is gone.
        QTest::newRow("third piece dropped") << "1234.5.6" << "1,234.5";
        // Digits are grouped in the script they came in, and the comma added between them is the
        // Latin one.
        QTest::newRow("persian digits") << "۱۲۳۴۵۶۷" << "۱,۲۳۴,۵۶۷";
    }
    void groupThousands() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(::groupThousands(input), expected);
    }

    void formatAmount_data() {
        QTest::addColumn<BookCurrency>("currency");
        QTest::addColumn<qint64>("rial");
        QTest::addColumn<QString>("expected");
        // One toman is ten rial: 15 / 10 gives 1, and the remaining 5 rial are not shown.
        QTest::newRow("toman drops the last digit") << BookCurrency::toman << qint64(15) << fa("1");
        QTest::newRow("rial as it is") << BookCurrency::rial << qint64(15) << fa("15");
        QTest::newRow("toman grouped") << BookCurrency::toman << qint64(1200000) << fa("120,000");
        QTest::newRow("rial grouped") << BookCurrency::rial << qint64(1200000) << fa("1,200,000");
        QTest::newRow("zero") << BookCurrency::rial << qint64(0) << fa("0");
        // Less than one toman shows as 0, although the stored amount is not zero.
        QTest::newRow("toman under ten") << BookCurrency::toman << qint64(9) << fa("0");
        // -15 / 10 gives -1, as C++ integer division does; rounding down would give -2.
        QTest::newRow("negative toman truncates toward zero") << BookCurrency::toman << qint64(-15) << fa("-1");
        // Counting the sign as a digit would make this four characters and put a comma right after
        // the minus.
        QTest::newRow("negative three digits, no comma after the sign")
            << BookCurrency::rial << qint64(-500) << fa("-500");
        QTest::newRow("negative grouped") << BookCurrency::rial << qint64(-1234) << fa("-1,234");
        QTest::newRow("negative toman grouped") << BookCurrency::toman << qint64(-1234560) << fa("-123,456");
        // Larger than a 32 bit integer can hold, so a narrowing step along the way would show.
        QTest::newRow("three billion rial") << BookCurrency::rial << qint64(3000000000) << fa("3,000,000,000");
        QTest::newRow("largest") << BookCurrency::rial << std::numeric_limits<qint64>::max()
                                 << fa("9,223,372,036,854,775,807");
    }
    void formatAmount() {
        QFETCH(BookCurrency, currency);
        QFETCH(qint64, rial);
        QFETCH(QString, expected);
        QCOMPARE(::formatAmount(currency, rial), expected);
    }

    void formatNumber_data() {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << qint64(0) << fa("0");
        QTest::newRow("999") << qint64(999) << fa("999");
        QTest::newRow("1000") << qint64(1000) << fa("1,000");
        QTest::newRow("-5") << qint64(-5) << fa("-5");
        QTest::newRow("-500") << qint64(-500) << fa("-500");
        QTest::newRow("-999") << qint64(-999) << fa("-999");
        QTest::newRow("-1234") << qint64(-1234) << fa("-1,234");
        QTest::newRow("1234567") << qint64(1234567) << fa("1,234,567");
        // The size of this number is one more than the largest qint64, so it cannot be negated to
        // strip its sign: that would overflow.
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min()
                                  << fa("-9,223,372,036,854,775,808");
    }
    void formatNumber() {
        QFETCH(qint64, number);
        QFETCH(QString, expected);
        // Called through :: because this test function hides the free function of the same name.
        QCOMPARE(::formatNumber(number), expected);
        // The minus sign is the ASCII hyphen-minus.
        if (number < 0)
            QCOMPARE(::formatNumber(number).at(0), QChar(u'-'));
    }

    void formatCardNumber_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("sixteen digits") << "6037991234567890" << "6037-9912-3456-7890";
        // Groups of four are counted from the right, so the short group comes first: 15 digits
        // give 3, 4, 4 and 4.
        QTest::newRow("fifteen digits") << "603799123456789" << "603-7991-2345-6789";
        QTest::newRow("four digits") << "1234" << "1234";
        QTest::newRow("five digits") << "12345" << "1-2345";
        // Formatting an already formatted number changes nothing, so the function can be applied
        // again to its own result.
        QTest::newRow("dashes regrouped") << "6037-9912-3456-7890" << "6037-9912-3456-7890";
        // The text is cut at the point, leaving eight digits in two groups of four.
        QTest::newRow("after a dot dropped") << "12345678.99" << "1234-5678";
        QTest::newRow("persian digits kept") << "۱۲۳۴۵" << "۱-۲۳۴۵";
        QTest::newRow("empty") << "" << "";
    }
    void formatCardNumber() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(::formatCardNumber(input), expected);
    }
};

QTEST_GUILESS_MAIN(NumberFormatTest)
#include "tst_numberformat.moc"
