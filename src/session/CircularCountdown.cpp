/*
 * Counts down from a fixed duration and draws the rest as a ring with a number. The first show
 * stores the clock's reading; from then on a 50 ms timer only triggers repaints and the check for
 * the end. The time left is computed anew from the clock on each request, so late or lost ticks do
 * not make the countdown drift.
 */
#include "session/CircularCountdown.h"

#include "ui/AppTheme.h"
#include "core/format/PersianDigits.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int boxSize = 50;
constexpr int overhang = 10;  // half the stroke beyond the box's edge
constexpr double stroke = 20.0;
constexpr int tickMs = 50;
}  // namespace

// A negative duration becomes 0, and an empty clock is replaced by the steady one, so m_clock can
// be called without a check.
CircularCountdown::CircularCountdown(int durationMs, CountdownClock clock, QWidget *parent)
    : QWidget(parent), m_durationMs(std::max(0, durationMs)),
      m_clock(clock ? std::move(clock) : CountdownClock(&CircularCountdown::steadyMilliseconds)),
      m_timer(new QTimer(this)) {
    setFixedSize(sizeHint());
    m_timer->setInterval(tickMs);
    connect(m_timer, &QTimer::timeout, this, &CircularCountdown::tick);
}

qint64 CircularCountdown::steadyMilliseconds() {
    // Started by the first call and shared by all later ones, so only differences between two
    // readings mean anything.
    static QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return timer.elapsed();
}

QSize CircularCountdown::sizeHint() const {
    return {boxSize + 2 * overhang, boxSize + 2 * overhang};
}

// Started at 1000 with 90000 to run, a clock at 31500 leaves 59500, shown as 59 seconds. The clamp
// holds the result at 0 once the time is over.
int CircularCountdown::remainingMs() const {
    if (!m_started)
        return m_durationMs;
    const qint64 elapsed = m_clock() - m_startMs;
    return static_cast<int>(std::clamp<qint64>(m_durationMs - elapsed, 0, m_durationMs));
}

int CircularCountdown::secondsLeft() const {
    return remainingMs() / 1000;
}

void CircularCountdown::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!m_started)
        start();
}

void CircularCountdown::start() {
    m_started = true;
    m_startMs = m_clock();
    m_timer->start();
    // Ticks at once, so a duration of 0 finishes during the first show.
    tick();
}

void CircularCountdown::tick() {
    // Repaints before the check, so the last tick still draws the 0.
    update();
    if (m_finished || remainingMs() > 0)
        return;
    // Set before the signal, so a slot that asks isFinished() already gets true, and a further
    // tick cannot emit again.
    m_finished = true;
    m_timer->stop();
    Q_EMIT finished();
}

void CircularCountdown::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const double radius = boxSize / 2.0;

    painter.setPen(Qt::NoPen);
    painter.setBrush(argb(0xFF092A5A));
    painter.drawEllipse(centre, radius, radius);

    // The 20 wide stroke is centred on radius 25 and so covers 15 to 35, which is just the
    // widget's half width.
    const QRectF ring(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(argb(0xFF2A9D8F), stroke, Qt::SolidLine, Qt::RoundCap));
    painter.drawEllipse(ring);

    // The dark fill grows clockwise from the top as the time runs out. It
    // covers the spent share of the ring and no more (the rounded ends of a
    // stroke would show a dark oval at the top before any time is spent).
    const double spent = m_durationMs > 0 ? 1.0 - static_cast<double>(remainingMs()) / m_durationMs : 1.0;
    if (spent > 0) {
        // Negative angles run clockwise in Qt: with a quarter spent the sweep is -90, from the top
        // to three o'clock.
        const double sweep = -spent * 360.0;
        const double outer = radius + stroke / 2, inner = radius - stroke / 2;
        const QRectF outerRect(centre.x() - outer, centre.y() - outer, 2 * outer, 2 * outer);
        const QRectF innerRect(centre.x() - inner, centre.y() - inner, 2 * inner, 2 * inner);
        QPainterPath band;
        band.arcMoveTo(outerRect, 90);
        band.arcTo(outerRect, 90, sweep);
        // Returns along the inner edge in the opposite direction; arcTo adds the straight side
        // between the two arcs, and closing the path adds the other.
        band.arcTo(innerRect, 90 + sweep, -sweep);
        band.closeSubpath();
        painter.fillPath(band, argb(0xDD000000));
    }

    painter.setPen(Qt::white);
    painter.setFont(appTheme().fontOf(14, 700));
    // Persian digits, as the rest of the program shows numbers.
    painter.drawText(QRectF(rect()), Qt::AlignCenter, toPersianDigits(QString::number(secondsLeft())));
}
