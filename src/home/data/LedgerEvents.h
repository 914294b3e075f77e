#pragma once

#include "core/records/AccountParty.h"
#include "core/records/Bank.h"
#include "core/records/BankTransaction.h"
#include "core/records/Book.h"
#include "core/records/BookTransaction.h"
#include "core/records/Commodity.h"
#include "core/records/User.h"
#include "core/records/WareHouse.h"
#include "core/records/WarehouseIO.h"
#include "home/data/LedgerRequest.h"
#include "home/data/TransactionChanges.h"

#include <memory>
#include <optional>

// What pages tell LedgerController. Each event is an immutable record. The
// answer to a request of a book (a transaction or party sent, a list
// loaded) carries its LedgerRequest: it acts on that record and book only
// (a book that is not current gets the change in its own objects; a gone
// record or book gets nothing), never on whichever book is current when it
// arrives. Every other answer names the user record (or its warehouse) that
// was current when its request was sent: it acts there, or on the record a
// refresh put in its place; an answer for a record gone with a logout, or
// one naming no record, changes nothing. A field documented as "may be
// null" is null when the sending page closed without a result: the handler
// then does nothing.

struct LedgerEvent {
    virtual ~LedgerEvent() = default;
    // The change this event answers (LedgerController::beginChange), 0 for
    // none: handing the answer in ends that change, whatever the answer is.
    quint64 changeId = 0;
};

// An event that answers the change `changeId` (see LedgerEvent::changeId).
template <typename E, typename... Args>
std::shared_ptr<const E> ledgerAnswer(quint64 changeId, Args &&...args) {
    auto event = std::make_shared<E>(std::forward<Args>(args)...);
    event->changeId = changeId;
    return event;
}

// Reload the user record, then the current book's parties and transactions.
// `reportFailure`: the user asked for it (the side menu), so a failed load is
// reported to them; a reload of its own (an app link) fails silently.
struct LedgerRefreshEvent : LedgerEvent {
    LedgerRefreshEvent() = default;
    explicit LedgerRefreshEvent(bool reportFailure) : reportFailure(reportFailure) {}
    const bool reportFailure = false;
};

// A refresh's new record, read under the rule of reads (see
// LedgerController::read): it replaces the current record.
struct LedgerRefreshTakenEvent : LedgerEvent {
    explicit LedgerRefreshTakenEvent(std::shared_ptr<User> user) : user(std::move(user)) {}
    const std::shared_ptr<User> user;
};

// First run without a book: asks for the welcome guide.
struct LedgerNewUserCheckEvent : LedgerEvent {
    explicit LedgerNewUserCheckEvent(std::shared_ptr<User> user) : user(std::move(user)) {}
    const std::shared_ptr<User> user;
};

// The home shell's first-run guide has run.
struct LedgerDashboardTutorialEvent : LedgerEvent {};
struct LedgerDrawerTutorialEvent : LedgerEvent {};
struct LedgerShowMainPageEvent : LedgerEvent {};
struct LedgerShowNewBookPageEvent : LedgerEvent {};
struct LedgerShowWarehousePageEvent : LedgerEvent {};

struct LedgerTransactionAddedEvent : LedgerEvent {
    // `transaction` may be null.
    LedgerTransactionAddedEvent(std::shared_ptr<BookTransaction> transaction, LedgerRequest request)
        : transaction(std::move(transaction)), user(request.user), request(std::move(request)) {
        changeId = this->request.id;
    }
    const std::shared_ptr<BookTransaction> transaction;
    const std::shared_ptr<User> user;
    const LedgerRequest request;
};

struct LedgerTransactionEditedEvent : LedgerEvent {
    // `stored` is the version the page showed; `edited` the server's answer
    // to the edit (may be null).
    LedgerTransactionEditedEvent(LedgerRequest request, std::shared_ptr<BookTransaction> stored,
                                 std::shared_ptr<BookTransaction> edited)
        : user(request.user), stored(std::move(stored)), edited(std::move(edited)), request(std::move(request)) {
        changeId = this->request.id;
    }
    const std::shared_ptr<User> user;
    const std::shared_ptr<BookTransaction> stored;
    const std::shared_ptr<BookTransaction> edited;
    const LedgerRequest request;
};

struct LedgerTransactionDeletedEvent : LedgerEvent {
    LedgerTransactionDeletedEvent(std::shared_ptr<BookTransaction> transaction, LedgerRequest request)
        : transaction(std::move(transaction)), user(request.user), request(std::move(request)) {
        changeId = this->request.id;
    }
    const std::shared_ptr<BookTransaction> transaction;
    const std::shared_ptr<User> user;
    const LedgerRequest request;
};

// A freshly read list of a book's transactions (all of them, or the
// request's party's), and with it, where the read had one, the book's party
// list (taken after the transactions: the parties' own figures are the
// server's).
struct LedgerTransactionsLoadedEvent : LedgerEvent {
    LedgerTransactionsLoadedEvent(BookTransactionList transactions, LedgerRequest request,
                                  std::optional<AccountPartyList> parties = std::nullopt)
        : LedgerTransactionsLoadedEvent(
              std::make_shared<const LoadedTransactions>(notReadAhead(std::move(transactions))),
              std::move(request), std::move(parties)) {}
    // A list read ahead (readAheadOnWorker); the sender keeps its own hold
    // to let go of it on a worker once the ledger has taken it.
    LedgerTransactionsLoadedEvent(std::shared_ptr<const LoadedTransactions> loaded, LedgerRequest request,
                                  std::optional<AccountPartyList> parties = std::nullopt)
        : loaded(std::move(loaded)), parties(std::move(parties)), user(request.user), request(std::move(request)) {}
    const std::shared_ptr<const LoadedTransactions> loaded;
    const std::optional<AccountPartyList> parties;
    const std::shared_ptr<User> user;
    const LedgerRequest request;
};

// A freshly loaded list of a book's parties.
struct LedgerAccountPartiesLoadedEvent : LedgerEvent {
    LedgerAccountPartiesLoadedEvent(AccountPartyList parties, LedgerRequest request)
        : parties(std::move(parties)), request(std::move(request)) {}
    const AccountPartyList parties;
    const LedgerRequest request;
};

struct LedgerAccountPartyCreatedEvent : LedgerEvent {
    LedgerAccountPartyCreatedEvent(std::shared_ptr<AccountParty> party, LedgerRequest request)
        : party(std::move(party)), request(std::move(request)) {
        changeId = this->request.id;
    }
    const std::shared_ptr<AccountParty> party;
    const LedgerRequest request;
};

struct LedgerAccountPartyEditedEvent : LedgerEvent {
    LedgerAccountPartyEditedEvent(std::shared_ptr<AccountParty> party, LedgerRequest request)
        : party(std::move(party)), user(request.user), request(std::move(request)) {
        changeId = this->request.id;
    }
    const std::shared_ptr<AccountParty> party;
    const std::shared_ptr<User> user;
    const LedgerRequest request;
};

struct LedgerAccountPartyDeletedEvent : LedgerEvent {
    // `party` may be null.
    LedgerAccountPartyDeletedEvent(std::shared_ptr<AccountParty> party, LedgerRequest request)
        : party(std::move(party)), user(request.user), request(std::move(request)) {
        changeId = this->request.id;
    }
    const std::shared_ptr<AccountParty> party;
    const std::shared_ptr<User> user;
    const LedgerRequest request;
};

struct LedgerBookCreatedEvent : LedgerEvent {
    explicit LedgerBookCreatedEvent(std::shared_ptr<Book> book, std::shared_ptr<User> user)
        : book(std::move(book)), user(std::move(user)) {}
    const std::shared_ptr<Book> book;
    const std::shared_ptr<User> user;
};

struct LedgerBookEditedEvent : LedgerEvent {
    // `book` may be null.
    LedgerBookEditedEvent(std::shared_ptr<Book> book, std::shared_ptr<User> user)
        : book(std::move(book)), user(std::move(user)) {}
    const std::shared_ptr<Book> book;
    const std::shared_ptr<User> user;
};

struct LedgerBookSelectedEvent : LedgerEvent {
    explicit LedgerBookSelectedEvent(std::shared_ptr<Book> book) : book(std::move(book)) {}
    const std::shared_ptr<Book> book;
};

struct LedgerBookDeletedEvent : LedgerEvent {
    LedgerBookDeletedEvent(std::shared_ptr<User> user, std::shared_ptr<Book> book)
        : user(std::move(user)), book(std::move(book)) {}
    const std::shared_ptr<User> user;
    const std::shared_ptr<Book> book;
};

struct LedgerBankAddedEvent : LedgerEvent {
    // `bank` may be null.
    LedgerBankAddedEvent(std::shared_ptr<Bank> bank, std::shared_ptr<User> user)
        : bank(std::move(bank)), user(std::move(user)) {}
    const std::shared_ptr<Bank> bank;
    const std::shared_ptr<User> user;
};

struct LedgerBankEditedEvent : LedgerEvent {
    LedgerBankEditedEvent(std::shared_ptr<Bank> bank, std::shared_ptr<User> user)
        : bank(std::move(bank)), user(std::move(user)) {}
    const std::shared_ptr<Bank> bank;
    const std::shared_ptr<User> user;
};

struct LedgerBankDeletedEvent : LedgerEvent {
    // `bank` may be null.
    LedgerBankDeletedEvent(std::shared_ptr<Bank> bank, std::shared_ptr<User> user)
        : bank(std::move(bank)), user(std::move(user)) {}
    const std::shared_ptr<Bank> bank;
    const std::shared_ptr<User> user;
};

struct LedgerBankTransactionAddedEvent : LedgerEvent {
    // `bankTransaction` may be null.
    LedgerBankTransactionAddedEvent(std::shared_ptr<BankTransaction> bankTransaction, std::shared_ptr<Bank> bank,
                                    std::shared_ptr<User> user)
        : bankTransaction(std::move(bankTransaction)), bank(std::move(bank)), user(std::move(user)) {}
    const std::shared_ptr<BankTransaction> bankTransaction;
    const std::shared_ptr<Bank> bank;
    const std::shared_ptr<User> user;
};

// A bank's records as read (LedgerController::read), newest first.
struct LedgerBankRecordsLoadedEvent : LedgerEvent {
    LedgerBankRecordsLoadedEvent(std::shared_ptr<User> user, QString bankId, BankTransactionList records)
        : user(std::move(user)), bankId(std::move(bankId)), records(std::move(records)) {}
    const std::shared_ptr<User> user;
    const QString bankId;
    const BankTransactionList records;
};

// A commodity's movements as read (LedgerController::read), newest first.
struct LedgerCommodityMovementsLoadedEvent : LedgerEvent {
    LedgerCommodityMovementsLoadedEvent(std::shared_ptr<User> user, QString commodityId, WarehouseIOList movements)
        : user(std::move(user)), commodityId(std::move(commodityId)), movements(std::move(movements)) {}
    const std::shared_ptr<User> user;
    const QString commodityId;
    const WarehouseIOList movements;
};

struct LedgerBankTransactionDeletedEvent : LedgerEvent {
    LedgerBankTransactionDeletedEvent(std::shared_ptr<User> user, std::shared_ptr<BankTransaction> bankTransaction)
        : user(std::move(user)), bankTransaction(std::move(bankTransaction)) {}
    const std::shared_ptr<User> user;
    const std::shared_ptr<BankTransaction> bankTransaction;
};

struct LedgerCommodityAddedEvent : LedgerEvent {
    // `commodity` may be null.
    LedgerCommodityAddedEvent(std::shared_ptr<Commodity> commodity, std::shared_ptr<WareHouse> warehouse)
        : commodity(std::move(commodity)), warehouse(std::move(warehouse)) {}
    const std::shared_ptr<Commodity> commodity;
    const std::shared_ptr<WareHouse> warehouse;
};

struct LedgerCommodityEditedEvent : LedgerEvent {
    // `commodity` may be null.
    LedgerCommodityEditedEvent(std::shared_ptr<Commodity> commodity, std::shared_ptr<WareHouse> warehouse)
        : commodity(std::move(commodity)), warehouse(std::move(warehouse)) {}
    const std::shared_ptr<Commodity> commodity;
    const std::shared_ptr<WareHouse> warehouse;
};

struct LedgerCommodityDeletedEvent : LedgerEvent {
    LedgerCommodityDeletedEvent(std::shared_ptr<Commodity> commodity, std::shared_ptr<WareHouse> warehouse)
        : commodity(std::move(commodity)), warehouse(std::move(warehouse)) {}
    const std::shared_ptr<Commodity> commodity;
    const std::shared_ptr<WareHouse> warehouse;
};

struct LedgerWarehouseIOAddedEvent : LedgerEvent {
    LedgerWarehouseIOAddedEvent(std::shared_ptr<WarehouseIO> movement, std::shared_ptr<User> user)
        : movement(std::move(movement)), user(std::move(user)) {}
    const std::shared_ptr<WarehouseIO> movement;
    const std::shared_ptr<User> user;
};

struct LedgerWarehouseIODeletedEvent : LedgerEvent {
    LedgerWarehouseIODeletedEvent(std::shared_ptr<WarehouseIO> movement, std::shared_ptr<WareHouse> warehouse)
        : movement(std::move(movement)), warehouse(std::move(warehouse)) {}
    const std::shared_ptr<WarehouseIO> movement;
    const std::shared_ptr<WareHouse> warehouse;
};

struct LedgerProfileUpdatedEvent : LedgerEvent {
    // `editedUser` is the server's answer to the profile edit.
    LedgerProfileUpdatedEvent(std::shared_ptr<User> editedUser, std::shared_ptr<User> user)
        : editedUser(std::move(editedUser)), user(std::move(user)) {}
    const std::shared_ptr<User> editedUser;
    const std::shared_ptr<User> user;
};

struct LedgerLogoutEvent : LedgerEvent {};
