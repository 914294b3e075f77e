/*
 * Pins down how Gregorian dates and times become Persian text, and how they convert to Jalali
 * year, month and day and back. Most checks come in pairs: a function ending in _data fills a
 * table, and Qt Test then runs the function of the same name once per row, with QFETCH reading the
 * columns by name. Texts are compared exactly, so spacing, separators and digit set are all part
 * of the contract. Dates cluster around the turn of the year, where leap years and month lengths
 * show.
 */
#include "core/format/DateFormat.h"
#include "core/format/JalaliDate.h"
#include "core/format/PersianDigits.h"

#include <QTest>
#include <stdexcept>

// Expected texts built with this helper are only as right as toPersianDigits itself. The short
// date rows spell their Persian digits out instead, and so do not lean on it.
static QString fa(const char *latin) {
    return toPersianDigits(QString::fromUtf8(latin));
}

class DateFormatTest : public QObject {
    Q_OBJECT

private slots:
    void jalaliDate_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expected");
        // New Year 1403, a Wednesday.
        QTest::newRow("2024-03-20") << QDate(2024, 3, 20)
                                    << QStringLiteral("چهار شنبه, ") + fa("1") + QStringLiteral(" فروردین ") + fa("1403");
        // One day before New Year: 1402 is a common year, so Esfand stops at 29 and both month and
        // year change overnight.
        QTest::newRow("2024-03-19, last day of 1402")
            << QDate(2024, 3, 19) << QStringLiteral("سه شنبه, ") + fa("29") + QStringLiteral(" اسفند ") + fa("1402");
        // 1403 is a leap year: it ends on the 30th of Esfand.
        QTest::newRow("2025-03-20, leap day") << QDate(2025, 3, 20)
                                              << QStringLiteral("پنج شنبه, ") + fa("30") + QStringLiteral(" اسفند ") + fa("1403");
        // The day after 30 Esfand 1403. If the leap day were missed, this date would come out as 2
        // Farvardin.
        QTest::newRow("2025-03-21, New Year 1404")
            << QDate(2025, 3, 21) << QStringLiteral("جمعه, ") + fa("1") + QStringLiteral(" فروردین ") + fa("1404");
        QTest::newRow("saturday opens the week")
            << QDate(2024, 3, 23) << QStringLiteral("شنبه, ") + fa("4") + QStringLiteral(" فروردین ") + fa("1403");
        QTest::newRow("sunday") << QDate(2024, 3, 24)
                                << QStringLiteral("یک شنبه, ") + fa("5") + QStringLiteral(" فروردین ") + fa("1403");
        // Farvardin has 31 days, so 1 Ordibehesht falls on 20 April and 22 April is the 3rd.
        QTest::newRow("monday, second month")
            << QDate(2024, 4, 22) << QStringLiteral("دو شنبه, ") + fa("3") + QStringLiteral(" اردیبهشت ") + fa("1403");
        // Six months of 31 days and three of 30 make 276 days; counted from 20 March 2024 they
        // lead to 21 December, the first day of month ten.
        QTest::newRow("month ten") << QDate(2024, 12, 21)
                                   << QStringLiteral("شنبه, ") + fa("1") + QStringLiteral(" دی ") + fa("1403");
    }
    // Formats the first and last minute of the same day and expects one text, so the time of day
    // must never move the date.
    void jalaliDate() {
        QFETCH(QDate, date);
        QFETCH(QString, expected);
        QCOMPARE(formatJalaliDate(QDateTime(date, QTime(23, 59))), expected);
        QCOMPARE(formatJalaliDate(QDateTime(date, QTime(0, 0))), expected);
    }

    // The Jalali era begins in 622, so the year 600 has no Jalali year to print. The macro passes
    // only if this exception type is thrown; returning an empty text would fail.
    void dateBeforeTheJalaliEraIsRefused() {
        QVERIFY_THROWS_EXCEPTION(std::domain_error, formatJalaliDate(QDateTime(QDate(600, 1, 1), QTime(12, 0))));
    }

    // The short form of the documents: padded month and day, Persian digits.
    void shortJalaliDate_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("new year") << QDate(2024, 3, 20) << QStringLiteral("۱۴۰۳/۰۱/۰۱");
        // 1 Dey 1403 is 21 December 2024, and 25 days later comes 15 January, hence 26. Month 10
        // shows that padding adds no zero to two digits.
        QTest::newRow("two digits") << QDate(2025, 1, 15) << QStringLiteral("۱۴۰۳/۱۰/۲۶");
        // An invalid date gives an empty text here and must not throw, unlike the long form's
        // answer to a date before the era.
        QTest::newRow("invalid") << QDate() << QString();
    }
    void shortJalaliDate() {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QCOMPARE(formatShortJalaliDate(date), text);
    }

    void time_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("expected");
        // The minutes come first in the string: 9:07 is stored as 07, then the hour 09, with a
        // space on both sides of the colon.
        QTest::newRow("09:07") << QTime(9, 7) << fa("07 : 09");
        QTest::newRow("14:05") << QTime(14, 5) << fa("05 : 14");
        QTest::newRow("midnight") << QTime(0, 0) << fa("00 : 00");
        // Seconds are cut, not rounded: 23:59:59 stays at minute 59 and does not roll over to
        // midnight.
        QTest::newRow("23:59:59") << QTime(23, 59, 59) << fa("59 : 23");
    }
    void time() {
        QFETCH(QTime, time);
        QFETCH(QString, expected);
        // The date is fixed because only the time may influence the text.
        QCOMPARE(formatTime(QDateTime(QDate(2024, 5, 1), time)), expected);
    }

    void jalaliRoundTrip_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::newRow("new year 1403") << QDate(2024, 3, 20) << 1403 << 1 << 1;
        QTest::newRow("leap day 1403") << QDate(2025, 3, 20) << 1403 << 12 << 30;
        QTest::newRow("new year 1404") << QDate(2025, 3, 21) << 1404 << 1 << 1;
        // Months one to six have 31 days, so this is the last 31st of the year; an error in the
        // switch to 30 day months would show here.
        QTest::newRow("last of month six") << QDate(2024, 9, 21) << 1403 << 6 << 31;
    }
    // Checks both directions against the same row, so two conversions that are wrong in matching
    // ways still fail on the written year, month and day.
    void jalaliRoundTrip() {
        QFETCH(QDate, date);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        const JalaliDate jalali{year, month, day};
        QCOMPARE(JalaliDate::fromDate(date), jalali);
        QCOMPARE(jalali.toDate(), date);
        QVERIFY(jalali.isValid());
    }

    void jalaliCalendarLimits() {
        QCOMPARE(JalaliDate::daysInMonth(1403, 1), 31);
        QCOMPARE(JalaliDate::daysInMonth(1403, 7), 30);
        QCOMPARE(JalaliDate::daysInMonth(1403, 12), 30);
        QCOMPARE(JalaliDate::daysInMonth(1404, 12), 29);
        // A month outside the year yields 0 days instead of an error, so no day can be valid in
        // it.
        QCOMPARE(JalaliDate::daysInMonth(1404, 13), 0);
        // No 30th of Esfand in a common year, no month 13.
        const JalaliDate noLeapDay{1404, 12, 30};
        const JalaliDate noSuchMonth{1404, 13, 1};
        QVERIFY(!noLeapDay.toDate().isValid());
        QVERIFY(!noLeapDay.isValid());
        QVERIFY(!noSuchMonth.toDate().isValid());
        // An invalid Gregorian date maps to the default JalaliDate, which callers can compare
        // against.
        QCOMPARE(JalaliDate::fromDate(QDate()), JalaliDate());
    }

    void today() {
        // Read around the call, so a midnight in between cannot fail it.
        const QDate before = QDate::currentDate();
        const JalaliDate today = JalaliDate::today();
        const QDate after = QDate::currentDate();
        QVERIFY(today.toDate() == before || today.toDate() == after);
    }

    void names() {
        QCOMPARE(jalaliMonthName(1), QStringLiteral("فروردین"));
        QCOMPARE(jalaliMonthName(12), QStringLiteral("اسفند"));
        // Month numbers start at 1; 0 gives an empty name rather than a neighbouring month's.
        QCOMPARE(jalaliMonthName(0), QString());
        // Qt numbers the days from Monday = 1, so Saturday is 6 and Friday 5, although the Persian
        // week opens on Saturday.
        QCOMPARE(persianWeekdayName(Qt::Saturday), QStringLiteral("شنبه"));
        QCOMPARE(persianWeekdayName(Qt::Friday), QStringLiteral("جمعه"));
    }
};

// Creates a main() with a QCoreApplication and no GUI. The .moc include below is needed because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(DateFormatTest)
#include "tst_dateformat.moc"
