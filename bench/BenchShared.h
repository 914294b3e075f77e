#pragma once
// Pieces the benchmarks share: data shaped as the server makes it, and the
// means to time a list from a change to its first paint.

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace bench {

// Ids as the server makes them: 24 hexadecimal digits.
inline QString serverId(char kind, qint64 n) {
    return QStringLiteral("%1%2").arg(QLatin1Char(kind)).arg(n, 23, 16, QLatin1Char('0'));
}

// Party names are made of these.
inline const QStringList firstNames{QStringLiteral("سارا"), QStringLiteral("رضا"),  QStringLiteral("نیما"),
                                    QStringLiteral("آرش"),  QStringLiteral("مینا"), QStringLiteral("پرویز"),
                                    QStringLiteral("بهرام"), QStringLiteral("زهره"), QStringLiteral("علی"),
                                    QStringLiteral("Omid")};
inline const QStringList lastNames{QStringLiteral("احمدی"), QStringLiteral("کریمی"), QStringLiteral("مرادی"),
                                   QStringLiteral("رضایی"), QStringLiteral("تهرانی"), QStringLiteral("نوری")};

inline double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Runs what the event loop has queued (the controller's handler, the
// page's answer to its state, the view's delayed layout).
inline void settle() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Notes when a widget is painted.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget *widget) { widget->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

} // namespace bench
