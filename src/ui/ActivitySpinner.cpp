/*
 * Draws a ring of spokes whose opacity depends on how long ago each was the current one. The timer
 * advances m_step and asks for a repaint, and paintEvent() derives every spoke's opacity from that
 * one counter. The timer runs from show to hide, so a hidden spinner costs no wake-ups.
 */
#include "ui/ActivitySpinner.h"

#include "ui/AppTheme.h"

#include <QPainter>
#include <QTimer>

#include <cmath>

namespace {
// Also sets the pace: 1000 / 12 gives 83 ms a step.
constexpr int spokeCount = 12;
}

ActivitySpinner::ActivitySpinner(QWidget *parent, double radius)
    : QWidget(parent), m_radius(radius), m_color(appTheme().text), m_timer(new QTimer(this)) {
    // One turn a second.
    m_timer->setInterval(1000 / spokeCount);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % spokeCount;
        update();
    });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ActivitySpinner::setColor(const QColor &color) {
    m_color = color;
    update();
}

bool ActivitySpinner::isAnimating() const {
    return m_timer->isActive();
}

QSize ActivitySpinner::sizeHint() const {
    const int side = static_cast<int>(std::ceil(m_radius * 2));
    return {side, side};
}

void ActivitySpinner::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    m_timer->start();
}

void ActivitySpinner::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    m_timer->stop();
}

void ActivitySpinner::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect().center() + QPointF(0.5, 0.5));
    const double spokeWidth = m_radius / 5.0;
    const double inner = m_radius * 0.5;
    QPen pen(m_color, spokeWidth, Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < spokeCount; ++i) {
        // The newest spoke is the darkest; the others fade behind it.
        const int age = (m_step - i + spokeCount) % spokeCount;
        QColor color = m_color;
        // Opacity falls evenly from the full colour at age 0 to 15 % of it at age 11. With m_step
        // 2, spoke 5 has age (2 - 5 + 12) % 12 = 9.
        color.setAlphaF(static_cast<float>(m_color.alphaF() * (1.0 - 0.85 * age / double(spokeCount - 1))));
        pen.setColor(color);
        painter.setPen(pen);
        painter.save();
        painter.rotate(i * 360.0 / spokeCount);
        // Stops half a pen width early so that the round cap ends on the radius: for 12, the line
        // runs from 6 to 10.8 and the cap reaches 12.
        painter.drawLine(QPointF(0, -inner), QPointF(0, -(m_radius - spokeWidth / 2)));
        painter.restore();
    }
}
