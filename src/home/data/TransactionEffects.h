#pragma once

#include "core/records/AccountParty.h"
#include "core/records/Bank.h"
#include "core/records/Book.h"
#include "core/records/BookTransaction.h"
#include "core/records/Commodity.h"
#include "core/records/Enums.h"
#include "core/records/WareHouse.h"
#include "core/records/WarehouseIO.h"

#include <memory>

// The arithmetic of a transaction on the records it touches. Each function
// changes its record in place and returns it; `revert` undoes what the plain
// form does (as far as each one says). Sums are checked: one that does not
// fit throws MoneyOverflow (the handler then fails) instead of wrapping.

// Without `revert` the transaction goes to the front of the book's list; with
// it every transaction with the same id leaves the list. The debt sum (in) or
// the claim sum (out) changes by `amount`, then status and net amount follow.
Book &applyTransactionToBook(Book &book, qint64 amount, const std::shared_ptr<BookTransaction> &transaction,
                             bool revert = false);

// An out transaction adds its cost to the party's debt, an in transaction to
// its claim (subtracts with `revert`); status, net amount and the Toman copies
// follow, and the party counts as updated now.
AccountParty &applyTransactionToParty(AccountParty &party, const BookTransaction &transaction, bool revert = false);

// In adds the cost to the balance, out subtracts it (the other way round with
// `revert`). The bank's record list gets the record of the transaction's bank
// transaction at the place of its date (a revert takes it out).
Bank &applyTransactionToBank(Bank &bank, const BookTransaction &transaction, bool revert = false);

// The line's own direction moves the stock (rounded to two decimals); without
// `revert` an in line sets the buy price and an out line the sell price. Loaded
// movements get the line at their front, or lose it with `revert`.
Commodity &applyWarehouseIOToCommodity(Commodity &commodity, const std::shared_ptr<WarehouseIO> &line,
                                       bool revert = false);

// Takes the party's transactions out of the book's sums and the party out of
// its list; the transaction list itself is left alone.
Book &removePartyFromBook(const QString &partyId, Book &book);

// The pieces the functions above are made of, for handlers that need one
// step alone.

// Removes every transaction with the id in one pass; returns the first one
// removed (the stored copy), or null when there was none.
std::shared_ptr<BookTransaction> removeTransactionsById(TransactionList &transactions, const QString &id);

// Changes the debt sum (in) or claim sum (out) by `amount` (minus it with
// `revert`) and applies the status rule.
void changeBookSums(Book &book, qint64 amount, BookTransActionType direction, bool revert = false);

// True for money received ("in").
inline bool isIn(BookTransActionType direction) {
    return direction == BookTransActionType::income;
}

// + cost for in, - cost for out.
qint64 signedCost(const BookTransaction &transaction);

// ---- Invoice lines ----

// Each line takes the party and book names a commodity's movement list
// shows for an invoice line.
void nameInvoiceLines(const BookTransaction &transaction, const AccountParty *party, const Book &book);

// Adds an invoice's lines to the stock (applyWarehouseIOToCommodity); the
// stock value follows each commodity's term (stockValueOf).
void applyInvoiceLines(WareHouse &warehouse, const BookTransaction &transaction);

// Puts an invoice's lines back (no price changes back); the stock value
// follows each commodity's term.
void revertInvoiceLines(WareHouse &warehouse, const BookTransaction &transaction);

// The lines of an edited invoice go into the stock after the stored lines
// were reverted, as applyInvoiceLines puts them (each line's own direction
// moves the stock; `direction` is the stored invoice's, which an edit
// never changes).
void applyEditedInvoiceLines(WareHouse &warehouse, const BookTransaction &edited, BookTransActionType direction);
