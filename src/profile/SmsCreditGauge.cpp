/*
 * Paints an SMS credit as a circular arc with the number in its middle. The constructor fixes the
 * value and the top of the range; the first show starts an animation from 0 to the share value /
 * maximum. Each animation step stores the current share in m_shown and asks for a repaint, and the
 * paint handler draws the whole track first and then the filled part over it.
 */
#include "profile/SmsCreditGauge.h"

#include "ui/AppTheme.h"
#include "core/format/NumberFormat.h"

#include <QConicalGradient>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace {

constexpr int gaugeWidth = 77;
constexpr double thickness = 10;
constexpr double startAngle = 150;  // clockwise from three o'clock
constexpr double sweepAngle = 240;
constexpr int animationMs = 1000;

// A gradient that runs clockwise along the arc from `from` to `to`.
QConicalGradient arcGradient(const QPointF &centre, const QColor &from, const QColor &to) {
    // A conical gradient turns counter-clockwise from its angle; the arc
    // turns clockwise from its start, so the stops run backwards from 1.
    QConicalGradient gradient(centre, 360.0 - startAngle);
    // 240 of 360 degrees is 2/3, so the stops lie at 0, 1/3 and 1. From 1 down to 1/3 the colour
    // blends along the arc; the part below 1/3 is the open gap and stays at `to`.
    const double arcShare = sweepAngle / 360.0;
    gradient.setColorAt(0.0, to);
    gradient.setColorAt(1.0 - arcShare, to);
    gradient.setColorAt(1.0, from);
    return gradient;
}

}  // namespace

// A credit of 120 gives 500 and one of 800 gives 800, so the result is never below 500.
qint64 SmsCreditGauge::maximumFor(qint64 credit) {
    return std::max<qint64>(500, credit);
}

// A negative credit is shown as 0 on the range up to 500.
SmsCreditGauge::SmsCreditGauge(qint64 credit, QWidget *parent)
    : QWidget(parent), m_value(std::max<qint64>(0, credit)), m_maximum(maximumFor(credit)),
      m_animation(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("smsCreditGauge"));
    setFixedSize(gaugeWidth, gaugeWidth);
    setAccessibleName(formatNumber(m_value));
    m_animation->setDuration(animationMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_shown = value.toDouble();
        update();
    });
}

QSize SmsCreditGauge::sizeHint() const {
    return {gaugeWidth, gaugeWidth};
}

void SmsCreditGauge::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Later shows keep the arc as it is and do not run it up again.
    if (m_animated)
        return;
    m_animated = true;
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(m_maximum > 0 ? static_cast<double>(m_value) / static_cast<double>(m_maximum) : 0.0);
    m_animation->start();
}

void SmsCreditGauge::paintEvent(QPaintEvent *) {
    const AppTheme &theme = appTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    // The pen is centred on its path, so the square is inset by half the stroke: 77 becomes 67 and
    // the outer edge stays inside the widget.
    const QRectF arcRect = QRectF((width() - side) / 2, (height() - side) / 2, side, side)
                               .adjusted(thickness / 2, thickness / 2, -thickness / 2, -thickness / 2);
    const QPointF centre = arcRect.center();

    // Qt measures angles counter-clockwise in 1/16 degree.
    const int qtStart = static_cast<int>(-startAngle * 16);
    QPen track(QBrush(arcGradient(centre, theme.gaugeTrackStart, theme.gaugeTrackEnd)), thickness, Qt::SolidLine,
               Qt::FlatCap);
    painter.setPen(track);
    painter.drawArc(arcRect, qtStart, static_cast<int>(-sweepAngle * 16));

    const double fraction = std::clamp(m_shown, 0.0, 1.0);
    if (fraction > 0) {
        QPen filled(QBrush(arcGradient(centre, theme.gaugeValueStart, theme.gaugeValueEnd)), thickness,
                    Qt::SolidLine, Qt::FlatCap);
        painter.setPen(filled);
        // With 120 of 500 the share ends at 0.24, a span of -921 sixteenths, about 58 degrees
        // clockwise.
        painter.drawArc(arcRect, qtStart, static_cast<int>(-sweepAngle * fraction * 16));
    }

    painter.setPen(theme.text);
    painter.setFont(theme.fontOf(14, 700));
    // The number is the final value from the first frame on; only the arc moves.
    painter.drawText(rect(), Qt::AlignCenter, formatNumber(m_value));
}
