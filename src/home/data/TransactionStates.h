#pragma once

#include "home/data/BankRepository.h"
#include "core/net/Result.h"
#include "core/records/AccountParty.h"
#include "core/records/BookTransaction.h"
#include "core/records/Enums.h"
#include "home/data/LedgerRequest.h"
#include "home/data/TransactionRules.h"

#include <QString>
#include <memory>
#include <optional>

// What TransactionController tells its pages. No value equality: every
// emitted state reaches every listener.

using TransactionResult = Result<std::shared_ptr<BookTransaction>>;
using TransactionListResult = Result<BookTransactionList>;

struct TransactionState {
    virtual ~TransactionState() = default;
};

struct TransactionInitialState : TransactionState {};
// A request or a file is under way: pages show their busy display.
struct TransactionBusyState : TransactionState {};

struct TransactionPartyLoadedState : TransactionState {
    explicit TransactionPartyLoadedState(TransactionListResult result, LedgerRequest request = LedgerRequest())
        : result(std::move(result)), request(std::move(request)) {}
    const TransactionListResult result;
    // The request this answers.
    const LedgerRequest request;
};

struct TransactionBookLoadedState : TransactionState {
    explicit TransactionBookLoadedState(TransactionListResult result, LedgerRequest request = LedgerRequest())
        : result(std::move(result)), request(std::move(request)) {}
    const TransactionListResult result;
    // The request this answers.
    const LedgerRequest request;
};

struct TransactionBookReloadedState : TransactionState {
    TransactionBookReloadedState(BookTransactionList transactions, AccountPartyList parties, bool partiesLoaded,
                                 LedgerRequest request)
        : transactions(std::move(transactions)), parties(std::move(parties)), partiesLoaded(partiesLoaded),
          request(std::move(request)) {}
    const BookTransactionList transactions;
    const AccountPartyList parties;
    // The parties came from the server (not the ones the event gave).
    const bool partiesLoaded;
    // The request this answers.
    const LedgerRequest request;
};

// A book reload that failed: pages leave their busy display and show the
// message.
struct TransactionBookReloadFailedState : TransactionState {
    explicit TransactionBookReloadFailedState(QString message) : message(std::move(message)) {}
    const QString message;
};

struct TransactionAddedState : TransactionState {
    explicit TransactionAddedState(TransactionResult result, LedgerRequest request = LedgerRequest())
        : result(std::move(result)), request(std::move(request)) {}
    const TransactionResult result;
    // The request this answers.
    const LedgerRequest request;
};

struct TransactionEditedState : TransactionState {
    explicit TransactionEditedState(TransactionResult result, LedgerRequest request = LedgerRequest())
        : result(std::move(result)), request(std::move(request)) {}
    const TransactionResult result;
    // The request this answers.
    const LedgerRequest request;
};

struct TransactionDeletedState : TransactionState {
    explicit TransactionDeletedState(TransactionResult result, LedgerRequest request = LedgerRequest())
        : result(std::move(result)), request(std::move(request)) {}
    const TransactionResult result;
    // The request this answers.
    const LedgerRequest request;
};

// The server deleted the transaction but its local SMS records could not be
// removed; follows the successful TransactionDeletedState.
struct TransactionLocalCleanupFailedState : TransactionState {
    explicit TransactionLocalCleanupFailedState(QString message) : message(std::move(message)) {}
    const QString message;
};

struct TransactionInvalidState : TransactionState {
    explicit TransactionInvalidState(QString message, LedgerRequest request = LedgerRequest())
        : message(std::move(message)), request(std::move(request)) {}
    const QString message;
    // The add or edit this refuses.
    const LedgerRequest request;
};

// Exactly one of the two is present.
struct TransactionShareReadyState : TransactionState {
    TransactionShareReadyState(std::optional<QString> pdfFile, std::optional<QString> text)
        : pdfFile(std::move(pdfFile)), text(std::move(text)) {}
    const std::optional<QString> pdfFile;
    const std::optional<QString> text;
};

// Sharing failed (the invoice file could not be found or built).
struct TransactionShareFailedState : TransactionState {
    explicit TransactionShareFailedState(QString message) : message(std::move(message)) {}
    const QString message;
};

struct TransactionSortedState : TransactionState {
    TransactionSortedState(BookTransactionList transactions, TransactionKinds kinds, QString sortTitle,
                           ListSortType sort)
        : transactions(std::move(transactions)), kinds(kinds), sortTitle(std::move(sortTitle)), sort(sort) {}
    const BookTransactionList transactions;
    const TransactionKinds kinds;
    const QString sortTitle;
    const ListSortType sort;
};

struct TransactionBanksLoadedState : TransactionState {
    explicit TransactionBanksLoadedState(BankListResult result) : result(std::move(result)) {}
    const BankListResult result;
};

struct TransactionNoBankState : TransactionState {};

struct TransactionBankToggledState : TransactionState {
    explicit TransactionBankToggledState(bool on) : on(on) {}
    const bool on;
};

struct TransactionSmsAvailableState : TransactionState {};

struct TransactionSmsUnavailableState : TransactionState {
    explicit TransactionSmsUnavailableState(QString message) : message(std::move(message)) {}
    const QString message;
};
