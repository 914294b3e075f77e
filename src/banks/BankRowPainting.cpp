/*
 * Fits and draws the pieces of a bank row for either layout direction, turning start and end into
 * left and right. The two text-drawing functions return the width they measured, so the caller can
 * give the rest of the row to the next piece.
 */
#include "banks/BankRowPainting.h"
#include "ui/ElideText.h"

#include "ui/AppTheme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextOption>

namespace bankrows {

QString partyAndDateLine(const QString &party, const QString &date, const QFont &font, int width) {
    if (party.isEmpty() || date.isEmpty())
        return party + date;
    const QFontMetrics metrics(font);
    const QString separator = QStringLiteral("  ");
    const QString whole = party + separator + date;
    if (metrics.horizontalAdvance(whole) <= width)
        return whole;
    // Example: width 200, party 180, separator and date 70. Room is 130, so the party is cut to
    // 130; at width 60 room is -10 and the date stands alone.
    const int room = width - metrics.horizontalAdvance(separator + date);
    const QString shown = room > 0 ? elideEnd(metrics, party, room) : QString();
    // Nothing of the party fits: the date alone (cut when it must be).
    if (shown.isEmpty())
        return date;
    return shown + separator + date;
}

int drawLine(QPainter *painter, const QRect &rect, const QString &text, const QFont &font, const QColor &color,
             Qt::LayoutDirection direction, bool atStart) {
    const QFontMetrics metrics(font);
    const QString shown = elideEnd(metrics, text, rect.width());
    const int width = std::min(metrics.horizontalAdvance(shown), rect.width());
    // True for the start side left to right and the end side right to left. QRect::right() is
    // inclusive, hence the + 1 below: right 343 and width 30 give 314 to 343, exactly 30 pixels.
    const bool left = (direction == Qt::LeftToRight) == atStart;
    QRect target = rect;
    if (left)
        target.setWidth(width);
    else
        target.setLeft(rect.right() - width + 1);
    QTextOption option(Qt::AlignVCenter | (left ? Qt::AlignLeft : Qt::AlignRight));
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::NoWrap);
    painter->save();
    painter->setFont(font);
    painter->setPen(color);
    painter->drawText(target, shown, option);
    painter->restore();
    return width;
}

int drawNumberAtEnd(QPainter *painter, const QRect &rect, const QString &number, const QFont &font,
                    const QColor &color, Qt::LayoutDirection direction) {
    // The number is not elided: one wider than rect is still measured and returned in full.
    const int width = QFontMetrics(font).horizontalAdvance(number);
    const bool left = direction == Qt::RightToLeft;  // the end side
    QRect target = rect;
    if (left)
        target.setWidth(width + 1);
    else
        target.setLeft(rect.right() - width);
    QTextOption option(Qt::AlignVCenter | Qt::AlignLeft);
    // Left to right even in a right-to-left row, so that a minus sign stays before the digits.
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    painter->save();
    painter->setFont(font);
    painter->setPen(color);
    painter->drawText(target, number, option);
    painter->restore();
    return width;
}

void drawDivider(QPainter *painter, const QRect &rowRect, int indent) {
    painter->save();
    painter->setPen(QPen(appTheme().outlineVariant, 1));
    // bottom() is the row's own last pixel line: for a row 56 high starting at 0, y is 55.
    const int y = rowRect.bottom();
    painter->drawLine(rowRect.left() + indent, y, rowRect.right() - indent, y);
    painter->restore();
}

}  // namespace bankrows
