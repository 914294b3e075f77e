#pragma once

#include <QDateTime>
#include <QString>

// The long Jalali date of a date-time read on the local clock
// (onLocalClock()): weekday, ", ", day, month name and year, the numbers in
// Persian digits without padding ("چهار شنبه, ۱ فروردین ۱۴۰۳"). Throws
// std::domain_error for a date whose Jalali year is below zero.
QString formatJalaliDate(const QDateTime &dateTime);

// The minutes, " : ", then the hours of a date-time read on the local clock,
// each two Persian digits. Right to left this reads as hours on the left,
// minutes on the right.
QString formatTime(const QDateTime &dateTime);

// The same without padding: minutes, " : ", hours, in Persian digits
// ("۵ : ۹" for 09:05).
QString formatTimeUnpadded(const QTime &time);

// The short Jalali date of a day: year, "/", two-digit month, "/", two-digit
// day, all in Persian digits ("۱۴۰۳/۰۱/۰۱"). Empty for an invalid date.
QString formatShortJalaliDate(const QDate &date);
