#pragma once

#include "core/records/Enums.h"
#include "core/records/User.h"

#include <QString>
#include <QtGlobal>
#include <memory>

// What a request was made for, noted by the ledger when the request is sent
// (LedgerController::request) and carried by its answer back to the ledger:
// the user record, the book and (where it has one) the party, the unit an
// amount typed for that book is in, and an id of its own. The answer acts on
// that record and book only.
// A fresh request id: never 0, larger than every id given before.
quint64 nextLedgerRequestId();

struct LedgerRequest {
    std::shared_ptr<User> user;
    QString bookId;
    QString partyId;
    BookCurrency currency = BookCurrency::rial;
    // Never 0 for a request the ledger made.
    quint64 id = 0;

    bool isMade() const { return id != 0; }
    // A request for `book` of `user` (either may be null) made without a
    // ledger: a fresh id, the book's id and currency.
    static LedgerRequest forBook(std::shared_ptr<User> user, const std::shared_ptr<Book> &book,
                                 QString partyId = QString());
    // The same request sent once more (another press of a form): the same
    // record, book and party, a fresh id.
    LedgerRequest renewed() const;
    bool operator==(const LedgerRequest &other) const { return id == other.id && user == other.user; }
};
