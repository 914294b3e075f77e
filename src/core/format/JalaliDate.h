#pragma once

#include <QCalendar>
#include <QDate>
#include <QString>

// A day of the Jalali (Persian solar) calendar, for the date pickers and the
// date texts. Months run 1 to 12.
struct JalaliDate {
    int year = 0;
    int month = 0;
    int day = 0;

    // The Jalali calendar of the platform.
    static const QCalendar &calendar();

    // Today on this machine's clock, in local time.
    static JalaliDate today();
    // The Jalali day of a Gregorian date; all zero for an invalid date.
    static JalaliDate fromDate(QDate date);
    // The Gregorian date of this Jalali day; invalid when there is no such day.
    QDate toDate() const;
    bool isValid() const;

    // Number of days of a Jalali month (29 to 31); 0 for a month out of range.
    static int daysInMonth(int year, int month);

    friend bool operator==(const JalaliDate &, const JalaliDate &) = default;
};

// Persian name of a Jalali month, 1 (فروردین) to 12 (اسفند); empty out of range.
QString jalaliMonthName(int month);
// Persian name of a weekday, by Qt's numbering (1 Monday ... 7 Sunday).
QString persianWeekdayName(int dayOfWeek);
