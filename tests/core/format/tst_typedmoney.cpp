// The one reader of typed money amounts and what a money field shows while
// typing.

#include "core/format/TypedMoney.h"
#include "core/records/MoneyUnits.h"

#include <QTest>

// Qt Test stores column values by meta type, so the enums used as columns need one. The macro has
// to stand at global scope, outside the class.
Q_DECLARE_METATYPE(BookCurrency)
Q_DECLARE_METATYPE(TypedMoneyStatus)
Q_DECLARE_METATYPE(ZeroAmount)

class TypedMoneyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Columns hold the text, the unit it is typed in, whether zero is accepted, and the three
    // fields of the result. For refused and empty texts both numbers must be 0, so no half read
    // value can leak out.
    void readsAmounts_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<BookCurrency>("unit");
        QTest::addColumn<ZeroAmount>("zero");
        QTest::addColumn<TypedMoneyStatus>("status");
        QTest::addColumn<qint64>("typedValue");
        QTest::addColumn<qint64>("rial");
        const auto rial = BookCurrency::rial;
        const auto toman = BookCurrency::toman;
        const auto refused = ZeroAmount::refused;
        const auto ok = TypedMoneyStatus::amount;
        const auto empty = TypedMoneyStatus::empty;
        const auto bad = TypedMoneyStatus::invalid;
        // The rows are built from the constants, so they follow if the limit changes; the digit
        // counts tested further below are fixed and would have to be adapted.
        const QString bound = QString::number(largestAmountRial);        // 16 digits
        const QString tomanBound = QString::number(largestAmountToman);  // 15 digits

        QTest::newRow("latin") << "25000" << rial << refused << ok << qint64(25000) << qint64(25000);
        QTest::newRow("persian grouped") << "۳,۰۰۰,۰۰۰" << rial << refused << ok << qint64(3000000) << qint64(3000000);
        // The Arabic thousands separator counts as a separator just like the comma, and the digits
        // on both sides join to 3000.
        QTest::newRow("arabic separator") << "۳٬۰۰۰" << rial << refused << ok << qint64(3000) << qint64(3000);
        QTest::newRow("arabic-indic digits") << "٣٤٥" << rial << refused << ok << qint64(345) << qint64(345);
        QTest::newRow("mixed digits") << "۱2٣" << rial << refused << ok << qint64(123) << qint64(123);
        // Spaces and tabs are ignored only at the ends; the row with an inner space is refused.
        QTest::newRow("spaces around") << "  ۴۲\t" << rial << refused << ok << qint64(42) << qint64(42);
        // typed keeps the number as written, 25000, while rial holds it times ten, 250000.
        QTest::newRow("toman is ten rial") << "۲۵,۰۰۰" << toman << refused << ok << qint64(25000) << qint64(250000);

        // A fraction is refused, never read without its point.
        QTest::newRow("point") << "3000000.5" << rial << refused << bad << qint64(0) << qint64(0);
        // The Persian decimal sign is a different character from the Arabic thousands separator.
        // Mixing them up would read 3000000٫5 as 30000005, ten times too much.
        QTest::newRow("persian point") << "۳۰۰۰۰۰۰٫۵" << rial << refused << bad << qint64(0) << qint64(0);
        QTest::newRow("point at end") << "۱۲." << toman << refused << bad << qint64(0) << qint64(0);
        QTest::newRow("point at start") << ".5" << rial << refused << bad << qint64(0) << qint64(0);
        // Signs are refused outright instead of being skipped, so -500 cannot turn into 500.
        QTest::newRow("minus") << "-500" << rial << refused << bad << qint64(0) << qint64(0);
        QTest::newRow("plus") << "+500" << rial << refused << bad << qint64(0) << qint64(0);
        QTest::newRow("inner space") << "1 000" << rial << refused << bad << qint64(0) << qint64(0);
        QTest::newRow("letters") << "12abc" << rial << refused << bad << qint64(0) << qint64(0);
        QTest::newRow("exponent") << "1e5" << rial << refused << bad << qint64(0) << qint64(0);
        // A separator must stand between digits: alone, in front, or doubled, it makes the text
        // invalid.
        QTest::newRow("separator alone") << "," << rial << refused << bad << qint64(0) << qint64(0);
        QTest::newRow("leading separator") << ",12" << rial << refused << bad << qint64(0) << qint64(0);
        QTest::newRow("doubled separator") << "1,,000" << rial << refused << bad << qint64(0) << qint64(0);

        QTest::newRow("zero refused") << "۰" << rial << refused << bad << qint64(0) << qint64(0);
        // Zero is judged by value, not by spelling: several zeros with a separator are refused
        // like a single one.
        QTest::newRow("zeros refused") << "0,000" << toman << refused << bad << qint64(0) << qint64(0);
        // The same text as a refused zero becomes an amount once the caller allows it, and the
        // status is then the only sign that something was typed.
        QTest::newRow("zero allowed") << "0" << rial << ZeroAmount::allowed << ok << qint64(0) << qint64(0);

        // Nothing typed is its own status, not an invalid amount, so a form can ask for input
        // instead of reporting an error.
        QTest::newRow("empty") << "" << rial << refused << empty << qint64(0) << qint64(0);
        QTest::newRow("spaces only") << "   " << toman << refused << empty << qint64(0) << qint64(0);

        // The bounds: exactly the largest amount, and one more.
        QTest::newRow("rial bound") << bound << rial << refused << ok << largestAmountRial << largestAmountRial;
        // Adding one cannot overflow here: the bound has 16 digits, while qint64 reaches 19.
        QTest::newRow("rial bound + 1") << QString::number(largestAmountRial + 1) << rial << refused << bad << qint64(0)
                                        << qint64(0);
        // The largest toman amount times ten gives exactly the largest rial amount, so both units
        // end at the same value.
        QTest::newRow("toman bound is the rial bound") << tomanBound << toman << refused << ok << largestAmountToman
                                                        << largestAmountRial;
        QTest::newRow("toman bound + 1") << QString::number(largestAmountToman + 1) << toman << refused << bad
                                         << qint64(0) << qint64(0);
        // The same digits that are fine in rial are refused in toman, since they would stand for
        // ten times the limit.
        QTest::newRow("rial bound typed in toman") << bound << toman << refused << bad << qint64(0) << qint64(0);
        // Longer than a qint64 can hold. It has to be refused before or during conversion, not
        // wrapped into some smaller number.
        QTest::newRow("beyond qint64") << "99999999999999999999999" << rial << refused << bad << qint64(0) << qint64(0);
        // The limit applies to the value, not to the length: these zeros exceed the digit cap, yet
        // the amount is 1.
        QTest::newRow("leading zeros") << "000000000000000000000001" << rial << refused << ok << qint64(1) << qint64(1);
    }
    void readsAmounts() {
        QFETCH(QString, typed);
        QFETCH(BookCurrency, unit);
        QFETCH(ZeroAmount, zero);
        QFETCH(TypedMoneyStatus, status);
        QFETCH(qint64, typedValue);
        QFETCH(qint64, rial);
        const TypedMoney read = readTypedMoney(typed, unit, zero);
        QCOMPARE(read.status, status);
        QCOMPARE(read.typed, typedValue);
        QCOMPARE(read.rial, rial);
    }

    // The forms' texts, byte for byte.
    void messages() {
        QCOMPARE(typedMoneyMessage(TypedMoneyStatus::empty), QStringLiteral("مبلغ را وارد کنید"));
        QCOMPARE(typedMoneyMessage(TypedMoneyStatus::invalid), QStringLiteral("مبلغ معتبر نیست"));
        // A readable amount has no message, so an empty text means there is nothing to complain
        // about.
        QVERIFY(typedMoneyMessage(TypedMoneyStatus::amount).isEmpty());
    }

    // The caps equal the lengths of the two largest amounts. A smaller cap would keep the user
    // from typing an amount that readTypedMoney accepts; a larger one would admit digits that
    // cannot fit without leading zeros.
    void digitCapIsTheBoundsLength() {
        QCOMPARE(moneyDigitCap(BookCurrency::rial), 16);
        QCOMPARE(moneyDigitCap(BookCurrency::toman), 15);
    }

    // What the field shows is no verdict on the text: characters the reader refuses stay visible,
    // so the user sees why an amount is invalid.
    void fieldText_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("grouped persian") << "1234567" << "۱,۲۳۴,۵۶۷";
        // A digit typed at the end shifts the groups: ۱,۲۳۴ followed by ۵ is regrouped as ۱۲,۳۴۵.
        QTest::newRow("regrouped") << "۱,۲۳۴۵" << "۱۲,۳۴۵";
        // Arabic separators are dropped like commas, and the new groups are written with commas
        // only.
        QTest::newRow("arabic separator") << "۱٬۲۳۴٬۵" << "۱۲,۳۴۵";
        QTest::newRow("point kept") << "3000000.5" << "۳,۰۰۰,۰۰۰.۵";
        // The Persian decimal sign stays as typed; only the digits before it are grouped.
        QTest::newRow("persian point kept") << "۱۲۳۴٫۵" << "۱,۲۳۴٫۵";
        QTest::newRow("second point kept") << "1.2.3" << "۱.۲.۳";
        // With a sign or letter in front of or among the digits, the digits are still converted
        // but no commas are added.
        QTest::newRow("sign kept") << "-5000" << "-۵۰۰۰";
        QTest::newRow("letter kept") << "12a3456" << "۱۲a۳۴۵۶";
        QTest::newRow("empty") << "" << "";
    }
    void fieldText() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(formatTypedMoney(typed), shown);
    }
};

// Runs without creating an application object, so a test added here cannot rely on one, for
// example for an event loop.
QTEST_APPLESS_MAIN(TypedMoneyTest)
#include "tst_typedmoney.moc"
