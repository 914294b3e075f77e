/*
 * Picks the delay for an answer: the first added route matching verb and path wins, then a seeded
 * random range, then the uniform delay.
 */
#include "AnswerDelays.h"

#include <algorithm>

void AnswerDelays::addRoute(const QString &verb, const QString &pathPattern, int milliseconds) {
    // Adding a pair again moves it to the end, behind other routes that overlap it.
    m_routes.removeIf([&](const Route &route) { return route.verb == verb && route.pattern == pathPattern; });
    // Every character stands for itself but "*", which stands for any run.
    QStringList parts = pathPattern.split(QLatin1Char('*'));
    for (QString &part : parts)
        part = QRegularExpression::escape(part);
    const QRegularExpression path(QRegularExpression::anchoredPattern(parts.join(QStringLiteral(".*"))));
    m_routes.append({verb, pathPattern, path, milliseconds});
}

void AnswerDelays::setRandom(quint32 seed, int minMs, int maxMs) {
    // Reversed bounds are swapped and negative ones raised to 0: 50 and -10 give 0 to 50.
    m_random = Random{QRandomGenerator(seed), std::max(0, std::min(minMs, maxMs)), std::max(0, std::max(minMs, maxMs))};
}

void AnswerDelays::clear() {
    // The uniform delay stays as set.
    m_routes.clear();
    m_random.reset();
}

void AnswerDelays::dropHolds() {
    m_routes.removeIf([](const Route &route) { return route.milliseconds == untilReleased; });
}

int AnswerDelays::next(const QString &verb, const QString &path) {
    for (const Route &route : std::as_const(m_routes))
        if (route.verb == verb && route.path.match(path).hasMatch())
            return route.milliseconds;
    // The upper bound is exclusive, hence the + 1.
    if (m_random)
        return int(m_random->generator.bounded(m_random->minMs, m_random->maxMs + 1));
    return m_uniformMs;
}
