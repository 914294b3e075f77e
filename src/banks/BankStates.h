#pragma once

#include "home/data/BankRepository.h"
#include "home/data/LedgerRequest.h"

#include <QString>
#include <memory>

// What a BankController tells its pages. Every state that answers a change
// (its result, or a refusal before anything was sent) carries the request
// the change was sent with: a form is freed only by the answer to its own.
struct BankState {
    virtual ~BankState() = default;
};

struct BankInitialState : BankState {};
struct BankLoadingState : BankState {};

// A state that answers the change sent with `request`.
struct BankAnswerState : BankState {
    explicit BankAnswerState(LedgerRequest request) : request(std::move(request)) {}
    const LedgerRequest request;
};

struct BankCreatedState : BankAnswerState {
    BankCreatedState(BankResult result, LedgerRequest request)
        : BankAnswerState(std::move(request)), result(std::move(result)) {}
    const BankResult result;
};

struct BankEditedState : BankAnswerState {
    BankEditedState(BankResult result, LedgerRequest request)
        : BankAnswerState(std::move(request)), result(std::move(result)) {}
    const BankResult result;
};

// An edit that would change neither the name nor the description.
struct BankUnchangedState : BankAnswerState {
    using BankAnswerState::BankAnswerState;
};

struct BankNameMissingState : BankAnswerState {
    BankNameMissingState(QString message, LedgerRequest request)
        : BankAnswerState(std::move(request)), message(std::move(message)) {}
    const QString message;
};

// An opening balance that is neither empty nor a whole number.
struct BankBalanceInvalidState : BankAnswerState {
    BankBalanceInvalidState(QString message, LedgerRequest request)
        : BankAnswerState(std::move(request)), message(std::move(message)) {}
    const QString message;
};

struct BankDeletedState : BankAnswerState {
    BankDeletedState(BankResult result, LedgerRequest request)
        : BankAnswerState(std::move(request)), result(std::move(result)) {}
    const BankResult result;
};

// The account's records: once the ledger took the read (`taken`), the
// records the ledger holds for the account, newest first; else what was
// read, or the failure.
struct BankTransactionsLoadedState : BankState {
    BankTransactionsLoadedState(BankTransactionListResult result, QString bankId, bool taken)
        : result(std::move(result)), bankId(std::move(bankId)), taken(taken) {}
    const BankTransactionListResult result;
    const QString bankId;
    const bool taken;
};

struct BankTransactionAddedState : BankAnswerState {
    BankTransactionAddedState(BankTransactionResult result, LedgerRequest request)
        : BankAnswerState(std::move(request)), result(std::move(result)) {}
    const BankTransactionResult result;
};

struct BankTransactionDeletedState : BankAnswerState {
    BankTransactionDeletedState(BankTransactionResult result, LedgerRequest request)
        : BankAnswerState(std::move(request)), result(std::move(result)) {}
    const BankTransactionResult result;
};

struct BankTransactionInvalidState : BankAnswerState {
    BankTransactionInvalidState(QString message, LedgerRequest request)
        : BankAnswerState(std::move(request)), message(std::move(message)) {}
    const QString message;
};
