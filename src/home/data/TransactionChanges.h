#pragma once

#include "core/records/Book.h"
#include "core/records/BookTransaction.h"
#include "core/records/User.h"

#include <QCoro/QCoroTask>
#include <cstdint>
#include <memory>
#include <vector>

// The ledger's changes to a book's transactions, each in place on the book
// and the record it belongs to: the book's list and sums, the party's sums,
// the bank's balance and the invoice lines' stock.

// A transaction new to the book goes to its place in the list (newest
// first). False when the book holds one of that id already (its change came
// as an edit or a load).
bool addTransaction(User &user, Book &book, const std::shared_ptr<BookTransaction> &transaction);

// The book's object of `stored`'s id takes `edited`'s fields and the place
// its date gives it (where a fresh load puts it); the effects of what it held
// are taken back and the edited ones put on.
void editTransaction(User &user, Book &book, const BookTransaction &stored,
                     const std::shared_ptr<BookTransaction> &edited);

// Every copy of the transaction leaves the book, with its effects. False
// when the book no longer holds it (it was deleted before).
bool deleteTransaction(User &user, Book &book, const BookTransaction &transaction);

// A loaded list of a book's transactions, with what can be known of it from
// the list alone, worked out on a worker thread before the ledger takes it.
struct LoadedTransactions {
    // As the server sent them (the order the take goes by).
    BookTransactionList rows;
    // The places in `rows` of the first row of each id, newest first (the
    // order of the book's list); read ahead only when `readAhead` is set.
    std::vector<std::uint32_t> newestFirst;
    bool readAhead = false;
};

// Makes the rows' texts that repeat from row to row (the book, the party,
// the payment kind, the bank) share one copy each: the records stay equal,
// and a take comparing them reads a few texts instead of one per row. Only
// for rows no other thread reads meanwhile (a loaded list on its worker).
void shareRepeatedTexts(const BookTransactionList &rows);

// The list as it is, with nothing read ahead (the take looks every id up).
inline LoadedTransactions notReadAhead(BookTransactionList rows) {
    LoadedTransactions loaded;
    loaded.rows = std::move(rows);
    return loaded;
}

// The list with its order read ahead; a function of the list alone.
LoadedTransactions readAheadLoaded(BookTransactionList rows);
// The same on a worker thread, which owns the list until it is handed back.
QCoro::Task<std::shared_ptr<const LoadedTransactions>> readAheadOnWorker(BookTransactionList rows);

// Takes a loaded list of the book's transactions (all of them, or the party
// `partyId`'s) as a fresh load would show them: rows gone from it are
// deleted, rows changed elsewhere edited and new rows added, each by the
// same steps as a change's answer, so every sum follows; held objects stay.
void takeLoadedTransactions(User &user, Book &book, const BookTransactionList &loaded,
                            const QString &partyId = QString());
// The same for a list read ahead. When the book already holds exactly the
// list's ids in the list's order (the usual load: nothing changed, or only
// some fields), the book and the list are walked side by side instead of
// looking every id up; the book ends as the plain take leaves it.
void takeLoadedTransactions(User &user, Book &book, const LoadedTransactions &loaded,
                            const QString &partyId = QString());
