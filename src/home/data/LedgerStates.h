#pragma once

#include "core/records/AccountParty.h"
#include "core/records/Bank.h"
#include "core/records/Book.h"
#include "core/records/BookTransaction.h"
#include "core/records/User.h"
#include "core/records/WareHouse.h"
#include "home/data/UserRepository.h"

#include <memory>

// What LedgerController tells its listeners. States carry no value equality:
// every emitted state reaches every listener. The records they point at are
// the ones the events carried, already changed.

struct LedgerState {
    virtual ~LedgerState() = default;
};

struct LedgerInitialState : LedgerState {};

// On success the new user record replaces the held one; a failure (the
// whole ServerException of the user load) changes nothing, and is shown only
// when the refresh asked for it (`reportFailure` of the event).
struct LedgerRefreshedState : LedgerState {
    explicit LedgerRefreshedState(UserResult result, bool reportFailure = false)
        : result(std::move(result)), reportFailure(reportFailure) {}
    const UserResult result;
    const bool reportFailure;
};

// First run without a book: show the welcome guide.
struct LedgerNewUserState : LedgerState {};
struct LedgerDrawerTutorialState : LedgerState {};
struct LedgerShowMainPageState : LedgerState {};
struct LedgerShowNewBookPageState : LedgerState {};
struct LedgerShowWarehousePageState : LedgerState {};

// States that hand back the changed user record.
struct LedgerUserChangedState : LedgerState {
    explicit LedgerUserChangedState(std::shared_ptr<User> user) : user(std::move(user)) {}
    const std::shared_ptr<User> user;
};

struct LedgerTransactionAddedState : LedgerUserChangedState {
    using LedgerUserChangedState::LedgerUserChangedState;
};
struct LedgerTransactionEditedState : LedgerUserChangedState {
    using LedgerUserChangedState::LedgerUserChangedState;
};
struct LedgerTransactionDeletedState : LedgerUserChangedState {
    using LedgerUserChangedState::LedgerUserChangedState;
};

// The merged transaction list of the book `bookId`, newest first (the book
// holds the same records in the same order).
struct LedgerTransactionsLoadedState : LedgerState {
    explicit LedgerTransactionsLoadedState(BookTransactionList transactions, QString bookId = QString())
        : transactions(std::move(transactions)), bookId(std::move(bookId)) {}
    const BookTransactionList transactions;
    const QString bookId;
};

// The party list the book `bookId` now holds.
struct LedgerAccountPartiesLoadedState : LedgerState {
    explicit LedgerAccountPartiesLoadedState(AccountPartyList parties, QString bookId = QString())
        : parties(std::move(parties)), bookId(std::move(bookId)) {}
    const AccountPartyList parties;
    const QString bookId;
};

// The home shell inserts the party first in the current book.
struct LedgerAccountPartyCreatedState : LedgerState {
    explicit LedgerAccountPartyCreatedState(std::shared_ptr<AccountParty> party) : party(std::move(party)) {}
    const std::shared_ptr<AccountParty> party;
};

struct LedgerAccountPartyEditedState : LedgerUserChangedState {
    using LedgerUserChangedState::LedgerUserChangedState;
};
struct LedgerAccountPartyDeletedState : LedgerUserChangedState {
    using LedgerUserChangedState::LedgerUserChangedState;
};

// The home shell inserts the book first and makes it current.
struct LedgerBookCreatedState : LedgerState {
    explicit LedgerBookCreatedState(std::shared_ptr<Book> book) : book(std::move(book)) {}
    const std::shared_ptr<Book> book;
};

struct LedgerBookEditedState : LedgerUserChangedState {
    using LedgerUserChangedState::LedgerUserChangedState;
};

// The home shell makes the book current.
struct LedgerBookSelectedState : LedgerState {
    explicit LedgerBookSelectedState(std::shared_ptr<Book> book) : book(std::move(book)) {}
    const std::shared_ptr<Book> book;
};

struct LedgerBookDeletedState : LedgerUserChangedState {
    using LedgerUserChangedState::LedgerUserChangedState;
};
struct LedgerBankAddedState : LedgerUserChangedState {
    using LedgerUserChangedState::LedgerUserChangedState;
};
struct LedgerBankEditedState : LedgerUserChangedState {
    using LedgerUserChangedState::LedgerUserChangedState;
};
struct LedgerBankDeletedState : LedgerUserChangedState {
    using LedgerUserChangedState::LedgerUserChangedState;
};

// The home shell adds `signedAmount` (Rial: + for in, - for out) to the
// user's bank total and puts the bank back in its place.
struct LedgerBankTransactionAddedState : LedgerState {
    LedgerBankTransactionAddedState(std::shared_ptr<Bank> bank, qint64 signedAmount)
        : bank(std::move(bank)), signedAmount(signedAmount) {}
    const std::shared_ptr<Bank> bank;
    const qint64 signedAmount;
};

struct LedgerBankTransactionDeletedState : LedgerState {};

// A bank's records, read and taken into the bank the ledger holds.
struct LedgerBankRecordsLoadedState : LedgerState {
    explicit LedgerBankRecordsLoadedState(QString bankId) : bankId(std::move(bankId)) {}
    const QString bankId;
};

// A commodity's movements, read and taken into the commodity the ledger
// holds.
struct LedgerCommodityMovementsLoadedState : LedgerState {
    explicit LedgerCommodityMovementsLoadedState(QString commodityId) : commodityId(std::move(commodityId)) {}
    const QString commodityId;
};

// States that hand back the changed warehouse.
struct LedgerWarehouseChangedState : LedgerState {
    explicit LedgerWarehouseChangedState(std::shared_ptr<WareHouse> warehouse) : warehouse(std::move(warehouse)) {}
    const std::shared_ptr<WareHouse> warehouse;
};

struct LedgerCommodityAddedState : LedgerWarehouseChangedState {
    using LedgerWarehouseChangedState::LedgerWarehouseChangedState;
};
struct LedgerCommodityEditedState : LedgerWarehouseChangedState {
    using LedgerWarehouseChangedState::LedgerWarehouseChangedState;
};
struct LedgerCommodityDeletedState : LedgerWarehouseChangedState {
    using LedgerWarehouseChangedState::LedgerWarehouseChangedState;
};
struct LedgerWarehouseIOAddedState : LedgerUserChangedState {
    using LedgerUserChangedState::LedgerUserChangedState;
};
struct LedgerWarehouseIODeletedState : LedgerWarehouseChangedState {
    using LedgerWarehouseChangedState::LedgerWarehouseChangedState;
};
struct LedgerProfileUpdatedState : LedgerUserChangedState {
    using LedgerUserChangedState::LedgerUserChangedState;
};

// The home shell is replaced by the login page.
struct LedgerLoggedOutState : LedgerState {};
