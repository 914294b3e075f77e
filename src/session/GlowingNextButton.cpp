/*
 * Paints a round button and runs an endless glow around its arrow. One looping animation feeds
 * m_glowPhase and requests a repaint, and paintEvent works out the size and fading of both rings
 * from that single number. The first show starts the animation after a delay; until then
 * isGlowing() is false and just the disc, the arrow's circle and the arrow are drawn. Painting and
 * hit testing use the same centre and radius, so the clickable area matches the visible disc.
 */
#include "session/GlowingNextButton.h"

#include "session/CubicEasing.h"
#include "ui/Icons.h"

#include <QFocusEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

#include <cmath>

namespace {
constexpr int nextIcon = 58397;  // forward arrow of the standard set
constexpr int glowMs = 2000;
constexpr int glowDelayMs = 1000;
constexpr double glowRadiusFactor = 0.7;
constexpr int glowRings = 2;
// The arrow sits 3 logical pixels in from the left edge of its circle.
constexpr double arrowLeftInset = 3.0;
}  // namespace

GlowingNextButton::GlowingNextButton(QWidget *parent)
    : QAbstractButton(parent), m_disc(Qt::white), m_glow(QColor::fromRgba(0xFF1CAF75)),
      m_glowAnimation(new QVariantAnimation(this)) {
    setCursor(Qt::PointingHandCursor);
    // Focus comes by Tab and not by a click, so pressing the button leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    m_glowAnimation->setStartValue(0.0);
    m_glowAnimation->setEndValue(1.0);
    m_glowAnimation->setDuration(glowMs);
    m_glowAnimation->setEasingCurve(cubicEasing(0.4, 0.0, 0.2, 1.0));
    // A loop count of -1 repeats until the animation is stopped.
    m_glowAnimation->setLoopCount(-1);
    connect(m_glowAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_glowPhase = value.toDouble();
        update();
    });
}

void GlowingNextButton::setDiscColor(const QColor &color) {
    m_disc = color;
    update();
}

void GlowingNextButton::setIconDiameter(int diameter) {
    // The lower bound of 8 keeps the circle and its arrow drawable when the caller derives the
    // diameter from a very narrow window.
    m_iconDiameter = std::max(8, diameter);
    update();
}

bool GlowingNextButton::isGlowing() const {
    return m_glowAnimation->state() == QAbstractAnimation::Running;
}

void GlowingNextButton::showEvent(QShowEvent *event) {
    QAbstractButton::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // With `this` as context, the pending call is dropped if the button is destroyed within the
    // delay.
    QTimer::singleShot(glowDelayMs, this, [this] { m_glowAnimation->start(); });
}

void GlowingNextButton::focusInEvent(QFocusEvent *event) {
    QAbstractButton::focusInEvent(event);
    // A ring marks the focus only when the keyboard brought it.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    update();
}

bool GlowingNextButton::hitButton(const QPoint &pos) const {
    // QRectF gives the exact middle, where QRect::center() would round. In an 80 by 80 button the
    // centre is (40, 40), so (5, 5) lies outside: 35² + 35² = 2450 exceeds 40² = 1600.
    const QPointF centre = QRectF(rect()).center();
    const double radius = std::min(width(), height()) / 2.0;
    const QPointF d = QPointF(pos) - centre;
    return d.x() * d.x() + d.y() * d.y() <= radius * radius;
}

void GlowingNextButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const double outer = std::min(width(), height()) / 2.0;

    painter.setPen(Qt::NoPen);
    painter.setBrush(m_disc);
    painter.drawEllipse(centre, outer, outer);

    // Two rings swell from the arrow's circle by the glow factor and fade;
    // the second runs half a beat behind the first.
    const double base = m_iconDiameter / 2.0;
    if (isGlowing()) {
        for (int ring = 0; ring < glowRings; ++ring) {
            // With a phase of 0.25 and a base of 15, the first ring has radius 17.6 and alpha
            // 0.41; the second, at 0.75, has radius 22.9 and alpha 0.14.
            const double phase = std::fmod(m_glowPhase + static_cast<double>(ring) / glowRings, 1.0);
            const double radius = base * (1.0 + glowRadiusFactor * phase);
            QColor color = m_glow;
            color.setAlphaF(static_cast<float>(0.55 * (1.0 - phase)));
            painter.setBrush(color);
            painter.drawEllipse(centre, radius, radius);
        }
    }
    // Drawn after the rings, so they show only outside this circle.
    painter.setBrush(m_glow);
    painter.drawEllipse(centre, base, base);

    // The arrow, black or white as reads better on the glow colour.
    const QColor arrowColor = m_glow.lightnessF() > 0.6 ? QColor(Qt::black) : QColor(Qt::white);
    const int iconSize = static_cast<int>(std::lround(base * 1.3));
    const QPixmap arrow = iconPixmap(IconFont::standard, nextIcon, iconSize, arrowColor);
    QRectF target(0, 0, iconSize, iconSize);
    target.moveCenter(centre + QPointF(arrowLeftInset / 2.0, 0));
    painter.drawPixmap(target.toRect(), arrow);
    // m_keyboardFocus keeps its value after the focus leaves, so hasFocus() has to be checked too.
    if (m_keyboardFocus && hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(arrowColor, 1.5, Qt::DotLine));
        painter.drawEllipse(centre, base + 2, base + 2);
    }
}
