#pragma once

#include <QStyledItemDelegate>

// Paints one stock movement (a WarehouseIOListModel row): a direction sign
// (red for an exit, green for an entry), the caption with the place or the
// party and book, the date under it, and the quantity with its unit at the
// end. A divider closes the row.
class WarehouseIOTileDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
