/*
 * Converts between QDate and Jalali year, month and day, and gives the Persian names of months and
 * weekdays. The conversions and validity checks go through the one QCalendar held by calendar().
 * Dates that do not exist travel as all-zero parts or an invalid QDate. The name lookups check
 * their range first, then index fixed arrays.
 */
#include "core/format/JalaliDate.h"

#include <QDateTime>
#include <array>

namespace {

const std::array<QString, 12> &monthNames() {
    static const std::array<QString, 12> names = {
        QStringLiteral("فروردین"), QStringLiteral("اردیبهشت"), QStringLiteral("خرداد"),
        QStringLiteral("تیر"),     QStringLiteral("مرداد"),    QStringLiteral("شهریور"),
        QStringLiteral("مهر"),     QStringLiteral("آبان"),     QStringLiteral("آذر"),
        QStringLiteral("دی"),      QStringLiteral("بهمن"),     QStringLiteral("اسفند"),
    };
    return names;
}

// From Saturday to Friday, the order of the Persian week.
const std::array<QString, 7> &weekdayNames() {
    static const std::array<QString, 7> names = {
        QStringLiteral("شنبه"),      QStringLiteral("یک شنبه"),  QStringLiteral("دو شنبه"),
        QStringLiteral("سه شنبه"),   QStringLiteral("چهار شنبه"), QStringLiteral("پنج شنبه"),
        QStringLiteral("جمعه"),
    };
    return names;
}

}  // namespace

// Built on the first call and then shared by reference, so a conversion does not construct a
// calendar.
const QCalendar &JalaliDate::calendar() {
    static const QCalendar jalali(QCalendar::System::Jalali);
    return jalali;
}

JalaliDate JalaliDate::today() {
    return fromDate(QDate::currentDate());
}

JalaliDate JalaliDate::fromDate(QDate date) {
    const QCalendar::YearMonthDay parts = calendar().partsFromDate(date);
    // An invalid date has no parts; the zero defaults returned here fail isValid(), since no month
    // has a day 0.
    if (!parts.isValid())
        return {};
    return {parts.year, parts.month, parts.day};
}

QDate JalaliDate::toDate() const {
    return calendar().dateFromParts(year, month, day);
}

bool JalaliDate::isValid() const {
    return calendar().isDateValid(year, month, day);
}

int JalaliDate::daysInMonth(int year, int month) {
    if (month < 1 || month > 12)
        return 0;
    // Qt takes the month before the year here, the reverse of this method's own parameters.
    return calendar().daysInMonth(month, year);
}

QString jalaliMonthName(int month) {
    // The array index is unchecked, and month 0 would wrap to a huge size_t.
    if (month < 1 || month > 12)
        return {};
    return monthNames()[size_t(month - 1)];
}

// Adding 1 modulo 7 turns Qt's number into an index from Saturday: Saturday 6 gives 0, Sunday 7
// gives 1, Monday 1 gives 2 and Friday 5 gives 6.
QString persianWeekdayName(int dayOfWeek) {
    if (dayOfWeek < 1 || dayOfWeek > 7)
        return {};
    // Qt counts Monday as 1 and Sunday as 7; Saturday (6) opens the Persian week.
    return weekdayNames()[size_t((dayOfWeek + 1) % 7)];
}
