/*
 * Serves the invoice lines to a view as a flat list: data() gives only the commodity's name, while
 * InvoiceItemDelegate reads the whole line through itemAt().
 */
#include "warehouse/InvoiceItemListModel.h"

InvoiceItemListModel::InvoiceItemListModel(BookCurrency currency, QObject *parent)
    : QAbstractListModel(parent), m_currency(currency) {}

// Replaces the whole list under a model reset, so pointers obtained from itemAt() must not be kept
// across this call.
void InvoiceItemListModel::setItems(InvoiceItemList items) {
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
}

// Returns null for a row outside the list, including the -1 of an invalid index.
const InvoiceItem *InvoiceItemListModel::itemAt(int row) const {
    if (row < 0 || row >= int(m_items.size()))
        return nullptr;
    return &m_items[size_t(row)];
}

int InvoiceItemListModel::rowCount(const QModelIndex &parent) const {
    // A valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant InvoiceItemListModel::data(const QModelIndex &index, int role) const {
    const InvoiceItem *item = itemAt(index.row());
    if (!item || !item->commodity)
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return item->commodity->name;
    return {};
}
