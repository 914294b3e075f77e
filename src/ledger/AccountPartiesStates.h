#pragma once

#include "core/net/Result.h"
#include "core/records/AccountParty.h"
#include "core/records/BookTransaction.h"
#include "core/records/Enums.h"
#include "home/data/LedgerRequest.h"

#include <QString>
#include <memory>
#include <typeinfo>

// What AccountPartiesController tells the party list and its sheets.

struct AccountPartiesState {
    virtual ~AccountPartiesState() = default;
};

struct AccountPartiesInitialState : AccountPartiesState {};
struct AccountPartiesBusyState : AccountPartiesState {};
// The list's first-run tutorial is due.
struct AccountPartiesTutorialState : AccountPartiesState {};
struct AccountPartiesOpenNewPartyState : AccountPartiesState {};

using AccountPartiesResult = Result<AccountPartyList>;
using BookTransactionsResult = Result<BookTransactionList>;
using AccountPartyResult = Result<std::shared_ptr<AccountParty>>;

// A state that carries a server answer. Two of them are the same state when
// they are of the same kind and hold equal results; the controller does not
// emit a state the same as the one before it.
struct AccountPartiesResultState : AccountPartiesState {
    virtual bool sameAs(const AccountPartiesResultState &other) const = 0;
};

// Equal results: both failures with the same text, or both successes with
// lists of the same parties (parties compare by identity) or of the same
// transactions (transactions compare by id).
bool sameResult(const AccountPartiesResult &a, const AccountPartiesResult &b);
bool sameResult(const BookTransactionsResult &a, const BookTransactionsResult &b);

// The answer to a load, with the request it answers (its record and book).
struct AccountPartiesLoadedState : AccountPartiesResultState {
    explicit AccountPartiesLoadedState(AccountPartiesResult result, LedgerRequest request = LedgerRequest())
        : result(std::move(result)), request(std::move(request)) {}
    const AccountPartiesResult result;
    const LedgerRequest request;

    bool sameAs(const AccountPartiesResultState &other) const override {
        const auto *same = dynamic_cast<const AccountPartiesLoadedState *>(&other);
        return same && typeid(other) == typeid(*this) && same->request == request && sameResult(result, same->result);
    }
};

struct AccountPartiesTransactionsLoadedState : AccountPartiesResultState {
    explicit AccountPartiesTransactionsLoadedState(BookTransactionsResult result,
                                                   LedgerRequest request = LedgerRequest())
        : result(std::move(result)), request(std::move(request)) {}
    const BookTransactionsResult result;
    const LedgerRequest request;

    bool sameAs(const AccountPartiesResultState &other) const override {
        const auto *same = dynamic_cast<const AccountPartiesTransactionsLoadedState *>(&other);
        return same && typeid(other) == typeid(*this) && same->request == request && sameResult(result, same->result);
    }
};

struct AccountPartiesAddedState : AccountPartiesState {
    explicit AccountPartiesAddedState(AccountPartyResult result, LedgerRequest request = LedgerRequest())
        : result(std::move(result)), request(std::move(request)) {}
    const AccountPartyResult result;
    // The add this answers.
    const LedgerRequest request;
};

struct AccountPartiesInvalidState : AccountPartiesState {
    explicit AccountPartiesInvalidState(QString message, LedgerRequest request = LedgerRequest())
        : message(std::move(message)), request(std::move(request)) {}
    const QString message;
    // The add this refuses.
    const LedgerRequest request;
};

// The answer to the add button: without a book the user is sent to make
// one first; with one the new-party sheet opens.
struct AccountPartiesNewPartyCheckState : AccountPartiesState {
    AccountPartiesNewPartyCheckState(bool needsBook, bool openSheet) : needsBook(needsBook), openSheet(openSheet) {}
    const bool needsBook;
    const bool openSheet;
};

struct AccountPartiesTotalsState : AccountPartiesState {
    AccountPartiesTotalsState(qint64 netAmount, qint64 inSum, qint64 outSum, DateFilter period, BookStatus status)
        : netAmount(netAmount), inSum(inSum), outSum(outSum), period(period), status(status) {}
    const qint64 netAmount;
    const qint64 inSum;
    const qint64 outSum;
    const DateFilter period;
    const BookStatus status;
};

struct AccountPartiesBreakdownState : AccountPartiesState {
    explicit AccountPartiesBreakdownState(bool shown) : shown(shown) {}
    const bool shown;
};

struct AccountPartiesSearchResultState : AccountPartiesState {
    explicit AccountPartiesSearchResultState(AccountPartyList parties) : parties(std::move(parties)) {}
    const AccountPartyList parties;
};

struct AccountPartiesSortedState : AccountPartiesState {
    AccountPartiesSortedState(QString title, ListSortType sort, AccountPartyList parties, bool showClear,
                              bool showCreditors, bool showDebtors)
        : title(std::move(title)), sort(sort), parties(std::move(parties)), showClear(showClear),
          showCreditors(showCreditors), showDebtors(showDebtors) {}
    const QString title;
    const ListSortType sort;
    const AccountPartyList parties;
    const bool showClear;
    const bool showCreditors;
    const bool showDebtors;
};
