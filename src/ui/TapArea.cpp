/*
 * Turns a left press and release inside the area, or a key press, into tapped(). The pressed flag
 * links the mouse handlers with the painting, so each change of it asks for a repaint.
 */
#include "ui/TapArea.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

TapArea::TapArea(QWidget *parent) : QWidget(parent), m_highlight(QColor(0, 0, 0, 0x14)) {
    setCursor(Qt::PointingHandCursor);
    // Focus comes by Tab and not by a click, so clicking does not leave the focus ring behind.
    setFocusPolicy(Qt::TabFocus);
}

void TapArea::setBackground(const QColor &color) {
    m_background = color;
    update();
}

void TapArea::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    if (m_background.isValid() && m_background.alpha() > 0)
        painter.fillPath(path, m_background);
    if (m_pressed)
        painter.fillPath(path, m_highlight);
    if (hasFocus() && (focusPolicy() & Qt::TabFocus)) {
        QColor ring = m_highlight;
        // Twice the highlight's opacity, capped at full: the default alpha of 20 becomes 40.
        ring.setAlphaF(std::min(1.0f, ring.alphaF() * 2));
        painter.fillPath(path, ring);
    }
}

void TapArea::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = true;
    update();
    event->accept();
}

void TapArea::mouseReleaseEvent(QMouseEvent *event) {
    const bool wasPressed = m_pressed;
    m_pressed = false;
    update();
    event->accept();
    // Releasing outside the area cancels the tap. The flag was cleared before the signal, so a
    // slot finds the area already released.
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT tapped();
}

void TapArea::keyPressEvent(QKeyEvent *event) {
    // Auto-repeat is left out so that holding a key down taps only once.
    if (!event->isAutoRepeat() && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
                                   event->key() == Qt::Key_Enter)) {
        event->accept();
        Q_EMIT tapped();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TapArea::leaveEvent(QEvent *event) {
    m_pressed = false;
    update();
    QWidget::leaveEvent(event);
}
