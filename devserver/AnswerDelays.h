#pragma once

#include <QList>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QString>
#include <optional>

// How long the stand-in server holds each answer: the first route delay
// whose verb and path pattern match the request, else the seeded random
// delay when one is set, else the uniform delay.
class AnswerDelays {
public:
    // A delay that holds an answer until the server releases it.
    static constexpr int untilReleased = -1;

    // Answers to `verb` on a path matching `pathPattern` (a wildcard over the
    // path relative to "/ac/": "*" is any run of characters, so "book/*"
    // matches "book/ap" and "book/transactions") wait `milliseconds`, or
    // until released. A later rule for the same verb and pattern replaces
    // the earlier one; 0 answers at once.
    void addRoute(const QString &verb, const QString &pathPattern, int milliseconds);
    // Answers that no route names wait a random time in [minMs, maxMs], drawn
    // from a generator started at `seed`: the same seed and the same requests
    // give the same waits.
    void setRandom(quint32 seed, int minMs, int maxMs);
    void setUniform(int milliseconds) { m_uniformMs = milliseconds; }
    // Drops the route delays and the random delay; the uniform one stays.
    void clear();
    // Drops the route delays that hold answers until released.
    void dropHolds();

    // The wait for the next answer to `verb` `path` (untilReleased: held).
    int next(const QString &verb, const QString &path);

private:
    struct Route {
        QString verb;
        QString pattern;
        QRegularExpression path;
        int milliseconds = 0;
    };
    struct Random {
        QRandomGenerator generator;
        int minMs = 0;
        int maxMs = 0;
    };

    QList<Route> m_routes;
    std::optional<Random> m_random;
    int m_uniformMs = 0;
};
