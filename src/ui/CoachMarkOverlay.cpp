/*
 * Leads the user through a list of targets by animating one hole in a shadow. start() opens the
 * layer and shows the first target: the hole shrinks onto it and then pulses. A tap or next()
 * opens the hole again, and the end of that animation shows the next target or finishes. The one
 * focus animation serves both directions, with m_leaving telling which is running, and painting
 * combines m_radius and m_pulse with the target's current position.
 */
#include "ui/CoachMarkOverlay.h"

#include "ui/AppTheme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

namespace {
constexpr double pulseGrowth = 0.12;  // the hole grows by this share at the top of a beat
}

CoachMarkOverlay::CoachMarkOverlay(QWidget *context, QList<CoachMarkTarget> targets, CoachMarkSettings settings,
                                   std::function<void()> onFinish)
    : ModalLayer(context), m_targets(std::move(targets)), m_settings(settings), m_onFinish(std::move(onFinish)),
      m_focus(new QVariantAnimation(this)), m_pulseAnimation(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("coachMark"));
    // The base layer's barrier stays invisible because paintEvent() draws the shadow with its
    // hole.
    setBarrierColor(Qt::transparent);
    setEnterDuration(0);
    setDismissible(false);

    m_focus->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_focus, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_radius = value.toDouble();
        update();
    });
    // A setting of zero or less still gives a valid duration of 1 ms; the focus animation is
    // guarded likewise.
    m_pulseAnimation->setDuration(std::max(1, m_settings.pulseMs));
    m_pulseAnimation->setStartValue(0.0);
    m_pulseAnimation->setKeyValueAt(0.5, 1.0);
    m_pulseAnimation->setEndValue(0.0);
    m_pulseAnimation->setLoopCount(-1);
    m_pulseAnimation->setEasingCurve(QEasingCurve::InOutSine);
    connect(m_pulseAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_pulse = value.toDouble();
        update();
    });
}

CoachMarkOverlay::~CoachMarkOverlay() = default;

bool CoachMarkOverlay::start() {
    if (m_targets.isEmpty() || !open())
        return false;
    showTarget(0);
    return true;
}

QPointF CoachMarkOverlay::holeCentre() const {
    if (m_index < 0 || m_index >= m_targets.size())
        return rect().center();
    QWidget *target = m_targets[m_index].target;
    // The page may destroy a target while the overlay is up. The pointer is then null, and the
    // hole falls back to the overlay's centre with a radius of 0.
    if (!target)
        return rect().center();
    // Window coordinates serve as overlay coordinates because the layer covers the window. The
    // position is looked up at each call, so a moved target is followed at the next repaint.
    const QRect area(target->mapTo(window(), QPoint(0, 0)), target->size());
    return QRectF(area).center();
}

double CoachMarkOverlay::restingRadius() const {
    if (m_index < 0 || m_index >= m_targets.size())
        return 0;
    QWidget *target = m_targets[m_index].target;
    if (!target)
        return 0;
    const double w = target->width();
    const double h = target->height();
    // Half the diagonal makes the circle pass through the target's corners: 60x80 gives a radius
    // of 50 before padding.
    return std::sqrt(w * w + h * h) / 2.0 + m_settings.paddingFocus;
}

// The overlay's whole diagonal reaches every corner from any centre inside it, so at this radius a
// circular hole leaves no shadow.
double CoachMarkOverlay::farRadius() const {
    return std::hypot(width(), height());
}

// The square around the resting circle, also for the rounded shape: a 60x80 target without padding
// gets 100x100.
QRectF CoachMarkOverlay::holeRect() const {
    const double r = restingRadius();
    const QPointF centre = holeCentre();
    return {centre.x() - r, centre.y() - r, 2 * r, 2 * r};
}

void CoachMarkOverlay::showTarget(int index) {
    m_index = index;
    m_leaving = false;
    qDeleteAll(m_contents);
    m_contents.clear();
    for (const CoachMarkTarget::Content &content : m_targets[index].contents) {
        if (!content.build)
            continue;
        QWidget *widget = content.build();
        if (!widget)
            continue;
        widget->setParent(this);
        widget->setContentsMargins(content.padding);
        // Kept on the widget so that placeContents() can choose the side again after a resize.
        widget->setProperty("coachAlignTop", content.align == CoachMarkTarget::ContentAlign::top);
        widget->show();
        m_contents.append(widget);
    }
    // Placed by the resting hole, so the words stand in their final position while the hole still
    // shrinks.
    placeContents();
    m_pulseAnimation->stop();
    m_pulse = 0;
    m_focus->stop();
    m_focus->setDuration(std::max(1, m_settings.focusMs));
    m_focus->setStartValue(farRadius());
    m_focus->setEndValue(restingRadius());
    // The handler of the opposite direction is still connected to the same signal; left in place,
    // it would run at the end of this animation too.
    disconnect(m_focus, &QVariantAnimation::finished, this, nullptr);
    connect(m_focus, &QVariantAnimation::finished, this, [this] {
        if (m_settings.pulse && !m_leaving)
            m_pulseAnimation->start();
    });
    m_focus->start();
}

void CoachMarkOverlay::next() {
    // Ignores calls before the first target, during the opening of the hole and while the layer
    // closes, so quick taps cannot skip a target.
    if (m_leaving || m_index < 0 || isClosing())
        return;
    m_leaving = true;
    m_pulseAnimation->stop();
    m_pulse = 0;
    for (QWidget *content : m_contents)
        content->hide();
    m_focus->stop();
    m_focus->setDuration(std::max(1, m_settings.unfocusMs));
    // Starts from the present radius, so a tap in the middle of focusing turns the motion round
    // without a jump.
    m_focus->setStartValue(m_radius);
    m_focus->setEndValue(farRadius());
    disconnect(m_focus, &QVariantAnimation::finished, this, nullptr);
    connect(m_focus, &QVariantAnimation::finished, this, [this] {
        if (m_index + 1 < m_targets.size())
            showTarget(m_index + 1);
        else
            finish();
    });
    m_focus->start();
}

void CoachMarkOverlay::finish() {
    // Copied first, so the call after close() does not depend on the overlay's members.
    auto onFinish = m_onFinish;
    close();
    if (onFinish)
        onFinish();
}

void CoachMarkOverlay::placeContents() {
    const QRectF hole = holeRect();
    for (QWidget *content : m_contents) {
        // Wrapped text reports its height for the full width; widgets without such a height use
        // their size hint.
        const int contentHeight = content->heightForWidth(width()) > 0 ? content->heightForWidth(width())
                                                                        : content->sizeHint().height();
        const bool above = content->property("coachAlignTop").toBool();
        // With a hole from 300 to 400 and content 80 high, the top is at 220 above it or at 400
        // below it.
        const int top = above ? static_cast<int>(hole.top()) - contentHeight : static_cast<int>(hole.bottom());
        content->setGeometry(0, top, width(), contentHeight);
    }
}

void CoachMarkOverlay::resizeEvent(QResizeEvent *event) {
    ModalLayer::resizeEvent(event);
    // A running animation keeps control of the radius; otherwise it is set for the new size at
    // once.
    if (!m_focus || m_focus->state() != QAbstractAnimation::Running)
        m_radius = m_leaving ? farRadius() : restingRadius();
    placeContents();
}

void CoachMarkOverlay::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor shadow = m_settings.shadow;
    // Replaces whatever alpha the shadow colour carried.
    shadow.setAlphaF(static_cast<float>(m_settings.opacity));
    QPainterPath path;
    path.addRect(QRectF(rect()));
    if (m_index >= 0) {
        // A resting radius of 50 grows to 56 at the top of a beat.
        const double radius = m_radius * (1.0 + pulseGrowth * m_pulse);
        const QPointF centre = holeCentre();
        QPainterPath hole;
        if (m_targets[m_index].shape == CoachMarkTarget::Shape::circle) {
            hole.addEllipse(centre, radius, radius);
        } else {
            const QRectF resting = holeRect();
            // The rounded shape follows the same animation: a radius of 56 against 50 at rest
            // pushes each side out by 6.
            const double grow = radius - restingRadius();
            hole.addRoundedRect(resting.adjusted(-grow, -grow, grow, grow), 8, 8);
        }
        path = path.subtracted(hole);
    }
    painter.fillPath(path, shadow);
}

void CoachMarkOverlay::mouseReleaseEvent(QMouseEvent *event) {
    ModalLayer::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || m_index < 0)
        return;
    const CoachMarkTarget &target = m_targets[m_index];
    const QPointF point = event->position();
    const QPointF centre = holeCentre();
    // Measured against the resting circle for both shapes, so the pulse does not change what
    // counts as a tap on the target.
    const bool onTarget = std::hypot(point.x() - centre.x(), point.y() - centre.y()) <= restingRadius();
    if ((onTarget && target.enableTargetTap) || (!onTarget && target.enableOverlayTap))
        next();
}

// Writes out each setting, so a change to the struct's defaults does not alter this look.
CoachMarkOverlay *createCoachMarkTutorial(QWidget *context, QList<CoachMarkTarget> targets,
                                          std::function<void()> onFinish) {
    CoachMarkSettings settings;
    settings.shadow = Qt::black;
    settings.opacity = 0.9;
    settings.paddingFocus = 0;
    settings.focusMs = 600;
    settings.unfocusMs = 600;
    settings.pulseMs = 500;
    settings.pulse = true;
    return new CoachMarkOverlay(context, std::move(targets), settings, std::move(onFinish));
}
