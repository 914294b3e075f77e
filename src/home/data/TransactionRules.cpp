#include "home/data/TransactionRules.h"

#include "core/format/NumberFormat.h"
#include "core/format/PersianDigits.h"
#include "core/format/TextSearch.h"
#include "core/records/MoneyUnits.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

QString transactionTitle(BookTransActionType direction, const QString &partyName) {
    const QString lead = direction == BookTransActionType::outcome ? QStringLiteral("پرداخت به  (")
                                                                   : QStringLiteral("دریافت از  (");
    return lead + partyName + QLatin1Char(')');
}

QString bankDirectionWords(BookTransActionType direction) {
    const QChar zwnj(0x200C);
    return direction == BookTransActionType::outcome ? QStringLiteral("برداشت") + zwnj + QStringLiteral(" از")
                                                     : QStringLiteral("واریز") + zwnj + QStringLiteral(" به");
}

QString transactionShareText(const BookTransaction &transaction, const QString &partyName) {
    return transactionTitle(transaction.ioType, partyName) + QStringLiteral(" \n مبلغ :") +
           toPersianDigits(groupThousands(QString::number(transaction.cost))) + QStringLiteral("  ریال \n تاریخ : ") +
           transaction.dateText.value_or(QString()) + QStringLiteral(" \n توضیحات : ") +
           transaction.description.value_or(QString());
}

bool keptByKinds(const BookTransaction &transaction, const TransactionKinds &kinds) {
    if (transaction.ioType == BookTransActionType::outcome)
        return transaction.isInvoice ? kinds.saleInvoice : kinds.paid;
    return transaction.isInvoice ? kinds.purchaseInvoice : kinds.received;
}

BookTransactionList sortAndFilterTransactions(const BookTransactionList &transactions, ListSortType sort,
                                              const TransactionKinds &kinds) {
    const bool all = kinds.received && kinds.paid && kinds.saleInvoice && kinds.purchaseInvoice;
    const bool none = !kinds.received && !kinds.paid && !kinds.saleInvoice && !kinds.purchaseInvoice;
    BookTransactionList result;
    if (all || none) {
        result = transactions;
    } else {
        for (const auto &transaction : transactions)
            if (transaction && keptByKinds(*transaction, kinds))
                result.push_back(transaction);
    }
    switch (sort) {
    case ListSortType::newest:
    case ListSortType::alphabetic:
        break;
    case ListSortType::oldest:
        std::reverse(result.begin(), result.end());
        break;
    case ListSortType::lowestCost:
        std::stable_sort(result.begin(), result.end(), [](const auto &a, const auto &b) { return a->cost < b->cost; });
        break;
    case ListSortType::highestCost:
        std::stable_sort(result.begin(), result.end(), [](const auto &a, const auto &b) { return a->cost > b->cost; });
        break;
    }
    return result;
}

QString sortTitle(ListSortType sort) {
    switch (sort) {
    case ListSortType::newest:
        return QStringLiteral("جدیدترین");
    case ListSortType::oldest:
        return QStringLiteral("قدیمی ترین");
    case ListSortType::alphabetic:
        return QString();
    case ListSortType::lowestCost:
        return QStringLiteral("کمترین مبلغ");
    case ListSortType::highestCost:
        return QStringLiteral("بیشترین مبلغ");
    }
    return QString();
}

void PartyIndex::update(const AccountPartyList &parties) {
    if (parties == m_parties)  // the same records in the same order
        return;
    m_parties = parties;
    m_slots.clear();
    m_slots.reserve(qsizetype(parties.size()));
    for (size_t i = 0; i < parties.size(); ++i)
        if (parties[i] && !m_slots.contains(parties[i]->id))
            m_slots.insert(parties[i]->id, int(i));
}

std::shared_ptr<AccountParty> PartyIndex::party(const QString &id) const {
    const int slot = slotOf(id);
    return slot < 0 ? nullptr : m_parties[size_t(slot)];
}

namespace {

// The cost test of both searches: the query's digits (read as Latin) within
// the cost written in Latin digits, without writing each cost into a QString.
class CostQuery {
public:
    explicit CostQuery(const QString &query) {
        const QString latin = toLatinDigits(query);
        m_canMatch = std::all_of(latin.cbegin(), latin.cend(), [](QChar c) { return c.unicode() < 0x80; });
        if (m_canMatch)
            m_latin = latin.toLatin1().toStdString();
    }

    bool matches(qint64 cost) const {
        if (!m_canMatch)
            return false;
        char digits[24];
        const auto written = std::to_chars(digits, digits + sizeof digits, cost);
        return std::string_view(digits, size_t(written.ptr - digits)).find(m_latin) != std::string_view::npos;
    }

private:
    std::string m_latin;
    bool m_canMatch = false;
};

}  // namespace

TransactionSearchIndex::TransactionSearchIndex(const BookTransactionList &transactions,
                                               const AccountPartyList &parties) {
    m_parties.update(parties);
    m_transactions.reserve(transactions.size());
    m_costs.reserve(transactions.size());
    m_partySlots.reserve(transactions.size());
    m_descriptionStarts.reserve(transactions.size() + 1);
    for (const auto &transaction : transactions) {
        if (!transaction) {
            m_hasNulls = true;
            continue;
        }
        m_transactions.push_back(transaction);
        m_costs.push_back(transaction->cost);
        m_partySlots.push_back(m_parties.slotOf(transaction->accountParty));
        m_descriptionStarts.push_back(m_descriptions.size());
        if (transaction->description)
            m_descriptions += *transaction->description;
    }
    m_descriptionStarts.push_back(m_descriptions.size());
}

bool TransactionSearchIndex::isFor(const BookTransactionList &transactions) const {
    return !m_hasNulls && transactions == m_transactions;
}

BookTransactionList TransactionSearchIndex::search(const QString &query, bool partyNames) const {
    const CostQuery cost(query);
    // Each party's name is tested once, not once per transaction.
    std::vector<char> named;
    if (partyNames) {
        const AccountPartyList &parties = m_parties.parties();
        named.resize(parties.size(), 0);
        bool any = false;
        for (size_t i = 0; i < parties.size(); ++i) {
            named[i] = parties[i] && parties[i]->name.contains(query);
            any = any || named[i];
        }
        if (!any)
            named.clear();
    }
    const QStringView descriptions(m_descriptions);
    BookTransactionList kept;
    for (size_t i = 0; i < m_transactions.size(); ++i) {
        const int slot = m_partySlots[i];
        const bool matches =
            cost.matches(m_costs[i]) ||
            containsText(descriptions.mid(m_descriptionStarts[i], m_descriptionStarts[i + 1] - m_descriptionStarts[i]),
                         query) ||
            (!named.empty() && slot >= 0 && named[size_t(slot)]);
        if (matches)
            kept.push_back(m_transactions[i]);
    }
    return kept;
}

BookTransactionList TransactionSearchIndex::searchCostOrDescription(const QString &query) const {
    if (query.trimmed().isEmpty())
        return m_transactions;
    return search(query, false);
}

std::optional<BookTransactionList> TransactionSearchIndex::searchWithPartyNames(const QString &query) const {
    if (query.trimmed().isEmpty())
        return std::nullopt;
    return search(query, true);
}

BookTransactionList searchPartyTransactions(const QString &query, const BookTransactionList &transactions) {
    if (query.trimmed().isEmpty())
        return transactions;
    return TransactionSearchIndex(transactions).searchCostOrDescription(query);
}

std::optional<BookTransactionList> searchBookTransactions(const QString &query, const BookTransactionList &transactions,
                                                          const AccountPartyList &parties) {
    return TransactionSearchIndex(transactions, parties).searchWithPartyNames(query);
}
