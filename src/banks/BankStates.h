#pragma once

#include "home/data/BankRepository.h"

#include <QString>
#include <memory>

// What a BankController tells its pages.
struct BankState {
    virtual ~BankState() = default;
};

struct BankInitialState : BankState {};
struct BankLoadingState : BankState {};

struct BankCreatedState : BankState {
    explicit BankCreatedState(BankResult result) : result(std::move(result)) {}
    const BankResult result;
};

struct BankEditedState : BankState {
    explicit BankEditedState(BankResult result) : result(std::move(result)) {}
    const BankResult result;
};

// An edit that would change neither the name nor the description.
struct BankUnchangedState : BankState {};

struct BankNameMissingState : BankState {
    explicit BankNameMissingState(QString message) : message(std::move(message)) {}
    const QString message;
};

// An opening balance that is neither empty nor a whole number.
struct BankBalanceInvalidState : BankState {
    explicit BankBalanceInvalidState(QString message) : message(std::move(message)) {}
    const QString message;
};

struct BankDeletedState : BankState {
    explicit BankDeletedState(BankResult result) : result(std::move(result)) {}
    const BankResult result;
};

struct BankTransactionsLoadedState : BankState {
    explicit BankTransactionsLoadedState(BankTransactionListResult result) : result(std::move(result)) {}
    const BankTransactionListResult result;
};

struct BankTransactionAddedState : BankState {
    explicit BankTransactionAddedState(BankTransactionResult result) : result(std::move(result)) {}
    const BankTransactionResult result;
};

struct BankTransactionDeletedState : BankState {
    explicit BankTransactionDeletedState(BankTransactionResult result) : result(std::move(result)) {}
    const BankTransactionResult result;
};

struct BankTransactionInvalidState : BankState {
    explicit BankTransactionInvalidState(QString message) : message(std::move(message)) {}
    const QString message;
};
