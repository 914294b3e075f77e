#pragma once

#include "core/records/BankTransaction.h"
#include "core/records/BookTransaction.h"

// The date order of a book's and a bank's lists: newest first. Every sort is
// stable, so records with equal dates keep the order they had.

// A book transaction without a (valid) date counts as the oldest.
void sortNewestFirst(BookTransactionList &transactions);

// The list's first transaction has just been added in front of a list that
// is newest first: moves it to its place, ahead of those with an equal date.
// The result is what sorting the whole list would give, found by a binary
// search instead of a sort.
void placeFrontByDate(BookTransactionList &transactions);

// `loaded` first, then `stored`, keeping only the first of equal ids (a loaded
// copy wins over the stored one), sorted newest first.
BookTransactionList mergeNewestFirst(const BookTransactionList &loaded, const BookTransactionList &stored);

// A bank record without a date is one the program built for a transaction
// just made, so it counts as the newest and stays in front.
void sortNewestFirst(BankTransactionList &records);
