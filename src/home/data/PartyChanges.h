#pragma once

#include "core/records/AccountParty.h"
#include "core/records/Book.h"
#include "core/records/User.h"

#include <memory>

// The ledger's changes to a book's parties, each in place on the book (and
// record) it is given.

// A loaded party list becomes the book's; every party the book held keeps
// its object (with the loaded fields), so pages holding it see the load.
// `parties` ends as the list the book now holds.
void adoptLoadedParties(Book &book, AccountPartyList &parties);

// A party new to the book goes to the front of its list. False when the book
// has a party of that id already.
bool addParty(Book &book, const std::shared_ptr<AccountParty> &party);

// The held party of that id takes the edit's fields.
void editParty(Book &book, const std::shared_ptr<AccountParty> &party);

// The party leaves the book with its transactions, their sums, bank effects
// and invoice lines. False when the book has no such party.
bool deleteParty(User &user, Book &book, const QString &partyId);
