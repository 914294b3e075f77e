/*
 * Covers the window with a coloured barrier and places one content widget on it, with a single
 * value, m_progress, driving the look. The enter and exit animations feed setProgress, which
 * updates the opacity of a centred content, lays the content out again and repaints the barrier.
 * Taps and back requests go through dismiss() to close(), while the loss of the context goes to
 * close() directly. Both m_opened and m_closing are set once and never reset, so a layer serves
 * for one showing.
 */
#include "ui/ModalLayer.h"

#include "ui/AppWindow.h"
#include "ui/OverlayHost.h"
#include "ui/Page.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

ModalLayer::ModalLayer(QWidget *context) : QWidget(nullptr), m_context(context), m_barrier(QColor(0, 0, 0, 0x33)) {
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    hide();
}

ModalLayer::~ModalLayer() = default;

void ModalLayer::setBarrierColor(const QColor &color) {
    m_barrier = color;
    update();
}

void ModalLayer::setScrimColor(const QColor &color) {
    m_scrim = color;
    update();
}

void ModalLayer::setPlacement(Placement placement) {
    m_placement = placement;
    layoutContent();
}

void ModalLayer::setEdgeMargin(int margin) {
    m_edgeMargin = std::max(0, margin);
    layoutContent();
}

void ModalLayer::setMaxHeightFactor(double factor) {
    m_maxHeightFactor = std::clamp(factor, 0.1, 1.0);
    layoutContent();
}

// The previous content is deleted on a later turn of the event loop, so it may be replaced from
// one of its own slots. Null leaves a bare barrier.
void ModalLayer::setContent(QWidget *content) {
    if (m_content == content)
        return;
    if (m_content) {
        m_content->removeEventFilter(this);
        m_content->deleteLater();
    }
    m_content = content;
    if (content) {
        content->setParent(this);
        content->installEventFilter(this);
        content->show();
    }
    layoutContent();
}

bool ModalLayer::open() {
    // A second call changes nothing and only tells whether the layer is still open.
    if (m_opened)
        return !m_closing;
    OverlayHost *host = m_context ? OverlayHost::of(m_context) : nullptr;
    if (!host) {
        // This path emits no closed(), so a caller has to look at the return value and drop its
        // pointer.
        deleteLater();
        return false;
    }
    m_opened = true;

    // The layer lives no longer than what it was opened for.
    connect(m_context, &QObject::destroyed, this, &ModalLayer::close);
    if (Page *page = Page::of(m_context))
        connect(page, &Page::removed, this, &ModalLayer::close);
    if (AppWindow *window = AppWindow::of(m_context)) {
        // The signal names the layer it is meant for; with several layers open, the others ignore
        // it.
        connect(window, &AppWindow::dismissRequested, this, [this](QWidget *layer) {
            if (layer == this)
                dismiss();
        });
    }

    // Set before the layer is added and laid out, so that an animated layer does not flash at its
    // final state first.
    m_progress = m_enterMs > 0 ? 0.0 : 1.0;
    host->addLayer(this, OverlayHost::Kind::Modal);
    // The barrier itself holds the focus, so that a key pressed twice (the
    // Enter that opened a dialog) cannot also press one of its buttons.
    setFocus(Qt::PopupFocusReason);
    layoutContent();

    if (m_enterMs > 0) {
        // Only a centred content fades. A bottom one needs no effect, because layoutContent moves
        // it with m_progress.
        if (m_placement == Placement::centre && m_content)
            m_content->setGraphicsEffect(new QGraphicsOpacityEffect(m_content));
        m_animation = new QVariantAnimation(this);
        m_animation->setStartValue(0.0);
        m_animation->setEndValue(1.0);
        m_animation->setDuration(m_enterMs);
        m_animation->setEasingCurve(m_placement == Placement::bottom ? QEasingCurve::OutCubic
                                                                      : QEasingCurve::OutQuad);
        connect(m_animation, &QVariantAnimation::valueChanged, this,
                [this](const QVariant &value) { setProgress(value.toDouble()); });
        connect(m_animation, &QVariantAnimation::finished, this, [this] {
            if (m_closing)
                return;
            setProgress(1.0);
            // Text draws sharper without the effect once the fade is over.
            if (m_content)
                m_content->setGraphicsEffect(nullptr);
        });
        m_animation->start();
    }
    return true;
}

void ModalLayer::close() {
    if (m_closing)
        return;
    // Set before the signal, so a slot of closed() that calls close() or dismiss() returns at once
    // and closed() is emitted a single time. The slots run before the layer is hidden.
    m_closing = true;
    Q_EMIT closed();
    if (m_animation)
        m_animation->stop();
    // Only a bottom layer slides away. If the context was destroyed, m_context is already null
    // here and the layer goes without an animation.
    if (m_opened && m_placement == Placement::bottom && m_exitMs > 0 && isVisible() && m_context) {
        auto *exit = new QVariantAnimation(this);
        exit->setStartValue(m_progress);
        exit->setEndValue(0.0);
        // The slide starts where the enter animation stopped and takes a matching share of the
        // time: with m_exitMs at 200 and m_progress at 0.5 it lasts 100 ms.
        exit->setDuration(static_cast<int>(m_exitMs * m_progress));
        exit->setEasingCurve(QEasingCurve::InCubic);
        connect(exit, &QVariantAnimation::valueChanged, this,
                [this](const QVariant &value) { setProgress(value.toDouble()); });
        connect(exit, &QVariantAnimation::finished, this, &ModalLayer::finishClose);
        exit->start();
        return;
    }
    finishClose();
}

void ModalLayer::finishClose() {
    hide();
    deleteLater();
}

void ModalLayer::dismiss() {
    // A layer that is sliding away can still be tapped, so m_closing is checked to keep
    // dismissed() from following closed().
    if (!m_dismissible || m_closing)
        return;
    Q_EMIT dismissed();
    close();
}

// Each animation step ends here. Once the fade has finished the effect is gone, the cast gives
// null and only the layout and the repaint remain.
void ModalLayer::setProgress(double value) {
    m_progress = std::clamp(value, 0.0, 1.0);
    if (m_content)
        if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_content->graphicsEffect()))
            effect->setOpacity(m_progress);
    layoutContent();
    update();
}

void ModalLayer::layoutContent() {
    if (!m_content)
        return;
    const QRect area = rect();
    if (area.isEmpty())
        return;
    if (m_placement == Placement::centre) {
        const QRect available = area.adjusted(m_edgeMargin, m_edgeMargin, -m_edgeMargin, -m_edgeMargin);
        const QSize hint = m_content->sizeHint().expandedTo(m_content->minimumSize());
        // A content of fixed width (an alert box) is measured at that width,
        // so that wrapped text gets all the lines it needs.
        const int width = std::min({hint.width(), available.width(), m_content->maximumWidth()});
        int height = m_content->hasHeightForWidth() ? m_content->heightForWidth(width) : hint.height();
        // The content's minimum height applies first and the window's limit last, so the window
        // wins: in a window 600 high with a margin of 24, a content of 700 gets 552.
        height = std::min(std::max(height, m_content->minimumHeight()), available.height());
        QRect geometry(0, 0, width, height);
        geometry.moveCenter(available.center());
        m_content->setGeometry(geometry);
    } else {
        const int width = area.width();
        const QSize hint = m_content->sizeHint();
        int height = m_content->hasHeightForWidth() ? m_content->heightForWidth(width) : hint.height();
        height = std::min(height, static_cast<int>(area.height() * m_maxHeightFactor));
        // QRect::bottom() is one less than the height here, hence the + 1. With an area 600 high
        // and a content of 300, top runs from 600 (just out of sight) through 450 at half progress
        // to 300.
        const int top = area.bottom() + 1 - static_cast<int>(height * m_progress);
        m_content->setGeometry(0, top, width, height);
    }
}

void ModalLayer::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // The bottom sheet's barrier fades with its slide; a centred layer's
    // barrier fades in with its content.
    for (QColor color : {m_barrier, m_scrim}) {
        // m_scrim is invalid until setScrimColor is called, so by default only the barrier is
        // painted.
        if (!color.isValid() || color.alpha() == 0)
            continue;
        // The loop works on copies, so the stored colours keep their full alpha. The default
        // barrier's 0x33 is 0.2, which gives 0.1 at half progress.
        color.setAlphaF(color.alphaF() * static_cast<float>(m_progress));
        painter.fillRect(rect(), color);
    }
}

void ModalLayer::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    layoutContent();
}

bool ModalLayer::eventFilter(QObject *watched, QEvent *event) {
    // Qt posts LayoutRequest when the content's own layout needs another size, such as after a
    // label's text changes. No layout manages the content here, so it is placed again by hand.
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        layoutContent();
    return QWidget::eventFilter(watched, event);
}

void ModalLayer::mousePressEvent(QMouseEvent *event) {
    // Presses that a child of the content let through are not barrier taps.
    m_pressOnBarrier = !childAt(event->position().toPoint());
    event->accept();
}

void ModalLayer::mouseReleaseEvent(QMouseEvent *event) {
    // A tap must both start and end on the barrier, so a drag out of the content does not dismiss.
    // The rect() test is needed because childAt() also finds nothing outside the layer, where a
    // release can arrive while the button is held.
    const bool onBarrier = m_pressOnBarrier && !childAt(event->position().toPoint()) &&
                           rect().contains(event->position().toPoint());
    m_pressOnBarrier = false;
    event->accept();
    if (onBarrier && event->button() == Qt::LeftButton)
        dismiss();
}

// QWidget's default would treat this as another press. Without it m_pressOnBarrier stays false,
// and the release that ends a double click does not dismiss.
void ModalLayer::mouseDoubleClickEvent(QMouseEvent *event) {
    event->accept();
}

// An ignored wheel event would pass on to the parent widget.
void ModalLayer::wheelEvent(QWheelEvent *event) {
    event->accept();
}
