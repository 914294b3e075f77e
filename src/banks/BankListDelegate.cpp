/*
 * Draws an account row from the end side inwards: the unit first, then the balance beside it, then
 * the name in what remains. Each drawing helper returns the width it used, and the next rectangle
 * is cut by that width, so the calls depend on their order.
 */
#include "banks/BankListDelegate.h"

#include "banks/BankListModel.h"
#include "banks/BankRowPainting.h"
#include "core/format/NumberFormat.h"
#include "ui/AppTheme.h"

#include <QPainter>

namespace {
constexpr int rowHeight = 56;
constexpr int sidePadding = 16;
constexpr int gap = 6;
}  // namespace

void BankListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
    const auto *model = qobject_cast<const BankListModel *>(index.model());
    const auto bank = model ? model->bankAt(index.row()) : nullptr;
    // An index from another model or a row out of range ends here. Past this check model is not
    // null either, which the divider test relies on.
    if (!bank)
        return;
    const AppTheme &theme = appTheme();
    const Qt::LayoutDirection direction = option.direction;
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, QColor(0, 0, 0, 10));

    const QRect inner = option.rect.adjusted(sidePadding, 0, -sidePadding, 0);
    const QColor amountColor = bank->balance < 0 ? theme.danger : theme.positive;
    const QFont amountFont = theme.fontOf(15, 600);
    // End side: "ریال", then the balance before it.
    const int unitWidth =
        bankrows::drawLine(painter, inner, QStringLiteral("ریال"), amountFont, amountColor, direction, false);
    QRect numberRect = inner;
    if (direction == Qt::RightToLeft)
        numberRect.setLeft(inner.left() + unitWidth + gap);
    else
        numberRect.setRight(inner.right() - unitWidth - gap);
    const int numberWidth = bankrows::drawNumberAtEnd(painter, numberRect, formatNumber(bank->balance), amountFont,
                                                      amountColor, direction);
    // Start side: the name, in what room is left.
    QRect nameRect = inner;
    // Example, right to left with an inner left edge of 16, a unit 30 wide and a balance 80 wide:
    // taken is 30 + 6 + 80 + 12 = 128, so the name's left edge is 144.
    const int taken = unitWidth + gap + numberWidth + 2 * gap;
    if (direction == Qt::RightToLeft)
        nameRect.setLeft(inner.left() + taken);
    else
        nameRect.setRight(inner.right() - taken);
    bankrows::drawLine(painter, nameRect, bank->name, theme.fontOf(15, 500), theme.text, direction, true);

    if (index.row() + 1 < model->rowCount())
        bankrows::drawDivider(painter, option.rect, 0);
}

QSize BankListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    return {option.rect.width(), rowHeight};
}
