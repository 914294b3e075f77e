#pragma once

#include "core/records/AccountParty.h"
#include "core/records/BookTransaction.h"
#include "core/records/Enums.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>

// The pure rules behind TransactionController: amount texts, titles, the
// share text, and searching, filtering and sorting a list of transactions.

// Which kinds of transaction a filter keeps. None set, or all set, keeps all.
struct TransactionKinds {
    bool received = false;         // income, not an invoice
    bool paid = false;             // outcome, not an invoice
    bool saleInvoice = false;      // outcome invoice
    bool purchaseInvoice = false;  // income invoice

    friend bool operator==(const TransactionKinds &, const TransactionKinds &) = default;
};

namespace transactionmessages {
inline QString amountMissing() { return QStringLiteral("مبلغ را وارد کنید"); }
inline QString amountInvalid() { return QStringLiteral("مبلغ معتبر نیست"); }
inline QString noSmsCredit() {
    return QStringLiteral("اعتبار پیامکی شما برای ارسال پیام کافی نیست برای افزایش اعتبار به پشتیبانی برنامه پیام بدهید");
}
inline QString noPartyPhone() {
    return QStringLiteral("شماره همراه طرف حساب وارد نشده، ابتدا از قسمت ویرایش طرف حساب شماره همراه را وارد کنید");
}
}  // namespace transactionmessages

// "پرداخت به  (name)" for outcome, "دریافت از  (name)" for income.
QString transactionTitle(BookTransActionType direction, const QString &partyName);

// "برداشت از" (outcome) or "واریز به" (income), a zero-width non-joiner
// after the first word: the words before a bank account's name.
QString bankDirectionWords(BookTransActionType direction);

// The text a money transaction is shared as.
QString transactionShareText(const BookTransaction &transaction, const QString &partyName);

// True when the filter keeps the transaction.
bool keptByKinds(const BookTransaction &transaction, const TransactionKinds &kinds);

// The transactions the filter keeps (all of them for none or all kinds), in
// the sort's order. The list given is newest first; equal costs keep their
// order.
BookTransactionList sortAndFilterTransactions(const BookTransactionList &transactions, ListSortType sort,
                                              const TransactionKinds &kinds);

// "جدیدترین", "قدیمی ترین", "" (alphabetic), "کمترین مبلغ", "بیشترین مبلغ".
QString sortTitle(ListSortType sort);

// The transactions whose cost's digits contain the query (its digits read as
// Latin), or whose description contains the query as typed. An empty query
// (after trimming) keeps the whole list.
BookTransactionList searchPartyTransactions(const QString &query, const BookTransactionList &transactions);

// A book's parties by id, for looking up the party of each of many
// transactions. update() rebuilds it only when the list holds other records
// than the last one (a party added, removed or replaced), so a search per
// keystroke reuses it. The records are shared, not copied: a party renamed
// in place is found under its new name.
class PartyIndex {
public:
    void update(const AccountPartyList &parties);
    // The first party of the list with this id; null when there is none.
    std::shared_ptr<AccountParty> party(const QString &id) const;
    // Its place in parties(); -1 when there is none.
    int slotOf(const QString &id) const { return m_slots.value(id, -1); }
    const AccountPartyList &parties() const { return m_parties; }

private:
    AccountPartyList m_parties;
    QHash<QString, int> m_slots;
};

// The same, also matching the name of the transaction's party in `parties`.
// Returns none for an empty query (after trimming): the list stays as given.
std::optional<BookTransactionList> searchBookTransactions(const QString &query, const BookTransactionList &transactions,
                                                          const AccountPartyList &parties);

// What the searches read of a list of transactions, read once and kept side
// by side (costs, descriptions, where each party stands), so that a
// keystroke reads no record: the searches above, over 100,000 transactions
// within a frame. It is made for one list and follows that list's changes
// through sync(), which reads again only what changed: records added,
// removed or moved, and records edited in place (their cost, party or
// description). Party names are read at each search, so a party renamed in
// place is found under its new name.
class TransactionSearchIndex {
public:
    explicit TransactionSearchIndex(const BookTransactionList &transactions, const AccountPartyList &parties = {});

    // The list it was made from, without null records.
    BookTransactionList transactions() const;
    // True when made (or synced) from these records in this order.
    bool isFor(const BookTransactionList &transactions) const;
    // Follows the list (and the book's parties) as they are now: afterwards
    // the index answers as one made from them anew. `editsInPlace` false:
    // no record kept its place but changed (records were only added,
    // removed or moved, as by an added transaction), so only the places
    // that changed are read.
    void sync(const BookTransactionList &transactions, const AccountPartyList &parties = {},
              bool editsInPlace = true);
    // searchPartyTransactions over the list as read.
    BookTransactionList searchCostOrDescription(const QString &query) const;
    // searchBookTransactions over the list as read.
    std::optional<BookTransactionList> searchWithPartyNames(const QString &query) const;
    // The places in the list (ascending) of the transactions that match the
    // query, by cost or description, and with `partyNames` by the name of
    // their party too. The query is taken as it is (not trimmed).
    std::vector<int> matchingPlaces(const QString &query, bool partyNames) const;

private:
    // One place of the list, with what the searches read of its record and
    // the texts it was read from (held, so an edit in place is seen).
    struct Entry {
        qint64 cost = 0;
        qsizetype descriptionStart = 0;
        qsizetype descriptionLength = 0;
        int partySlot = -1;  // -1: the party is not in the list
        bool present = false;  // false for a null record
        QString partyId;
        std::optional<QString> description;
    };
    Entry entryFor(const std::shared_ptr<BookTransaction> &transaction);
    bool readsAsIs(const Entry &entry, const BookTransaction &transaction) const;
    void compactDescriptions();

    BookTransactionList m_records;  // one per place, nulls too
    std::vector<Entry> m_entries;
    PartyIndex m_parties;
    QString m_descriptions;  // one after another; edits append
    qsizetype m_liveDescriptionSize = 0;
};
