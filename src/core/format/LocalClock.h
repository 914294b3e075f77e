#pragma once

#include <QDateTime>
#include <QTimeZone>

// Records keep their dates as instants in UTC (Qt::UTC: no zone lookup to
// make or compare one); what shows or edits a date reads it on the local
// clock through these.

// The machine's time zone, read once.
const QTimeZone &localZone();

// The instant (milliseconds since the epoch) as a date-time in the machine's
// time zone (Qt::TimeZone; Qt::LocalTime when the zone is unknown): its
// date() and time() read the local clock, and a copy edited with setDate()
// or setTime() stays in that zone.
QDateTime localDateTime(qint64 msecsSinceEpoch);

// The date-time on the local clock: one in UTC or at a fixed offset is
// converted with localDateTime(); one already local (Qt::LocalTime or
// Qt::TimeZone) or invalid is returned as it is.
QDateTime onLocalClock(const QDateTime &dateTime);

// The instant a wall clock reading names in `zone` (a zone that is not
// valid: the machine's local time). A reading in an hour the clocks skipped
// names the first valid instant after the gap (where the clocks jumped
// to); invalid only for an invalid date or time.
QDateTime wallClockInstant(QDate date, QTime time, const QTimeZone &zone);
