#pragma once

// The seeds a seeded test runs: all of first..last, or those the
// environment variable NIVARO_SEEDS names within them, as a list of seeds
// and ranges ("11-20", "3", "1-5,9"). CTest runs one program as several
// entries, each with its own range, so they run in parallel.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>

inline QList<quint32> chosenSeeds(quint32 first, quint32 last) {
    const QString chosen = QString::fromLocal8Bit(qgetenv("NIVARO_SEEDS")).trimmed();
    QList<quint32> seeds;
    if (chosen.isEmpty()) {
        for (quint32 seed = first; seed <= last; ++seed)
            seeds << seed;
        return seeds;
    }
    for (const QString &part : chosen.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList ends = part.trimmed().split(QLatin1Char('-'));
        bool fromOk = false;
        bool toOk = ends.size() == 1;
        const quint32 from = ends.value(0).toUInt(&fromOk);
        const quint32 to = ends.size() == 2 ? ends.value(1).toUInt(&toOk) : from;
        if (!fromOk || !toOk || ends.size() > 2)
            qFatal("NIVARO_SEEDS: \"%s\" is not a seed or a range of seeds", qPrintable(part));
        for (quint32 seed = std::max(from, first); seed <= std::min(to, last); ++seed)
            if (!seeds.contains(seed))
                seeds << seed;
    }
    if (seeds.isEmpty())
        qFatal("NIVARO_SEEDS: \"%s\" names no seed in %u-%u", qPrintable(chosen), first, last);
    return seeds;
}
