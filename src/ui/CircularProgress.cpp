/*
 * Animates an arc whose angles are computed from the time since the widget was last shown. The
 * timer just asks for repaints while the widget is visible, so late or dropped ticks make the
 * motion coarser but not slower.
 */
#include "ui/CircularProgress.h"

#include "ui/AppTheme.h"

#include <QDateTime>
#include <QPainter>
#include <QTimer>

#include <cmath>
#include <numbers>

namespace {
constexpr double stroke = 4.0;
constexpr double turnMs = 1568.0;  // one turn of the arc's start
constexpr double breathMs = 1333.0;  // one grow-and-shrink of its length
}  // namespace

CircularProgress::CircularProgress(QWidget *parent, int diameter)
    : QWidget(parent), m_diameter(diameter), m_color(appTheme().seed), m_timer(new QTimer(this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The extra 8 leaves 4 pixels around the circle on each side.
    setMinimumSize(diameter + 8, diameter + 8);
    m_timer->setInterval(16);
    connect(m_timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void CircularProgress::setColor(const QColor &color) {
    m_color = color;
    update();
}

QSize CircularProgress::sizeHint() const {
    return {m_diameter + 8, m_diameter + 8};
}

void CircularProgress::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    m_startedMs = QDateTime::currentMSecsSinceEpoch();
    m_timer->start();
}

void CircularProgress::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    m_timer->stop();
}

void CircularProgress::paintEvent(QPaintEvent *) {
    const double elapsed = static_cast<double>(QDateTime::currentMSecsSinceEpoch() - m_startedMs);
    const double turn = std::fmod(elapsed / turnMs, 1.0) * 360.0;
    // Runs smoothly from 0 to 1 and back in one breath, so the sweep goes from 20 to 270 degrees
    // and returns.
    const double breath = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * std::fmod(elapsed / breathMs, 1.0));
    const double sweep = 20.0 + 250.0 * breath;
    // The tail catches up while the arc shrinks, so the arc never runs back.
    const double start = std::fmod(turn + 290.0 * (elapsed / breathMs) - sweep, 360.0);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen reaches 2 pixels beyond its path, so a diameter of 36 needs a path 32 wide.
    const double side = m_diameter - stroke;
    QRectF arc(0, 0, side, side);
    arc.moveCenter(QRectF(rect()).center());
    painter.setPen(QPen(m_color, stroke, Qt::SolidLine, Qt::FlatCap));
    // Qt counts in sixteenths of a degree, counterclockwise; the minus signs make the arc turn
    // clockwise.
    painter.drawArc(arc, static_cast<int>(-start * 16), static_cast<int>(-sweep * 16));
}
