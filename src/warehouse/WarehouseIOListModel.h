#pragma once

#include "core/records/WarehouseIO.h"

#include <QAbstractListModel>

// The rows of a commodity's stock movements, shared with the commodity
// record.
class WarehouseIOListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setMovements(WarehouseIOList movements);
    std::shared_ptr<WarehouseIO> movementAt(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    WarehouseIOList m_movements;
};
