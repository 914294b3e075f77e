#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

// Paints one commodity row (a CommodityListModel row): at the start its
// server image (36 x 36, rounded) or a grey box with a placeholder sign;
// the name and, when there is one, the description; at the end the stock
// and its status word (WarehouseTexts.h). A divider closes the row.
class CommodityTileDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Repaints `view` when an image it asked for arrives.
    explicit CommodityTileDelegate(QAbstractItemView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
