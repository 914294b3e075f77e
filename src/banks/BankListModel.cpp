/*
 * Feeds a flat list from shared account records; bankAt() does the range check that data() and the
 * delegate rely on.
 */
#include "banks/BankListModel.h"

BankListModel::BankListModel(QObject *parent) : QAbstractListModel(parent) {}

void BankListModel::setBanks(BankList banks) {
    // The swap is bracketed by a reset, so attached views drop their old indexes and read the row
    // count again.
    beginResetModel();
    m_banks = std::move(banks);
    endResetModel();
}

std::shared_ptr<Bank> BankListModel::bankAt(int row) const {
    if (row < 0 || row >= static_cast<int>(m_banks.size()))
        return nullptr;
    return m_banks[static_cast<size_t>(row)];
}

int BankListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_banks.size());
}

QVariant BankListModel::data(const QModelIndex &index, int role) const {
    const auto bank = bankAt(index.row());
    if (!bank || role != Qt::DisplayRole)
        return {};
    return bank->name;
}
