/*
 * Paints a filled surface with an optional border. The setters store a value and ask for a
 * repaint; paintEvent() then builds the outline anew with surfacePath(), so shape and size stay in
 * step.
 */
#include "ui/RoundedPanel.h"

#include <QPainter>
#include <QPainterPath>

RoundedPanel::RoundedPanel(QWidget *parent) : QWidget(parent), m_background(Qt::white) {}

void RoundedPanel::setBackground(const QColor &color) {
    m_background = color;
    update();
}

void RoundedPanel::setRadius(double radius, int corners) {
    m_radius = radius;
    m_corners = corners;
    update();
}

void RoundedPanel::setBorder(const QColor &color, double width) {
    m_border = color;
    m_borderWidth = width;
    update();
}

void RoundedPanel::setSurfaceMargins(const QMargins &margins) {
    m_surfaceMargins = margins;
    update();
}

QPainterPath RoundedPanel::surfacePath() const {
    const QRectF area = QRectF(rect().marginsRemoved(m_surfaceMargins));
    // A pen is centred on its path, so the outline moves in by half the border: a border of 2
    // insets it by 1 and stays inside the area.
    const double inset = m_borderWidth / 2;
    const QRectF box = area.adjusted(inset, inset, -inset, -inset);
    // Half the shorter side is the limit, so opposite arcs cannot overlap: radius 12 on a box 16
    // high becomes 8.
    const double r = std::min({m_radius, box.width() / 2, box.height() / 2});
    QPainterPath path;
    if (r <= 0) {
        path.addRect(box);
        return path;
    }
    const double top = (m_corners & TopCorners) ? r : 0;
    const double bottom = (m_corners & BottomCorners) ? r : 0;
    path.moveTo(box.left() + top, box.top());
    path.lineTo(box.right() - top, box.top());
    // The path runs clockwise, while arcTo() counts angles anticlockwise from three o'clock; each
    // corner therefore sweeps -90, this one from 90 (top) to 0 (right).
    if (top > 0)
        path.arcTo(QRectF(box.right() - 2 * top, box.top(), 2 * top, 2 * top), 90, -90);
    path.lineTo(box.right(), box.bottom() - bottom);
    if (bottom > 0)
        path.arcTo(QRectF(box.right() - 2 * bottom, box.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 0, -90);
    path.lineTo(box.left() + bottom, box.bottom());
    if (bottom > 0)
        path.arcTo(QRectF(box.left(), box.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 270, -90);
    path.lineTo(box.left(), box.top() + top);
    if (top > 0)
        path.arcTo(QRectF(box.left(), box.top(), 2 * top, 2 * top), 180, -90);
    path.closeSubpath();
    return path;
}

void RoundedPanel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = surfacePath();
    painter.fillPath(path, m_background);
    // The border colour starts out invalid, so a width without a colour draws nothing.
    if (m_borderWidth > 0 && m_border.isValid()) {
        QPen pen(m_border, m_borderWidth);
        painter.setPen(pen);
        painter.drawPath(path);
    }
}
