#pragma once

#include <QStyledItemDelegate>

// Paints a row of the bank list: the account's name at the start, and at
// the end its balance (minus sign kept) and "ریال", red when the balance is
// negative, else green; a divider between rows.
class BankListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
