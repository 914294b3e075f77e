/*
 * Draws one stock movement as a list row. Positions are worked out in left-to-right coordinates
 * and mirrored just before drawing, so one set of sums serves both directions. paint() settles the
 * icon at the start and the quantity at the end first; the caption, the place or party and the
 * date share the width between them. drawFromStart() reports the width it used, and paint() moves
 * the next piece along by it. Measuring goes by the font set on the painter at that moment, so a
 * setFont must come before the sums that depend on it.
 */
#include "warehouse/WarehouseIOTileDelegate.h"
#include "ui/ElideText.h"

#include "core/format/QuantityText.h"
#include "ui/AppTheme.h"
#include "ui/Icons.h"
#include "warehouse/WarehouseIOListModel.h"
#include "warehouse/WarehouseTexts.h"

#include <QPainter>

namespace {

constexpr int padding = 12;
constexpr int iconSide = 32;

// Reflects `rect` inside the row for right-to-left and leaves it alone otherwise. In a row 400
// wide starting at 0, an icon at x 12 and 32 wide lands at 400 - 12 - 32 = 356.
QRect mirrored(const QStyleOptionViewItem &option, const QRect &rect) {
    return QStyle::visualRect(option.direction, option.rect, rect);
}

// Draws `text` at the start of `rect` (left to right coordinates) and
// returns the width it took. The text gets a rect of its own width at the
// start side, so it sits there whatever alignment the painter makes of it.
int drawFromStart(QPainter *painter, const QStyleOptionViewItem &option, const QRect &rect, const QString &text) {
    // The 2 extra pixels are slack around the measured text. A rect whose left edge has been
    // pushed past its right has a negative width, which counts as 0 here.
    const int width = std::min(painter->fontMetrics().horizontalAdvance(text) + 2, std::max(0, rect.width()));
    const QRect area = mirrored(option, QRect(rect.left(), rect.top(), width, rect.height()));
    painter->drawText(area, Qt::AlignCenter | Qt::TextDontClip, text);
    return width;
}

}  // namespace

QSize WarehouseIOTileDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const {
    const AppTheme &theme = appTheme();
    // Must leave room for what paint() lays out: it keeps 6 pixels above the title and 6 below the
    // date, and the 20 covers both with 8 to spare. Line heights of 28 and 24 give 72; 20 and 16
    // give 56, raised to 64.
    const int lines = QFontMetrics(theme.font(TextStyle::bodyLarge)).height() +
                      QFontMetrics(theme.font(TextStyle::bodyMedium)).height();
    return QSize(200, std::max(64, lines + 20));
}

void WarehouseIOTileDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const {
    // Another kind of model, such as a proxy, makes the cast null and the row stays blank. The
    // return stands before save(), so save and restore remain paired.
    const auto *model = qobject_cast<const WarehouseIOListModel *>(index.model());
    const auto movement = model ? model->movementAt(index.row()) : nullptr;
    if (!movement)
        return;
    const AppTheme &theme = appTheme();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setLayoutDirection(option.direction);
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, QColor(0, 0, 0, 10));

    const QRect row = option.rect;
    const bool out = movement->type == WarehouseIOType::outcome;
    const QRect iconRect(row.left() + padding, row.center().y() - iconSide / 2, iconSide, iconSide);
    // call_made for an exit, call_received for an entry.
    painter->drawPixmap(mirrored(option, iconRect),
                        materialPixmap(out ? 0xe0b2 : 0xe0b5, iconSide, warehouseIOColor(movement->type)));

    // The end: quantity and unit.
    const QFont bodyFont = theme.font(TextStyle::bodyMedium);
    const QString quantity = warehouseIOQuantityText(*movement);
    painter->setFont(theme.font(TextStyle::bodyLarge));
    // The quantity may take at most a third of the row, so a long one can't squeeze out the
    // caption. In a row 360 wide, a text of 130 pixels asks for 138, gets 120 and is elided.
    const int endWidth = std::min(painter->fontMetrics().horizontalAdvance(quantity) + 8, row.width() / 3);
    const QRect endRect(row.right() - padding - endWidth, row.top(), endWidth, row.height());
    painter->setPen(theme.text);
    // AlignAbsolute keeps Qt from swapping left and right for a right-to-left painter; the side is
    // already chosen by hand here, and a second swap would undo it.
    painter->drawText(mirrored(option, endRect),
                      Qt::AlignAbsolute | (option.direction == Qt::RightToLeft ? Qt::AlignLeft : Qt::AlignRight) |
                          Qt::AlignVCenter,
                      painter->fontMetrics().horizontalAdvance(quantity) + 8 <= endWidth
                          ? quantity
                          : painter->fontMetrics().elidedText(quantity, Qt::ElideRight, endWidth));

    // The middle: the title row, then the date.
    const int textLeft = iconRect.right() + 1 + padding;
    const int textWidth = std::max(0, endRect.left() - padding - textLeft);
    // For a row 64 high, half is 32: the title takes 26 pixels from 6 down, the date 26 from 32
    // down, and 6 stay free at the bottom.
    const int half = row.height() / 2;
    QRect titleRow(textLeft, row.top() + 6, textWidth, half - 6);
    painter->setFont(theme.font(TextStyle::bodyLarge));
    const QString caption = warehouseIOTitle(*movement);
    int used = drawFromStart(painter, option, titleRow, caption);
    QRect rest = titleRow.adjusted(used, 0, 0, 0);
    if (!hasParty(*movement)) {
        drawFromStart(painter, option, rest,
                      elideEnd(painter->fontMetrics(), warehouseIOPlace(*movement), rest.width()));
    } else {
        // The party takes up to two fifths of what is left, cut off; the
        // book the rest, ended with an ellipsis.
        const int partyWidth = rest.width() * 2 / 5;
        const QString party = *movement->accountPartyName;
        QString partyShown = party;
        // A short name gives back what it doesn't need. With 200 pixels left the party may take
        // 80; if it draws in 52, the book gets 200 - 52 - 4 = 144.
        while (!partyShown.isEmpty() && painter->fontMetrics().horizontalAdvance(partyShown) > partyWidth)
            partyShown.chop(1);
        used = drawFromStart(painter, option, rest, partyShown);
        rest = rest.adjusted(used + 4, 0, 0, 0);
        const QString book = QLatin1Char('(') + movement->bookName.value_or(QString()) + QLatin1Char(')');
        drawFromStart(painter, option, rest, elideEnd(painter->fontMetrics(), book, rest.width()));
    }
    painter->setFont(bodyFont);
    painter->setPen(theme.onSurfaceVariant);
    drawFromStart(painter, option, QRect(textLeft, row.top() + half, textWidth, half - 6), movement->dateText);

    painter->setPen(theme.outlineVariant);
    painter->drawLine(row.bottomLeft(), row.bottomRight());
    painter->restore();
}
