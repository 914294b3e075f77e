#pragma once

#include "core/records/AccountParty.h"
#include "core/records/Book.h"
#include "core/records/User.h"
#include "home/data/ChangeLog.h"

#include <memory>

// The ledger's changes to a book's parties, each in place on the book (and
// record) it is given.

// A loaded party list becomes the book's, reconciled with the changes made
// since the load was sent (`changes` after `sentAt`; none without a log): a
// party deleted since stays out, a party added or changed since keeps the
// book's object as it is (and stays when the list lacks it). Every other
// party the book held keeps its object with the loaded fields, so pages
// holding it see the load. `parties` ends as the list the book now holds.
void adoptLoadedParties(Book &book, AccountPartyList &parties, const ChangeLog *changes = nullptr,
                        quint64 sentAt = 0);

// The parties ordered by their last change, newest first (a book's list is
// kept so by the ledger; a stable sort).
void sortPartiesNewestFirst(AccountPartyList &parties);
// The same order, sorted only when the list is out of it (one pass when it
// is not).
void keepPartiesNewestFirst(AccountPartyList &parties);

// A party new to the book goes to the front of its list. False when the book
// has a party of that id already.
bool addParty(Book &book, const std::shared_ptr<AccountParty> &party);

// The held party of that id takes the edit's fields.
void editParty(Book &book, const std::shared_ptr<AccountParty> &party);

// The party leaves the book with its transactions, their sums, bank effects
// and invoice lines. False when the book has no such party.
bool deleteParty(User &user, Book &book, const QString &partyId);
