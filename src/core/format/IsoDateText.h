#pragma once

#include <QDateTime>
#include <QString>

// A local date-time as the server expects it in requests: ISO 8601 with
// milliseconds and no zone designator ("2024-05-01T14:30:00.000").
QString localIsoText(const QDateTime &dateTime);
