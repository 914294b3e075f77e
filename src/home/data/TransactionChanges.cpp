#include "home/data/TransactionChanges.h"

#include "core/records/FindById.h"
#include "home/data/BankChanges.h"
#include "home/data/HeldObjects.h"
#include "home/data/TransactionEffects.h"
#include "home/data/TransactionOrder.h"

#include <QCoro/QCoroFuture>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <utility>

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

// Text equality by one memcmp (a take compares several texts of each of
// 100,000 rows).
bool sameText(const QString &a, const QString &b) {
    return sameId(a, b);
}

bool sameText(const std::optional<QString> &a, const std::optional<QString> &b) {
    return a.has_value() == b.has_value() && (!a || sameId(*a, *b));
}

bool sameText(const OutOfLineText &a, const OutOfLineText &b) {
    return a.has_value() == b.has_value() && (!a || sameId(*a, *b));
}

// True when the two versions of a transaction have the same effects on the
// sums, balances, stock and the list's order.
bool sameEffects(const BookTransaction &a, const BookTransaction &b) {
    return a.cost == b.cost && a.ioType == b.ioType && sameText(a.accountParty, b.accountParty) &&
           sameText(a.book, b.book) && sameText(a.bank, b.bank) && sameText(a.bankTransaction, b.bankTransaction) &&
           a.date == b.date && sameLines(a.commodities, b.commodities);
}

// The fields a load copies onto a held row whose effects are unchanged.
bool sameOtherFields(const BookTransaction &held, const BookTransaction &row) {
    return sameText(held.description, row.description) && sameText(held.imageId, row.imageId) &&
           sameText(held.imageType, row.imageType) && sameText(held.type, row.type) &&
           held.isInvoice == row.isInvoice && held.haveCommodity == row.haveCommodity;
}

void copyOtherFields(BookTransaction &held, const BookTransaction &row) {
    held.description = row.description;
    held.imageId = row.imageId;
    held.imageType = row.imageType;
    held.type = row.type;
    held.isInvoice = row.isInvoice;
    held.haveCommodity = row.haveCommodity;
}

// Asks for the texts a take compares (the repeated ones are shared, see
// shareRepeatedTexts, and stay in the cache).
void prefetchTexts(const BookTransaction &record) {
    __builtin_prefetch(record.id.constData());
    __builtin_prefetch(record.accountParty.constData());
    if (record.description)
        __builtin_prefetch(record.description->constData());
}

// The take of a list read ahead, when the book's rows in scope are the
// list's first rows of each id, one for one and in the same order, and the
// book holds no id twice: then every loaded row's held object is the one at
// its place, no row is gone and none is new. The walk only reads; the rows
// to change are changed after it, in the list's order, as the plain take
// changes them. False (nothing changed) when the book is otherwise.
bool takeSideBySide(User &user, Book &book, const LoadedTransactions &loaded, const QString &partyId) {
    const TransactionList &held = book.bookTransactions;
    const BookTransactionList &rows = loaded.rows;
    const std::vector<std::uint32_t> &order = loaded.newestFirst;
    if (held.hasRepeatedIds())
        return false;
    const bool wholeBook = partyId.isEmpty();
    // Each pair to change: the row's place in the list, the held object.
    std::vector<std::pair<std::uint32_t, BookTransaction *>> edits;
    std::vector<std::pair<std::uint32_t, BookTransaction *>> copies;
    constexpr size_t ahead = 16;
    size_t next = 0;
    for (size_t h = 0; h < held.size(); ++h) {
        // The records and their texts lie apart in memory: those a few
        // places on are asked for now, so the reads overlap.
        if (h + 2 * ahead < held.size())
            __builtin_prefetch(held[h + 2 * ahead].get());
        if (next + 2 * ahead < order.size())
            __builtin_prefetch(rows[order[next + 2 * ahead]].get());
        if (h + ahead < held.size() && held[h + ahead])
            prefetchTexts(*held[h + ahead]);
        if (next + ahead < order.size())
            prefetchTexts(*rows[order[next + ahead]]);
        BookTransaction *record = held[h].get();
        if (!record || (!wholeBook && record->accountParty != partyId))
            continue;
        if (next == order.size())
            return false;
        const std::uint32_t place = order[next++];
        const BookTransaction &row = *rows[place];
        if (!sameId(record->id, row.id))
            return false;
        if (record == &row)
            continue;
        if (!sameEffects(*record, row))
            edits.emplace_back(place, record);
        else if (!sameOtherFields(*record, row))
            copies.emplace_back(place, record);
    }
    if (next != order.size())
        return false;
    for (const auto &[place, record] : copies)
        copyOtherFields(*record, *rows[place]);
    std::sort(edits.begin(), edits.end());
    for (const auto &[place, record] : edits) {
        const auto heldCopy = std::make_shared<const BookTransaction>(*record);
        editTransaction(user, book, *heldCopy, rows[place]);
    }
    return true;
}

}  // namespace

void shareRepeatedTexts(const BookTransactionList &rows) {
    QSet<QString> texts;
    const auto share = [&texts](QString &text) {
        const auto found = texts.constFind(text);
        if (found == texts.constEnd())
            texts.insert(text);
        else
            text = *found;
    };
    for (const auto &row : rows) {
        if (!row)
            continue;
        share(row->book);
        share(row->accountParty);
        if (row->type)
            share(*row->type);
        if (row->bank)
            share(*row->bank);
    }
}

LoadedTransactions readAheadLoaded(BookTransactionList rows) {
    shareRepeatedTexts(rows);
    LoadedTransactions loaded;
    loaded.newestFirst = firstOfEachIdNewestFirst(rows);
    loaded.rows = std::move(rows);
    loaded.readAhead = true;
    return loaded;
}

QCoro::Task<std::shared_ptr<const LoadedTransactions>> readAheadOnWorker(BookTransactionList rows) {
    // The list goes to the worker by a pointer and comes back the same way:
    // the future holds no copy of it.
    auto held = std::make_shared<LoadedTransactions>();
    held->rows = std::move(rows);
    QFuture<void> reading = QtConcurrent::run([held] { *held = readAheadLoaded(std::move(held->rows)); });
    co_await reading;
    co_return held;
}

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
        copyOtherFields(*held, *row);
    }
    if (added.empty())
        return;
    for (const auto &row : added)
        applyAdded(user, book, row);
    sortNewestFirst(added);
    BookTransactionList held(book.bookTransactions.begin(), book.bookTransactions.end());
    book.bookTransactions.assignOrdered(mergeNewestFirst(added, held));
}

void takeLoadedTransactions(User &user, Book &book, const LoadedTransactions &loaded, const QString &partyId) {
    if (loaded.readAhead && takeSideBySide(user, book, loaded, partyId))
        return;
    takeLoadedTransactions(user, book, loaded.rows, partyId);
}
