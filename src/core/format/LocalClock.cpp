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
