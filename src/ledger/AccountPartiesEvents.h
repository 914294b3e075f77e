#pragma once

#include "core/records/AccountParty.h"
#include "core/records/Book.h"
#include "core/records/Enums.h"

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

// Load the current book's parties (or show the first-run tutorial).
struct AccountPartiesLoadEvent : AccountPartiesEvent {};

// Load the current book's transactions.
struct AccountPartiesTransactionsLoadEvent : AccountPartiesEvent {};

// Create a party in the current book.
struct AccountPartiesAddEvent : AccountPartiesEvent {
    AccountPartiesAddEvent(QString name, QString phoneNumber)
        : name(std::move(name)), phoneNumber(std::move(phoneNumber)) {}
    const QString name;
    const QString phoneNumber;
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
