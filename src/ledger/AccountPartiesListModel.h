#pragma once

#include "core/records/AccountParty.h"
#include "core/records/Enums.h"

#include <QAbstractListModel>

// The rows of the party list: one party each, with the texts of its tile
// (AccountPartyTile) in the book's currency. The model holds the records
// themselves (shared, never copied), so a party changed in place shows its
// new sums at the next repaint.
class AccountPartiesListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        StatusRole,
        AmountRole,
        ColourRole,
        ImageRole,
    };

    explicit AccountPartiesListModel(QObject *parent = nullptr);

    // Shows these parties in a book of this currency.
    void setParties(AccountPartyList parties, BookCurrency currency);
    const AccountPartyList &parties() const { return m_parties; }
    std::shared_ptr<AccountParty> partyAt(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    AccountPartyList m_parties;
    BookCurrency m_currency = BookCurrency::rial;
};
