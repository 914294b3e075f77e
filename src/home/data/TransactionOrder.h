#pragma once

#include "core/records/BankTransaction.h"
#include "core/records/BookTransaction.h"
#include "core/records/TransactionList.h"

#include <cstdint>
#include <vector>

// The date order of a book's and a bank's lists: newest first. Every sort is
// stable, so records with equal dates keep the order they had.

// A book transaction without a (valid) date counts as the oldest.
void sortNewestFirst(BookTransactionList &transactions);

// The same order for a book's own list. Records put in front since the list
// was last in order (an added transaction, an edited copy) are placed by a
// binary search when they are few; the result is always what sorting the
// whole list would give.
void sortNewestFirst(TransactionList &transactions);

// What putting the transaction in front of the book's list, then sorting it
// newest first, gives; in a list already in order the transaction goes
// straight to its place.
void addNewestFirst(TransactionList &transactions, std::shared_ptr<BookTransaction> transaction);

// The places in `transactions` of the first record of each id (null records
// left out), in the order sortNewestFirst gives them.
std::vector<std::uint32_t> firstOfEachIdNewestFirst(const BookTransactionList &transactions);

// `loaded` first, then `stored`, keeping only the first of equal ids (a loaded
// copy wins over the stored one), sorted newest first.
BookTransactionList mergeNewestFirst(const BookTransactionList &loaded, const BookTransactionList &stored);

// A bank record without a date is one the program built for a transaction
// just made, so it counts as the newest and stays in front.
void sortNewestFirst(BankTransactionList &records);
