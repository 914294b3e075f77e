/*
 * Renames an unusable file or folder to a free, time-stamped name beside it.
 */
#include "core/storage/SetAside.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

QString setAside(const QString &path) {
    const QFileInfo info(path);
    // exists() follows links, so a link whose target is gone needs the second test.
    if (!info.exists() && !info.isSymLink())
        return {};
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + QStringLiteral(".unreadable-") + stamp;
    // A second move within the same second gets the ending "-2".
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = path + QStringLiteral(".unreadable-") + stamp + QLatin1Char('-') + QString::number(n);
    return QDir().rename(path, target) ? target : QString();
}
