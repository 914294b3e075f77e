#pragma once

#include "core/records/Commodity.h"

#include <QAbstractListModel>

// The rows of a commodity list: the records themselves, shared with the
// warehouse, so a row shows what the ledger changed in place at the next
// repaint.
class CommodityListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setCommodities(CommodityList commodities);
    const CommodityList &commodities() const { return m_commodities; }
    std::shared_ptr<Commodity> commodityAt(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // The name as display and accessible text.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    CommodityList m_commodities;
};
