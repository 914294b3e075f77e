/*
 * Builds and copies requests, each stamped from one process-wide id counter.
 */
#include "home/data/LedgerRequest.h"

#include <atomic>

quint64 nextLedgerRequestId() {
    static std::atomic<quint64> last{0};
    // The first id is 1, and the atomic increment gives threads calling at once different ids.
    return ++last;
}

LedgerRequest LedgerRequest::forBook(std::shared_ptr<User> user, const std::shared_ptr<Book> &book,
                                     QString partyId) {
    LedgerRequest made;
    made.user = std::move(user);
    made.partyId = std::move(partyId);
    made.id = nextLedgerRequestId();
    // Without a book, bookId stays empty and currency stays rial.
    if (book) {
        made.bookId = book->id;
        made.currency = book->bookCurrency;
    }
    return made;
}

LedgerRequest LedgerRequest::renewed() const {
    LedgerRequest again = *this;
    again.id = nextLedgerRequestId();
    return again;
}
