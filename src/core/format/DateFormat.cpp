/*
 * Writes dates and times as Persian text in long and short forms. The functions that take a
 * QDateTime first move it to the local clock; those that take a QDate or QTime use it as given.
 * Padded numbers are built digit by digit, the others go through toPersianDigits().
 */
#include "core/format/DateFormat.h"

#include "core/format/JalaliDate.h"
#include "core/format/LocalClock.h"
#include "core/format/PersianDigits.h"

#include <stdexcept>

namespace {

// The ten Persian digits follow each other in Unicode, so adding 0 to 9 gives the matching digit.
constexpr char16_t persianZero = 0x06F0;

// Two Persian digits of a number from 0 to 99.
void appendTwoDigits(QString &text, int number) {
    // For 45 this appends the digit 4, then 5; for 7 it appends 0, then 7. A number above 99 would
    // run past the digit nine.
    text += QChar(char16_t(persianZero + number / 10));
    text += QChar(char16_t(persianZero + number % 10));
}

}  // namespace

QString formatJalaliDate(const QDateTime &dateTime) {
    // The clock comes before the date, since the move can shift a time near midnight to another
    // day, and with it the weekday.
    const QDate date = onLocalClock(dateTime).date();
    const JalaliDate jalali = JalaliDate::fromDate(date);
    if (jalali.year < 0)
        throw std::domain_error("date.year = " + std::to_string(jalali.year) + " < 0");
    const QString weekday = persianWeekdayName(date.dayOfWeek());
    const QString month = jalaliMonthName(jalali.month);
    QString text;
    // Room for the separators (4), a day of up to two digits and a four-digit year, with a little
    // to spare.
    text.reserve(weekday.size() + month.size() + 12);
    text += weekday;
    text += u", ";
    text += toPersianDigits(QString::number(jalali.day));
    text += u' ';
    text += month;
    text += u' ';
    text += toPersianDigits(QString::number(jalali.year));
    return text;
}

QString formatTime(const QDateTime &dateTime) {
    const QTime time = onLocalClock(dateTime).time();
    QString text;
    // Two digits, the three characters of " : " and two digits.
    text.reserve(7);
    appendTwoDigits(text, time.minute());
    text += u" : ";
    appendTwoDigits(text, time.hour());
    return text;
}

QString formatTimeUnpadded(const QTime &time) {
    return toPersianDigits(QString::number(time.minute()) + QStringLiteral(" : ") + QString::number(time.hour()));
}

QString formatShortJalaliDate(const QDate &date) {
    const JalaliDate jalali = JalaliDate::fromDate(date);
    // Checked first, because appendTwoDigits() needs a month and a day within 0 to 99.
    if (!jalali.isValid())
        return {};
    // The year is not padded; only the month and day have a fixed width.
    QString text = toPersianDigits(QString::number(jalali.year));
    text += u'/';
    appendTwoDigits(text, jalali.month);
    text += u'/';
    appendTwoDigits(text, jalali.day);
    return text;
}
