#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;
class QStyleOptionViewItem;

// Small painting steps shared by the bank list rows.
namespace bankrows {

// Draws `text` on one line inside `rect`, cut with an ellipsis when it does
// not fit, aligned to the start or end side of the row's direction. Returns
// the width it took.
int drawLine(QPainter *painter, const QRect &rect, const QString &text, const QFont &font, const QColor &color,
             Qt::LayoutDirection direction, bool atStart);

// Draws a number text left to right (so a minus sign stays in front of the
// digits) against the end side of `rect`; returns the width it took.
int drawNumberAtEnd(QPainter *painter, const QRect &rect, const QString &number, const QFont &font,
                    const QColor &color, Qt::LayoutDirection direction);

// The line under a bank record's title: the party text, two blanks and the
// date. The party text is cut with an ellipsis so that the line fits in
// `width` with the date whole; only a date wider than the room alone is
// cut itself.
QString partyAndDateLine(const QString &party, const QString &date, const QFont &font, int width);

// The thin divider under a row, indented by `indent` on both sides.
void drawDivider(QPainter *painter, const QRect &rowRect, int indent);

}  // namespace bankrows
