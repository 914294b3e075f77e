/*
 * Moves an instant to local time before its date and time are read, so both halves agree.
 */
#include "core/format/IsoDateText.h"

QString localIsoText(const QDateTime &dateTime) {
    const QDateTime local = dateTime.toLocalTime();
    return local.date().toString(Qt::ISODate) + QLatin1Char('T') + local.time().toString(QStringLiteral("HH:mm:ss.zzz"));
}
