#pragma once

#include "core/records/AccountParty.h"
#include "core/records/Bank.h"
#include "core/records/Book.h"
#include "core/records/BookTransaction.h"
#include "core/records/Commodity.h"
#include "core/records/User.h"
#include "core/records/WareHouse.h"

#include <QString>
#include <memory>

class LedgerController;

// The current record's objects by id, as pages read them when they act or
// redraw (a page keeps ids, never the objects it was opened with). Each
// answers null when the ledger has no current record or the record holds no
// such object (deleted, or gone with a refresh, a book switch or a logout).
namespace ledgerlookup {

std::shared_ptr<User> currentUser(const LedgerController *ledger);
// The current book, or the book `bookId` when it is given: null when that
// book is no longer the current one.
std::shared_ptr<Book> currentBook(const LedgerController *ledger, const QString &bookId = QString());
std::shared_ptr<AccountParty> party(const LedgerController *ledger, const QString &partyId);
std::shared_ptr<BookTransaction> transaction(const LedgerController *ledger, const QString &transactionId);
std::shared_ptr<Bank> bank(const LedgerController *ledger, const QString &bankId);
std::shared_ptr<WareHouse> warehouse(const LedgerController *ledger);
std::shared_ptr<Commodity> commodity(const LedgerController *ledger, const QString &commodityId);

}  // namespace ledgerlookup
