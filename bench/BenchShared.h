#pragma once
// Pieces the benchmarks share: data shaped as the server makes it, and the
// means to time a list from a change to its first paint.

#include "BenchRuns.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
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

// One keystroke: the search field's text changes, and the event loop runs
// until the list has been painted once (offscreen, the rows in sight), as
// the next frame shows it. Alternates between the texts, so every run
// changes the list; `afterEach` sees each run's list. The times from the
// text set to the list painted, in ms.
inline std::vector<double> keystrokes(QLineEdit *field, QAbstractScrollArea *list, const QStringList &texts,
                                      int runs = bench::runs(21), const std::function<void(int run)> &afterEach = {}) {
    std::vector<double> times;
    std::vector<double> typed;
    PaintWatch watch(list->viewport());
    for (int run = 0; run < runs; ++run) {
        settle();
        watch.painted = false;
        QElapsedTimer timer;
        timer.start();
        field->setText(texts[run % texts.size()]);
        typed.push_back(timer.nsecsElapsed() / 1e6);
        while (!watch.painted && timer.elapsed() < 5000)
            QApplication::processEvents();
        times.push_back(timer.nsecsElapsed() / 1e6);
        if (!watch.painted)
            std::abort();
        if (afterEach)
            afterEach(run);
    }
    std::printf("  (medians: text set %.2f ms, list painted %.2f ms)\n", median(typed), median(times));
    return times;
}

} // namespace bench
