#include "ledger/BookTransactionsModel.h"

QString missingPartyName() {
    return QStringLiteral("طرف حساب حذف شده");
}

void BookTransactionsModel::setParties(const AccountPartyList &parties) {
    QHash<QString, std::shared_ptr<AccountParty>> byId;
    byId.reserve(qsizetype(parties.size()));
    for (const auto &party : parties)
        if (party && !byId.contains(party->id))
            byId.insert(party->id, party);
    m_parties = std::move(byId);
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), {Qt::DisplayRole});
}

std::shared_ptr<AccountParty> BookTransactionsModel::partyAt(int row) const {
    const auto transaction = transactionAt(row);
    return transaction ? m_parties.value(transaction->accountParty) : nullptr;
}

QVariant BookTransactionsModel::data(const QModelIndex &index, int role) const {
    if (role == Qt::DisplayRole && index.isValid()) {
        const auto party = partyAt(index.row());
        return party ? party->name : missingPartyName();
    }
    return PartyTransactionsModel::data(index, role);
}
