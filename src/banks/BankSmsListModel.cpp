/*
 * Serves shared records to a view and resets it as a whole when the list is replaced. Row lookups
 * in data() go through at(), whose null for a row out of range becomes an empty variant.
 */
#include "banks/BankSmsListModel.h"

BankSmsListModel::BankSmsListModel(QObject *parent) : QAbstractListModel(parent) {}

void BankSmsListModel::setItems(BankSmsList items) {
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
}

BankSmsPtr BankSmsListModel::at(int row) const {
    return row >= 0 && row < m_items.size() ? m_items.at(row) : nullptr;
}

int BankSmsListModel::rowCount(const QModelIndex &parent) const {
    // The list is flat, so a row has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

QVariant BankSmsListModel::data(const QModelIndex &index, int role) const {
    const BankSmsPtr sms = at(index.row());
    if (!sms)
        return {};
    switch (role) {
    case SmsRole:
        return QVariant::fromValue(sms);
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return sms->body;
    default:
        return {};
    }
}
