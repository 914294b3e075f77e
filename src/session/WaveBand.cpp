/*
 * Paints sine-edged shapes whose position follows from the time since construction, not from a
 * frame count. The timer merely asks for repaints while the widget is shown; the clock runs on
 * when it is hidden, so late or skipped frames do not slow the waves.
 */
#include "session/WaveBand.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>
#include <numbers>

namespace {
constexpr int frameMs = 33;
constexpr double stepPx = 3.0;
}  // namespace

WaveBand::WaveBand(std::vector<Wave> waves, const QColor &background, QWidget *parent)
    : QWidget(parent), m_waves(std::move(waves)), m_background(background), m_timer(new QTimer(this)) {
    // Qt no longer clears the background, so paintEvent() must fill the whole area first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_timer->setInterval(frameMs);
    connect(m_timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    m_clock.start();
}

bool WaveBand::isRunning() const {
    return m_timer->isActive();
}

double WaveBand::waveY(const Wave &wave, double x, qint64 elapsedMs) const {
    const double w = std::max(1, width());
    // The share of the period gone by: 5000 ms at a period of 4000 gives 0.25. Its wrap to 0 is a
    // full turn of the sine, so nothing jumps. A period of 0 stands still.
    const double roll = wave.periodMs > 0 ? static_cast<double>(elapsedMs % wave.periodMs) / wave.periodMs : 0.0;
    const double angle = 2 * std::numbers::pi * (m_frequency * x / w + roll) + m_phase;
    return height() * wave.heightFactor + m_amplitude * std::sin(angle);
}

void WaveBand::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    m_timer->start();
}

void WaveBand::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    m_timer->stop();
}

void WaveBand::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qint64 elapsed = m_clock.elapsed();
    const double w = width();
    for (const Wave &wave : m_waves) {
        QPainterPath path;
        path.moveTo(0, height());
        // Runs one step past the width and clamps, so the last point lies exactly on the right
        // edge: at width 100, x goes 99, then 100.
        for (double x = 0; x < w + stepPx; x += stepPx)
            path.lineTo(std::min(x, w), waveY(wave, std::min(x, w), elapsed));
        path.lineTo(w, height());
        path.closeSubpath();
        painter.fillPath(path, wave.color);
    }
}
