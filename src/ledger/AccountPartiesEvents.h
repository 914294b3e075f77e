#pragma once

#include "core/records/AccountParty.h"
#include "core/records/Book.h"
#include "core/records/Enums.h"
#include "home/data/LedgerRequest.h"

#include <QString>
#include <memory>

// What the party list tells its AccountPartiesController. Each event is an
// immutable record carrying all the handler needs (the controller keeps no
// data between events).

struct AccountPartiesEvent {
    virtual ~AccountPartiesEvent() = default;
};

// Open the new-party sheet (asked for right after a book was created).
struct AccountPartiesOpenNewPartyEvent : AccountPartiesEvent {};

// Load the parties of the request's book (or show the first-run tutorial);
// the answer carries the request.
struct AccountPartiesLoadEvent : AccountPartiesEvent {
    explicit AccountPartiesLoadEvent(LedgerRequest request) : request(std::move(request)) {}
    const LedgerRequest request;
};

// Load the transactions of the request's book; the answer carries the
// request.
struct AccountPartiesTransactionsLoadEvent : AccountPartiesEvent {
    explicit AccountPartiesTransactionsLoadEvent(LedgerRequest request) : request(std::move(request)) {}
    const LedgerRequest request;
};

// Create a party in the current book.
struct AccountPartiesAddEvent : AccountPartiesEvent {
    // `request` names the book the party is made in; the answer carries it.
    AccountPartiesAddEvent(QString name, QString phoneNumber, LedgerRequest request)
        : name(std::move(name)), phoneNumber(std::move(phoneNumber)), request(std::move(request)) {}
    const QString name;
    const QString phoneNumber;
    const LedgerRequest request;
};

// The add button was pressed; `book` is the current book, or null.
struct AccountPartiesNewPartyRequestEvent : AccountPartiesEvent {
    explicit AccountPartiesNewPartyRequestEvent(std::shared_ptr<Book> book) : book(std::move(book)) {}
    const std::shared_ptr<Book> book;
};

// The book's totals for a period; `book` may be null.
struct AccountPartiesTotalsEvent : AccountPartiesEvent {
    AccountPartiesTotalsEvent(DateFilter period, std::shared_ptr<Book> book) : period(period), book(std::move(book)) {}
    const DateFilter period;
    const std::shared_ptr<Book> book;
};

struct AccountPartiesBreakdownToggleEvent : AccountPartiesEvent {
    explicit AccountPartiesBreakdownToggleEvent(bool shown) : shown(shown) {}
    const bool shown;
};

struct AccountPartiesSearchEvent : AccountPartiesEvent {
    AccountPartiesSearchEvent(QString query, AccountPartyList parties)
        : query(std::move(query)), parties(std::move(parties)) {}
    const QString query;
    const AccountPartyList parties;
};

struct AccountPartiesSortEvent : AccountPartiesEvent {
    AccountPartiesSortEvent(ListSortType sort, bool showClear, bool showCreditors, bool showDebtors,
                            AccountPartyList parties)
        : sort(sort), showClear(showClear), showCreditors(showCreditors), showDebtors(showDebtors),
          parties(std::move(parties)) {}
    const ListSortType sort;
    const bool showClear;
    const bool showCreditors;
    const bool showDebtors;
    const AccountPartyList parties;
};
