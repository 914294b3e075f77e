#include "home/data/TransactionChanges.h"

#include "core/records/FindById.h"
#include "home/data/BankChanges.h"
#include "home/data/HeldObjects.h"
#include "home/data/TransactionEffects.h"
#include "home/data/TransactionOrder.h"

#include <QSet>

namespace {

// What an added transaction does besides taking its place in the list: the
// book's sums, its party, its bank and its invoice lines.
void applyAdded(User &user, Book &book, const std::shared_ptr<BookTransaction> &transaction) {
    const auto party = findById(book.accountPartyList, transaction->accountParty);
    changeBookSums(book, transaction->cost, transaction->ioType);
    if (party)
        applyTransactionToParty(*party, *transaction);
    applyBankEffect(user, *transaction);
    nameInvoiceLines(*transaction, party.get(), book);
    if (user.wareHouse)
        applyInvoiceLines(*user.wareHouse, *transaction);
}

bool sameLines(const WarehouseIOList &a, const WarehouseIOList &b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!a[i] || !b[i]) {
            if (bool(a[i]) != bool(b[i]))
                return false;
            continue;
        }
        const WarehouseIO &x = *a[i];
        const WarehouseIO &y = *b[i];
        if (x.id != y.id || x.commodity != y.commodity || x.amount != y.amount || x.price != y.price ||
            x.type != y.type)
            return false;
    }
    return true;
}

// True when the two versions of a transaction have the same effects on the
// sums, balances, stock and the list's order.
bool sameEffects(const BookTransaction &a, const BookTransaction &b) {
    return a.cost == b.cost && a.ioType == b.ioType && a.accountParty == b.accountParty && a.book == b.book &&
           a.bank == b.bank && a.bankTransaction == b.bankTransaction && a.date == b.date &&
           sameLines(a.commodities, b.commodities);
}

}  // namespace

bool addTransaction(User &user, Book &book, const std::shared_ptr<BookTransaction> &transaction) {
    if (book.bookTransactions.contains(transaction->id))
        return false;
    // The book's step (into the list, then the sums), with the list's place
    // found at once: the list may come in the server's order (straight from
    // the user record) or have an edited copy in front, and ends as a whole
    // sort newest first would leave it.
    addNewestFirst(book.bookTransactions, transaction);
    applyAdded(user, book, transaction);
    return true;
}

void editTransaction(User &user, Book &book, const BookTransaction &storedVersion,
                     const std::shared_ptr<BookTransaction> &edited) {
    const auto party = findById(book.accountPartyList, edited->accountParty);

    // The book's object keeps its place in every page: it takes the server's
    // fields, and the effects are computed from a copy of what it held.
    const std::shared_ptr<BookTransaction> held = book.bookTransactions.find(storedVersion.id);
    const auto stored = std::make_shared<const BookTransaction>(held ? *held : storedVersion);
    std::shared_ptr<BookTransaction> object = held;
    if (object)
        *object = *edited;
    else
        object = edited;

    // The book's two steps (the stored one out, the edited one in at the
    // place of its date, as a fresh load orders the list).
    book.bookTransactions.removeAll(stored->id);
    addNewestFirst(book.bookTransactions, object);
    changeBookSums(book, stored->cost, stored->ioType, true);
    changeBookSums(book, edited->cost, edited->ioType);

    if (party) {
        applyTransactionToParty(*party, *stored, true);
        applyTransactionToParty(*party, *edited);
    }
    editBankEffect(user, *stored, *edited);

    // Stock moves only for an invoice: a money transaction never becomes one.
    if (!stored->commodities.empty() && user.wareHouse) {
        revertInvoiceLines(*user.wareHouse, *stored);
        nameInvoiceLines(*object, party.get(), book);
        applyEditedInvoiceLines(*user.wareHouse, *object, stored->ioType);
    }
}

bool deleteTransaction(User &user, Book &book, const BookTransaction &transaction) {
    if (!book.bookTransactions.contains(transaction.id))
        return false;
    const auto party = findById(book.accountPartyList, transaction.accountParty);
    // The stored copy (which has the invoice lines the event's copy may lack)
    // is found and every copy leaves the list in one pass over the book.
    const auto storedCopy = removeTransactionsById(book.bookTransactions, transaction.id);
    changeBookSums(book, transaction.cost, transaction.ioType, true);

    if (party)
        applyTransactionToParty(*party, transaction, true);
    revertBankEffect(user, transaction);
    if (storedCopy && user.wareHouse)
        revertInvoiceLines(*user.wareHouse, *storedCopy);
    return true;
}

void takeLoadedTransactions(User &user, Book &book, const BookTransactionList &loaded, const QString &partyId) {
    const auto inScope = [&partyId](const BookTransaction &transaction) {
        return partyId.isEmpty() || transaction.accountParty == partyId;
    };
    QSet<QString> loadedIds;
    loadedIds.reserve(qsizetype(loaded.size()));
    for (const auto &row : loaded)
        if (row)
            loadedIds.insert(row->id);

    // Rows the server no longer has leave as a delete takes them out.
    std::vector<std::shared_ptr<const BookTransaction>> gone;
    for (const auto &held : book.bookTransactions)
        if (held && inScope(*held) && !loadedIds.contains(held->id))
            gone.push_back(std::make_shared<const BookTransaction>(*held));
    for (const auto &transaction : gone)
        deleteTransaction(user, book, *transaction);

    // Rows the ledger holds keep their objects; one changed elsewhere is
    // edited as an edit's answer edits it; rows new to the ledger are added.
    BookTransactionList added;
    QSet<QString> seen;
    seen.reserve(loadedIds.size());
    for (const auto &row : loaded) {
        // The first of equal ids.
        if (!row || seen.contains(row->id))
            continue;
        seen.insert(row->id);
        const auto held = book.bookTransactions.find(row->id);
        if (!held) {
            if (!inScope(*row))
                continue;
            added.push_back(row);
            continue;
        }
        if (held.get() == row.get())
            continue;
        if (!sameEffects(*held, *row)) {
            const auto heldCopy = std::make_shared<const BookTransaction>(*held);
            editTransaction(user, book, *heldCopy, row);
            continue;
        }
        held->description = row->description;
        held->imageId = row->imageId;
        held->imageType = row->imageType;
        held->type = row->type;
        held->isInvoice = row->isInvoice;
        held->haveCommodity = row->haveCommodity;
    }
    if (added.empty())
        return;
    for (const auto &row : added)
        applyAdded(user, book, row);
    sortNewestFirst(added);
    BookTransactionList held(book.bookTransactions.begin(), book.bookTransactions.end());
    book.bookTransactions.assignOrdered(mergeNewestFirst(added, held));
}
