/*
 * Draws a record's row straight onto the view, without child widgets. paint() fetches the record
 * from BankTransactionModel and works from the edges inwards: the sign, then the amount, then
 * title and subtitle in the space left between. The amount has to come before the texts, because
 * its drawn width decides where they end.
 */
#include "banks/BankTransactionDelegate.h"

#include "banks/BankRowPainting.h"
#include "banks/BankTexts.h"
#include "banks/BankTransactionModel.h"
#include "ui/AppTheme.h"
#include "ui/Icons.h"

#include <QPainter>

namespace {
constexpr int rowHeight = 68;
constexpr int sidePadding = 12;
constexpr int iconSize = 30;
constexpr int gap = 12;
}  // namespace

void BankTransactionDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const {
    // The cast wants the model itself: behind a proxy model it gives null, and the row stays
    // unpainted.
    const auto *model = qobject_cast<const BankTransactionModel *>(index.model());
    const auto record = model ? model->recordAt(index.row()) : nullptr;
    if (!record)
        return;
    const AppTheme &theme = appTheme();
    const Qt::LayoutDirection direction = option.direction;
    const bool rtl = direction == Qt::RightToLeft;
    const bool out = record->ioType == BankTransactionType::outcome;
    const QColor color = out ? theme.danger : theme.positive;
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, QColor(0, 0, 0, 10));

    const QRect inner = option.rect.adjusted(sidePadding, 0, -sidePadding, 0);
    // Leading: the direction sign.
    const QPixmap sign = iconPixmap(IconFont::platform, out ? 62759 : 62700, iconSize, color);
    // QRect::right() is the last pixel inside, hence the + 1. With inner running from 12 to 311,
    // the sign starts at 282 and ends at 311.
    const int signX = rtl ? inner.right() - iconSize + 1 : inner.left();
    painter->drawPixmap(QRect(signX, inner.center().y() - iconSize / 2, iconSize, iconSize), sign);

    // Trailing: the amount.
    const QFont amountFont = theme.fontOf(14, 600);
    const int amountWidth = bankrows::drawLine(painter, inner, banktexts::tileAmount(record->cost), amountFont, color,
                                               direction, false);

    // Between them: the title and the line under it.
    QRect textRect = inner;
    if (rtl) {
        textRect.setRight(inner.right() - iconSize - gap);
        textRect.setLeft(inner.left() + amountWidth + gap);
    } else {
        // With inner from 12 to 311 and an amount 80 wide, the texts run from 54 to 219.
        textRect.setLeft(inner.left() + iconSize + gap);
        textRect.setRight(inner.right() - amountWidth - gap);
    }
    // In a row 68 high starting at 0, half is 34: the title spans 6 to 34 and the subtitle 34 to
    // 61.
    const int half = textRect.height() / 2;
    QRect titleRect = textRect;
    titleRect.setBottom(textRect.top() + half);
    titleRect.setTop(textRect.top() + 6);
    QRect subtitleRect = textRect;
    subtitleRect.setTop(textRect.top() + half);
    subtitleRect.setBottom(textRect.bottom() - 6);
    bankrows::drawLine(painter, titleRect, banktexts::tileTitle(*record), theme.fontOf(15, 600), theme.text,
                       direction, true);
    const QFont subtitleFont = theme.fontOf(12);
    const QString subtitle = bankrows::partyAndDateLine(banktexts::tilePartyText(*record),
                                                        record->dateText.value_or(QString()), subtitleFont,
                                                        subtitleRect.width());
    bankrows::drawLine(painter, subtitleRect, subtitle, subtitleFont, theme.onSurfaceVariant, direction, true);

    if (index.row() + 1 < model->rowCount())
        bankrows::drawDivider(painter, option.rect, 8);
}

QSize BankTransactionDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    return {option.rect.width(), rowHeight};
}
