#include "core/format/LocalClock.h"

// Looked up once: Qt's LocalTime asks the C library to re-check the zone
// file at every conversion; the zone's own rules give the same wall clock.
const QTimeZone &localZone() {
    static const QTimeZone zone = QTimeZone::systemTimeZone();
    return zone;
}

QDateTime localDateTime(qint64 msecsSinceEpoch) {
    const QTimeZone &zone = localZone();
    return zone.isValid() ? QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, zone)
                          : QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch);
}

QDateTime onLocalClock(const QDateTime &dateTime) {
    if (!dateTime.isValid())
        return dateTime;
    switch (dateTime.timeSpec()) {
    case Qt::LocalTime:
    case Qt::TimeZone:
        return dateTime;
    case Qt::UTC:
    case Qt::OffsetFromUTC:
        break;
    }
    return localDateTime(dateTime.toMSecsSinceEpoch());
}

QDateTime wallClockInstant(QDate date, QTime time, const QTimeZone &zone) {
    if (!date.isValid() || !time.isValid())
        return {};
    const QDateTime read = zone.isValid() ? QDateTime(date, time, zone) : QDateTime(date, time);
    if (read.isValid())
        return read;
    // In a gap: the reading is later than the transition's wall clock on the
    // offset before it, so that offset places it at or after the transition,
    // and the last transition before that instant is the gap's end.
    const qint64 wall = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
    const QTimeZone sameZone = zone.isValid() ? zone : QTimeZone::systemTimeZone();
    if (!sameZone.isValid())
        return {};
    const qint64 dayBefore = wall - 86'400'000;
    const int offsetBefore = sameZone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(dayBefore, Qt::UTC));
    const QDateTime probe = QDateTime::fromMSecsSinceEpoch(wall - qint64(offsetBefore) * 1000 + 1, Qt::UTC);
    const QTimeZone::OffsetData transition = sameZone.previousTransition(probe);
    if (!transition.atUtc.isValid() || transition.atUtc.toMSecsSinceEpoch() < dayBefore - 86'400'000)
        return {};
    return zone.isValid() ? transition.atUtc.toTimeZone(zone) : transition.atUtc.toLocalTime();
}
