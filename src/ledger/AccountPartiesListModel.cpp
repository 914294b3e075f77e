/*
 * Serves a flat list of parties to a view, with the tile's texts worked out from the party and the
 * currency at each data call. Nothing is cached, so a new list or currency comes in through
 * setParties.
 */
#include "ledger/AccountPartiesListModel.h"

#include "ledger/AccountPartyTile.h"

AccountPartiesListModel::AccountPartiesListModel(QObject *parent) : QAbstractListModel(parent) {}

void AccountPartiesListModel::setParties(AccountPartyList parties, BookCurrency currency) {
    beginResetModel();
    m_parties = std::move(parties);
    // Null entries are dropped, so each row has a party and row numbers match positions in
    // m_parties.
    m_parties.erase(std::remove(m_parties.begin(), m_parties.end(), nullptr), m_parties.end());
    m_currency = currency;
    endResetModel();
}

std::shared_ptr<AccountParty> AccountPartiesListModel::partyAt(int row) const {
    return row >= 0 && row < rowCount() ? m_parties[static_cast<size_t>(row)] : nullptr;
}

int AccountPartiesListModel::rowCount(const QModelIndex &parent) const {
    // A valid parent is a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_parties.size());
}

QVariant AccountPartiesListModel::data(const QModelIndex &index, int role) const {
    // An invalid index has row -1, for which partyAt gives null, so the answer is an empty value.
    const std::shared_ptr<AccountParty> party = partyAt(index.row());
    if (!party || index.parent().isValid())
        return {};
    const AccountPartyTileTexts texts = accountPartyTileTexts(*party, m_currency);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return QString(texts.title + QLatin1Char('\n') + texts.status + QLatin1Char('\n') + texts.amount);
    case TitleRole:
        return texts.title;
    case StatusRole:
        return texts.status;
    case AmountRole:
        return texts.amount;
    case ColourRole:
        return texts.colour;
    case ImageRole:
        return texts.image;
    default:
        return {};
    }
}
