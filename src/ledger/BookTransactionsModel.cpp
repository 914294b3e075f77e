/*
 * Titles each row with its party's name by answering a valid row's display role from a party
 * index; the base model answers the other requests.
 */
#include "ledger/BookTransactionsModel.h"

QString missingPartyName() {
    return QStringLiteral("طرف حساب حذف شده");
}

void BookTransactionsModel::setParties(const AccountPartyList &parties) {
    m_parties.update(parties);
    // An empty list has no last row: index(rowCount() - 1) would be an invalid index.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), {Qt::DisplayRole});
}

std::shared_ptr<AccountParty> BookTransactionsModel::partyAt(int row) const {
    const auto transaction = transactionAt(row);
    return transaction ? m_parties.party(transaction->accountParty) : nullptr;
}

QVariant BookTransactionsModel::data(const QModelIndex &index, int role) const {
    if (role == Qt::DisplayRole && index.isValid()) {
        const auto party = partyAt(index.row());
        return party ? party->name : missingPartyName();
    }
    return PartyTransactionsModel::data(index, role);
}
