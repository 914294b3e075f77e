/*
 * Serves a list of stock movements to Qt views, replacing it as a whole and giving one line of
 * text per row.
 */
#include "warehouse/WarehouseIOListModel.h"

#include "warehouse/WarehouseTexts.h"

void WarehouseIOListModel::setMovements(WarehouseIOList movements) {
    beginResetModel();
    m_movements = std::move(movements);
    endResetModel();
}

std::shared_ptr<WarehouseIO> WarehouseIOListModel::movementAt(int row) const {
    // With 3 movements, rows 0 to 2 are valid; -1 and 3 give null.
    if (row < 0 || row >= int(m_movements.size()))
        return nullptr;
    return m_movements[size_t(row)];
}

int WarehouseIOListModel::rowCount(const QModelIndex &parent) const {
    // The list is flat, so a row has no children.
    return parent.isValid() ? 0 : int(m_movements.size());
}

QVariant WarehouseIOListModel::data(const QModelIndex &index, int role) const {
    const auto movement = movementAt(index.row());
    if (!movement)
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return warehouseIOTitle(*movement) + movement->dateText;
    return {};
}
