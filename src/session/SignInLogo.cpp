/*
 * Draws the logo from two animated numbers: m_entrance sets its opacity and height, m_shimmer the
 * place of the highlight. Each animation step stores its value and asks for a repaint, and
 * paintEvent() composes the picture from both. Show and hide events drive the animations: the
 * entrance starts once, while the shimmer stops on hiding and starts over on the next show.
 */
#include "session/SignInLogo.h"

#include "core/storage/BundledAssets.h"
#include "session/CubicEasing.h"

#include <QLinearGradient>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {
constexpr int entranceMs = 1200;
constexpr int shimmerMs = 3000;
const QColor shimmerColor = QColor::fromRgba(0xFFF4D25A);
}  // namespace

SignInLogo::SignInLogo(int height, QWidget *parent)
    : QWidget(parent), m_height(height), m_entranceAnimation(new QVariantAnimation(this)),
      m_shimmerAnimation(new QVariantAnimation(this)) {
    // Comes before the load, which reads from the bundled resources. If the load fails, m_logo
    // stays null and paintEvent() draws nothing.
    ensureBundledAssets();
    m_logo.load(QStringLiteral(":/images/logo.png"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(height);
    setAttribute(Qt::WA_TransparentForMouseEvents);

    m_entranceAnimation->setStartValue(0.0);
    m_entranceAnimation->setEndValue(1.0);
    m_entranceAnimation->setDuration(entranceMs);
    m_entranceAnimation->setEasingCurve(cubicEasing(0.25, 0.46, 0.45, 0.94));
    connect(m_entranceAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_entrance = value.toDouble();
        update();
    });

    m_shimmerAnimation->setStartValue(0.0);
    m_shimmerAnimation->setEndValue(1.0);
    m_shimmerAnimation->setDuration(shimmerMs);
    // A loop count of -1 repeats without end, so hideEvent() has to stop it.
    m_shimmerAnimation->setLoopCount(-1);
    connect(m_shimmerAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_shimmer = value.toDouble();
        update();
    });
}

QSize SignInLogo::sizeHint() const {
    if (m_logo.isNull() || m_logo.height() == 0)
        return {m_height, m_height};
    // Multiplies before dividing to keep the integer result close: a 300 by 200 image at height 90
    // gives 300 * 90 / 200 = 135, where dividing first would give 90.
    return {m_logo.width() * m_height / m_logo.height(), m_height};
}

QSize SignInLogo::minimumSizeHint() const {
    return sizeHint();
}

void SignInLogo::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The entrance runs once, the first time the page shows.
    if (!m_entered) {
        m_entered = true;
        m_entranceAnimation->start();
    }
    if (m_shimmerAnimation->state() != QAbstractAnimation::Running)
        m_shimmerAnimation->start();
}

void SignInLogo::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    m_shimmerAnimation->stop();
}

void SignInLogo::paintEvent(QPaintEvent *) {
    if (m_logo.isNull() || m_entrance <= 0)
        return;
    const QSize size = sizeHint();
    const double ratio = devicePixelRatioF();

    // The logo with the highlight laid over its opaque pixels only.
    QImage frame(QSize(std::lround(size.width() * ratio), std::lround(size.height() * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(ratio);
    frame.fill(Qt::transparent);
    // The smooth scaling is repeated only when the size in device pixels changes, for instance on
    // a screen with another ratio. The frame itself is composed anew on each paint, because the
    // highlight moves.
    if (m_scaled.size() != frame.size()) {
        m_scaled = m_logo.scaled(frame.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_scaled.setDevicePixelRatio(ratio);
    }
    {
        QPainter painter(&frame);
        painter.drawImage(QPointF(0, 0), m_scaled);
        // A diagonal band that crosses from before the start to past the end.
        const double band = size.width() * 0.45;
        // For a logo drawn 200 by 90, band is 90 and travel 380, so the centre runs from -90 to
        // 290. The band lies outside the logo at both ends, which hides the jump when the loop
        // restarts.
        const double travel = size.width() + 2 * band;
        const double centre = -band + travel * m_shimmer;
        QLinearGradient gradient(QPointF(centre - band / 2, 0), QPointF(centre + band / 2, size.height() * 0.3));
        QColor clear = shimmerColor;
        clear.setAlpha(0);
        QColor peak = shimmerColor;
        peak.setAlphaF(0.85f);
        gradient.setColorAt(0.0, clear);
        gradient.setColorAt(0.5, peak);
        gradient.setColorAt(1.0, clear);
        // SourceAtop keeps the alpha already in the frame, so the logo has to be drawn before the
        // gradient.
        painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        painter.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), gradient);
    }

    QPainter painter(this);
    painter.setOpacity(std::clamp(m_entrance, 0.0, 1.0));
    const double x = (width() - size.width()) / 2.0;
    // At height 90 the offset goes from -45 through -22.5 at half way to 0. The part above the
    // widget's top edge is clipped meanwhile.
    const double y = -(1.0 - m_entrance) * size.height() / 2.0;
    painter.drawImage(QPointF(x, y), frame);
}
