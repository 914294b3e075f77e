/*
 * Serves an account's records to a list view as a flat list that is replaced as a whole.
 * recordAt() holds the range check on which data() and the row delegate rely.
 */
#include "banks/BankTransactionModel.h"

#include "banks/BankTexts.h"

BankTransactionModel::BankTransactionModel(QObject *parent) : QAbstractListModel(parent) {}

void BankTransactionModel::setRecords(BankTransactionList records) {
    // The swap has to lie between these two calls, so that attached views drop their old indexes.
    beginResetModel();
    m_records = std::move(records);
    endResetModel();
}

std::shared_ptr<BankTransaction> BankTransactionModel::recordAt(int row) const {
    if (row < 0 || row >= static_cast<int>(m_records.size()))
        return nullptr;
    return m_records[static_cast<size_t>(row)];
}

int BankTransactionModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_records.size());
}

QVariant BankTransactionModel::data(const QModelIndex &index, int role) const {
    const auto record = recordAt(index.row());
    if (!record || role != Qt::DisplayRole)
        return {};
    return banktexts::tileTitle(*record);
}
