/*
 * Paints its text through elideEnd() on each paint, so the cut follows the current width while
 * text() keeps the full string.
 */
#include "ui/ElidedLabel.h"
#include "ui/ElideText.h"

#include <QPainter>

ElidedLabel::ElidedLabel(QWidget *parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// Asks for little more than the ellipsis, so a layout may shrink the label below its text's width.
QSize ElidedLabel::minimumSizeHint() const {
    const QSize hint = QLabel::minimumSizeHint();
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + 2, hint.height()};
}

bool ElidedLabel::isElided() const {
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

void ElidedLabel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    const QString shown = elideEnd(fontMetrics(), text(), area.width());
    painter.drawText(area, static_cast<int>(alignment()), shown);
}
