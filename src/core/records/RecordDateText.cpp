#include "core/records/RecordDateText.h"

#include "core/format/DateFormat.h"
#include "core/format/LocalClock.h"

namespace {

// Every instant from this one on has a Jalali year of zero or more, in any
// time zone (the year 700 is long after the Jalali year 0 began).
constexpr qint64 safelyJalali = -40'850'000'000'000;  // in the year 675

}  // namespace

RecordDateText RecordDateText::of(qint64 msecsSinceEpoch, Form form) {
    // An instant the date text cannot show fails now, as the text made at
    // once would.
    if (form == Form::jalaliDate && msecsSinceEpoch < safelyJalali)
        formatJalaliDate(localDateTime(msecsSinceEpoch));
    RecordDateText text;
    text.m_msecs = msecsSinceEpoch;
    text.m_held = form == Form::jalaliDate ? jalaliDate : time;
    return text;
}

QString RecordDateText::value() const {
    if (const QString *text = givenText())
        return *text;
    switch (m_held) {
    case jalaliDate:
        return formatJalaliDate(localDateTime(m_msecs));
    case time:
        return formatTime(localDateTime(m_msecs));
    default:
        return QString();
    }
}
