#pragma once

#include <QStyledItemDelegate>

// Paints a row of an account's records: a direction sign (red for a
// withdrawal, green for a deposit), the direction and payment kind, under
// it the party (when there is one) and the date, and at the end the amount
// in the direction's colour; a divider between rows.
class BankTransactionDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
