/*
 * Writes a date-time as Persian text, a long Jalali date or a time of day. Both functions read the
 * date and time as the value holds them, without converting the time zone.
 */
#include "core/DateFormat.h"

#include "core/JalaliDate.h"
#include "core/PersianDigits.h"

#include <stdexcept>

QString formatJalaliDate(const QDateTime &dateTime) {
    const QDate date = dateTime.date();
    const JalaliDate jalali = JalaliDate::fromDate(date);
    if (jalali.year < 0)
        throw std::domain_error("date.year = " + std::to_string(jalali.year) + " < 0");
    return persianWeekdayName(date.dayOfWeek()) + QStringLiteral(", ") +
           toPersianDigits(QString::number(jalali.day)) + QLatin1Char(' ') +
           jalaliMonthName(jalali.month) + QLatin1Char(' ') +
           toPersianDigits(QString::number(jalali.year));
}

QString formatTime(const QDateTime &dateTime) {
    const QTime time = dateTime.time();
    // Minutes come first and both parts are padded to two digits: 09:05 becomes "05 : 09" before
    // its digits are replaced.
    const QString text = QStringLiteral("%1 : %2")
                             .arg(time.minute(), 2, 10, QLatin1Char('0'))
                             .arg(time.hour(), 2, 10, QLatin1Char('0'));
    return toPersianDigits(text);
}
