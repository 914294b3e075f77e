/*
 * Serves a list of shared commodity records to Qt views as flat rows, replacing the whole list at
 * once and answering out-of-range rows with nothing.
 */
#include "warehouse/CommodityListModel.h"

void CommodityListModel::setCommodities(CommodityList commodities) {
    beginResetModel();
    m_commodities = std::move(commodities);
    endResetModel();
}

std::shared_ptr<Commodity> CommodityListModel::commodityAt(int row) const {
    if (row < 0 || row >= int(m_commodities.size()))
        return nullptr;
    return m_commodities[size_t(row)];
}

int CommodityListModel::rowCount(const QModelIndex &parent) const {
    // Rows have no children, so a valid parent must report zero.
    return parent.isValid() ? 0 : int(m_commodities.size());
}

QVariant CommodityListModel::data(const QModelIndex &index, int role) const {
    const auto commodity = commodityAt(index.row());
    if (!commodity)
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return commodity->name;
    return {};
}
