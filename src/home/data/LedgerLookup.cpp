/*
 * Walks from the ledger's user record down to one object, and a null at any step ends the walk
 * with null. Parties and transactions go through currentBook, commodities through warehouse; both
 * start at currentUser. Nothing is cached between calls.
 */
#include "home/data/LedgerLookup.h"

#include "core/records/FindById.h"
#include "home/data/LedgerController.h"

namespace ledgerlookup {

std::shared_ptr<User> currentUser(const LedgerController *ledger) {
    return ledger ? ledger->user() : nullptr;
}

std::shared_ptr<Book> currentBook(const LedgerController *ledger, const QString &bookId) {
    const auto user = currentUser(ledger);
    if (!user || !user->activeBook)
        return nullptr;
    // An empty id skips this test, so party and transaction, which pass none, search whichever
    // book is active.
    if (!bookId.isEmpty() && user->activeBook->id != bookId)
        return nullptr;
    return user->activeBook;
}

std::shared_ptr<AccountParty> party(const LedgerController *ledger, const QString &partyId) {
    const auto book = currentBook(ledger);
    return book ? findById(book->accountPartyList, partyId) : nullptr;
}

std::shared_ptr<BookTransaction> transaction(const LedgerController *ledger, const QString &transactionId) {
    const auto book = currentBook(ledger);
    return book ? book->bookTransactions.find(transactionId) : nullptr;
}

// Banks belong to the user, not the book, so they are found even with no active book.
std::shared_ptr<Bank> bank(const LedgerController *ledger, const QString &bankId) {
    const auto user = currentUser(ledger);
    return user ? findById(user->bankList, bankId) : nullptr;
}

std::shared_ptr<WareHouse> warehouse(const LedgerController *ledger) {
    const auto user = currentUser(ledger);
    return user ? user->wareHouse : nullptr;
}

std::shared_ptr<Commodity> commodity(const LedgerController *ledger, const QString &commodityId) {
    const auto store = warehouse(ledger);
    return store ? findById(store->commodities, commodityId) : nullptr;
}

}  // namespace ledgerlookup
