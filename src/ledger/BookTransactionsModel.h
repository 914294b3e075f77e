#pragma once

#include "core/records/AccountParty.h"
#include "home/data/TransactionRules.h"
#include "ledger/PartyTransactionsModel.h"

// The book's transactions as rows of the amounts tab: the same row as a
// party's list, titled with the name of the transaction's party.
class BookTransactionsModel : public PartyTransactionsModel {
    Q_OBJECT
public:
    using PartyTransactionsModel::PartyTransactionsModel;

    // The parties the rows are named after (the current book's); the index
    // is rebuilt only when they are other records than before.
    void setParties(const AccountPartyList &parties);
    // The party of a row; null when it is not in the book.
    std::shared_ptr<AccountParty> partyAt(int row) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    PartyIndex m_parties;
};

// The name shown for a transaction whose party is not in the book.
QString missingPartyName();
