#pragma once

#include "core/records/Book.h"
#include "core/records/BookTransaction.h"
#include "core/records/User.h"

#include <memory>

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

// Takes a loaded list of the book's transactions (all of them, or the party
// `partyId`'s) as a fresh load would show them: rows gone from it are
// deleted, rows changed elsewhere edited and new rows added, each by the
// same steps as a change's answer, so every sum follows; held objects stay.
void takeLoadedTransactions(User &user, Book &book, const BookTransactionList &loaded,
                            const QString &partyId = QString());
