#pragma once

#include "core/records/AccountParty.h"
#include "core/records/Book.h"
#include "core/records/User.h"

#include <memory>

// The ledger's changes to a book's parties, each in place on the book (and
// record) it is given.

// Takes a loaded party list of the book as a fresh load shows it: a party
// gone from it is deleted as a delete's answer deletes it; the held objects
// take the loaded fields and the list its order (keepPartiesNewestFirst).
void takeLoadedParties(User &user, Book &book, const AccountPartyList &loaded);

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
