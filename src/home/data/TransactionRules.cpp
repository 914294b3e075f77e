/*
 * Holds the rules by which transactions are worded, filtered, sorted and searched. For searching,
 * TransactionSearchIndex keeps a list of entries parallel to its records, with all descriptions
 * joined in one string and each party reduced to its place in a PartyIndex. sync brings these up
 * to date, matchingPlaces scans the entries, and the public searches turn the places found back
 * into records. Entry i must therefore belong to record i after each change. The free search
 * functions at the end build an index for a single query.
 */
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
    // U+200C is the zero-width non-joiner, invisible in text, hence the code point instead of the
    // character itself.
    const QChar zwnj(0x200C);
    return direction == BookTransActionType::outcome ? QStringLiteral("برداشت") + zwnj + QStringLiteral(" از")
                                                     : QStringLiteral("واریز") + zwnj + QStringLiteral(" به");
}

QString transactionShareText(const BookTransaction &transaction, const QString &partyName) {
    // The amount is the stored Rial cost whatever unit the book uses. Thousands are grouped while
    // the digits are still Latin, then the digits turn Persian. A missing date or description
    // leaves its label with nothing after it.
    return transactionTitle(transaction.ioType, partyName) + QStringLiteral(" \n مبلغ :") +
           toPersianDigits(groupThousands(QString::number(transaction.cost))) + QStringLiteral("  ریال \n تاریخ : ") +
           transaction.dateText.value_or(QString()) + QStringLiteral(" \n توضیحات : ") +
           transaction.description.value_or(QString());
}

bool keptByKinds(const BookTransaction &transaction, const TransactionKinds &kinds) {
    // Direction and invoice flag together pick one of four switches: an out invoice is a sale, an
    // in invoice a purchase, and without the flag the money was paid or received.
    if (transaction.ioType == BookTransActionType::outcome)
        return transaction.isInvoice ? kinds.saleInvoice : kinds.paid;
    return transaction.isInvoice ? kinds.purchaseInvoice : kinds.received;
}

BookTransactionList sortAndFilterTransactions(const BookTransactionList &transactions, ListSortType sort,
                                              const TransactionKinds &kinds) {
    // Choosing no kind means the same as choosing all four: nothing is filtered out, so an
    // untouched filter does not empty the list.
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
    // Relies on the input being newest first already; no date is read here.
    case ListSortType::newest:
    case ListSortType::alphabetic:
        break;
    case ListSortType::oldest:
        // Oldest first is the input turned round, so it also depends on newest-first input, and
        // transactions with equal dates swap their order too.
        std::reverse(result.begin(), result.end());
        break;
    case ListSortType::lowestCost:
        // The stable sort leaves equal costs in the order they came in, here and for the highest
        // cost.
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
        // This order has no title, just as sortAndFilterTransactions gives it no sorting of its
        // own.
        return QString();
    case ListSortType::lowestCost:
        return QStringLiteral("کمترین مبلغ");
    case ListSortType::highestCost:
        return QStringLiteral("بیشترین مبلغ");
    }
    return QString();
}

void PartyIndex::update(const AccountPartyList &parties) {
    // Party names are not stored here, so a party renamed in place needs no rebuild; only ids and
    // places matter.
    if (parties == m_parties)  // the same records in the same order
        return;
    m_parties = parties;
    m_slots.clear();
    m_slots.reserve(qsizetype(parties.size()));
    // Places count null parties too, since they index m_parties directly, and the first of equal
    // ids wins: for [null, A, B, A] the slots are A = 1 and B = 2.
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
    // After the digits are made Latin, a query that still holds a non-ASCII character cannot occur
    // in a number, so each cost test is then refused at once. The query "۱۲" becomes "12" and
    // finds 51200.
    explicit CostQuery(const QString &query) {
        const QString latin = toLatinDigits(query);
        m_canMatch = std::all_of(latin.cbegin(), latin.cend(), [](QChar c) { return c.unicode() < 0x80; });
        if (m_canMatch)
            m_latin = latin.toLatin1().toStdString();
    }

    bool matches(qint64 cost) const {
        if (!m_canMatch)
            return false;
        // The longest qint64, -9223372036854775808, takes 20 characters, so to_chars cannot run
        // out of room and its error code needs no check. It writes no terminator; the length comes
        // from `written.ptr`.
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
    // Must come before the entries are made: entryFor looks up each party's slot in m_parties.
    m_parties.update(parties);
    m_records = transactions;
    m_entries.reserve(transactions.size());
    for (const auto &transaction : transactions)
        m_entries.push_back(entryFor(transaction));
}

TransactionSearchIndex::Entry TransactionSearchIndex::entryFor(const std::shared_ptr<BookTransaction> &transaction) {
    Entry entry;
    // A null record still gets an entry, marked as not present, so that entries and records stay
    // in step.
    if (!transaction)
        return entry;
    entry.present = true;
    entry.cost = transaction->cost;
    entry.partyId = transaction->accountParty;
    entry.partySlot = m_parties.slotOf(transaction->accountParty);
    entry.description = transaction->description;
    // The start is taken before the text is appended: with 10 characters already joined, a
    // description of 5 gets start 10 and length 5.
    entry.descriptionStart = m_descriptions.size();
    if (transaction->description) {
        m_descriptions += *transaction->description;
        entry.descriptionLength = transaction->description->size();
        m_liveDescriptionSize += entry.descriptionLength;
    }
    return entry;
}

// Works because QString shares its data: while the entry holds a copy, changing the record's text
// moves that text to a new buffer, and the old address cannot be reused. Equal text in another
// buffer counts as changed, which costs only a rebuilt entry.
bool TransactionSearchIndex::readsAsIs(const Entry &entry, const BookTransaction &transaction) const {
    // The texts are compared by where they are kept: the entry holds its
    // own copy, so an address seen again is the same text.
    const auto sameText = [](const QString &a, const QString &b) {
        return a.size() == b.size() && a.constData() == b.constData();
    };
    if (entry.cost != transaction.cost || !sameText(entry.partyId, transaction.accountParty))
        return false;
    if (entry.description.has_value() != transaction.description.has_value())
        return false;
    return !entry.description || sameText(*entry.description, *transaction.description);
}

BookTransactionList TransactionSearchIndex::transactions() const {
    BookTransactionList list;
    list.reserve(m_records.size());
    for (const auto &transaction : m_records)
        if (transaction)
            list.push_back(transaction);
    return list;
}

bool TransactionSearchIndex::isFor(const BookTransactionList &transactions) const {
    // Compares addresses, so a record edited in place still counts as the same; sync needs
    // `editsInPlace` to catch that.
    return transactions == m_records;
}

// Replaces only the stretch that differs. From [A, B, C, D] to [A, X, C, D], `front` is 1 and
// `back` is 2, so just B's entry is exchanged for X's. Parties are updated first, so that new
// entries get current slots.
void TransactionSearchIndex::sync(const BookTransactionList &transactions, const AccountPartyList &parties,
                                  bool editsInPlace) {
    const AccountPartyList before = m_parties.parties();
    m_parties.update(parties);
    const bool partiesChanged = before != m_parties.parties();

    // What stayed at the front and at the back (compared by address); the
    // places between are read anew.
    const size_t oldSize = m_records.size();
    const size_t newSize = transactions.size();
    size_t front = 0;
    while (front < oldSize && front < newSize && m_records[front] == transactions[front])
        ++front;
    size_t back = 0;
    // Limiting `back` to what `front` left over keeps the two runs from overlapping: from [A, A]
    // to [A], `front` is 1 and `back` stays 0.
    while (back < oldSize - front && back < newSize - front &&
           m_records[oldSize - 1 - back] == transactions[newSize - 1 - back])
        ++back;
    const auto oldFirst = m_entries.begin() + qsizetype(front);
    // The leaving entries' lengths are taken off before the erase, while they can still be read;
    // entryFor adds those of the new ones.
    for (auto it = oldFirst; it != m_entries.end() - qsizetype(back); ++it)
        m_liveDescriptionSize -= it->descriptionLength;
    std::vector<Entry> fresh;
    fresh.reserve(newSize - front - back);
    for (size_t i = front; i < newSize - back; ++i)
        fresh.push_back(entryFor(transactions[i]));
    m_entries.erase(oldFirst, m_entries.end() - qsizetype(back));
    m_entries.insert(m_entries.begin() + qsizetype(front), std::make_move_iterator(fresh.begin()),
                     std::make_move_iterator(fresh.end()));
    // The same cut and insertion as for the entries, which keeps both lists aligned.
    m_records.erase(m_records.begin() + qsizetype(front), m_records.end() - qsizetype(back));
    m_records.insert(m_records.begin() + qsizetype(front), transactions.begin() + qsizetype(front),
                     transactions.end() - qsizetype(back));

    // Records edited in place, and the places of all parties when the
    // parties changed.
    for (size_t i = 0; (editsInPlace || partiesChanged) && i < m_entries.size(); ++i) {
        Entry &entry = m_entries[i];
        const auto &transaction = m_records[i];
        if (!transaction)
            continue;
        if (!readsAsIs(entry, *transaction)) {
            // entryFor adds the new length, so the old one goes first. The old text itself stays
            // in m_descriptions as dead space.
            m_liveDescriptionSize -= entry.descriptionLength;
            entry = entryFor(transaction);
        } else if (partiesChanged) {
            // The record is unchanged, but its party may sit at another place now or be gone.
            entry.partySlot = m_parties.slotOf(transaction->accountParty);
        }
    }
    // Edits append their descriptions: the texts of gone entries are dropped
    // once they take more room than the live ones.
    if (m_descriptions.size() > 2 * m_liveDescriptionSize + 4096)
        compactDescriptions();
}

// Runs when the joined text exceeds twice the live size plus 4096: with 10000 live characters,
// above 24096. The fixed part spares short lists frequent rebuilding.
void TransactionSearchIndex::compactDescriptions() {
    QString compact;
    compact.reserve(m_liveDescriptionSize);
    for (Entry &entry : m_entries) {
        const qsizetype start = compact.size();
        // The new string is built apart because the old one is still being read. Each start moves,
        // while lengths and the live total stay as they are.
        compact += QStringView(m_descriptions).mid(entry.descriptionStart, entry.descriptionLength);
        entry.descriptionStart = start;
    }
    m_descriptions = std::move(compact);
}

// Returns places in list order, so results keep the order of the records. A blank query is
// expected to be handled by the callers.
std::vector<int> TransactionSearchIndex::matchingPlaces(const QString &query, bool partyNames) const {
    const CostQuery cost(query);
    // Each party's name is tested once, not once per transaction.
    std::vector<char> named;
    if (partyNames) {
        const AccountPartyList &parties = m_parties.parties();
        named.resize(parties.size(), 0);
        bool any = false;
        for (size_t i = 0; i < parties.size(); ++i) {
            // Names are read from the party records on each search, so a renamed party is found
            // under its new name without a sync.
            named[i] = parties[i] && parties[i]->name.contains(query);
            any = any || named[i];
        }
        // An empty `named` then stands for "no name matches" and skips the party test for each
        // transaction.
        if (!any)
            named.clear();
    }
    const QStringView descriptions(m_descriptions);
    std::vector<int> kept;
    kept.reserve(m_entries.size());
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry &entry = m_entries[i];
        if (!entry.present)
            continue;
        // One hit is enough. A transaction whose party is not in the list has a negative slot and
        // can match only by cost or description.
        const bool matches =
            cost.matches(entry.cost) ||
            (entry.descriptionLength > 0 &&
             containsText(descriptions.mid(entry.descriptionStart, entry.descriptionLength), query)) ||
            (!named.empty() && entry.partySlot >= 0 && named[size_t(entry.partySlot)]);
        if (matches)
            kept.push_back(int(i));
    }
    return kept;
}

BookTransactionList TransactionSearchIndex::searchCostOrDescription(const QString &query) const {
    if (query.trimmed().isEmpty())
        return transactions();
    BookTransactionList kept;
    for (const int place : matchingPlaces(query, false))
        kept.push_back(m_records[size_t(place)]);
    return kept;
}

std::optional<BookTransactionList> TransactionSearchIndex::searchWithPartyNames(const QString &query) const {
    // Blank gives nullopt, meaning no search was made; a search that finds nothing gives an empty
    // list.
    if (query.trimmed().isEmpty())
        return std::nullopt;
    BookTransactionList kept;
    for (const int place : matchingPlaces(query, true))
        kept.push_back(m_records[size_t(place)]);
    return kept;
}

BookTransactionList searchPartyTransactions(const QString &query, const BookTransactionList &transactions) {
    // Returns before an index is built. No parties are passed below, so names play no part in this
    // search.
    if (query.trimmed().isEmpty())
        return transactions;
    return TransactionSearchIndex(transactions).searchCostOrDescription(query);
}

std::optional<BookTransactionList> searchBookTransactions(const QString &query, const BookTransactionList &transactions,
                                                          const AccountPartyList &parties) {
    // Each call indexes the whole list anew; for repeated queries on one list, a kept index with
    // sync avoids that.
    return TransactionSearchIndex(transactions, parties).searchWithPartyNames(query);
}
