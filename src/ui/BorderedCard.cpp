/*
 * Paints a rounded, bordered box inside an outer margin and lays one child out within it. The
 * layout's margins are the sum of margin, padding and border, and the painting uses the margin
 * alone, so both must follow the same m_margin.
 */
#include "ui/BorderedCard.h"

#include "ui/AppTheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

BorderedCard::BorderedCard(QWidget *child, const QMargins &margin, QWidget *parent)
    : QWidget(parent), m_margin(margin), m_layout(new QVBoxLayout(this)) {
    m_layout->setSpacing(0);
    updateMargins();
    if (child)
        setChild(child);
}

// The old child is deleted once control returns to the event loop, so a slot of that child may
// call this. Null leaves the card empty.
void BorderedCard::setChild(QWidget *child) {
    if (m_child) {
        m_layout->removeWidget(m_child);
        m_child->deleteLater();
    }
    m_child = child;
    if (child)
        m_layout->addWidget(child);
}

void BorderedCard::setMargin(const QMargins &margin) {
    m_margin = margin;
    updateMargins();
    update();
}

void BorderedCard::setPadding(const QMargins &padding) {
    m_padding = padding;
    updateMargins();
}

void BorderedCard::updateMargins() {
    // One pixel for the border, so a child never covers it.
    m_layout->setContentsMargins(m_margin + m_padding + QMargins(1, 1, 1, 1));
}

void BorderedCard::paintEvent(QPaintEvent *) {
    const AppTheme &theme = appTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset is half the pen's width of 0.5, which keeps the whole stroke inside the margin.
    const QRectF box = QRectF(rect().marginsRemoved(m_margin)).adjusted(0.25, 0.25, -0.25, -0.25);
    QPainterPath path;
    path.addRoundedRect(box, theme.cardRadius, theme.cardRadius);
    painter.fillPath(path, theme.surface);
    painter.setPen(QPen(theme.outlineVariant, 0.5));
    painter.drawPath(path);
}
