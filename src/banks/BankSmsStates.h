#pragma once

#include "banks/BankSms.h"

#include <optional>

struct BankSmsState {
    virtual ~BankSmsState() = default;
};

struct BankSmsInitialState : BankSmsState {};
// The page is opened for the first time: the one-time notice.
struct BankSmsInfoState : BankSmsState {};
struct BankSmsPermissionGrantedState : BankSmsState {};
struct BankSmsPermissionDeniedState : BankSmsState {};
struct BankSmsPermissionPermanentlyDeniedState : BankSmsState {};
struct BankSmsLoadingState : BankSmsState {};

struct BankSmsItemsState : BankSmsState {
    explicit BankSmsItemsState(BankSmsList items, int unreadCount = 0)
        : items(std::move(items)), unreadCount(unreadCount) {}
    BankSmsList items;
    // Device messages that could not be read, left out of a load.
    int unreadCount;
};

// No sender is chosen yet: every parsed record, for the senders sheet.
struct BankSmsNumbersNeededState : BankSmsItemsState {
    using BankSmsItemsState::BankSmsItemsState;
};
// The records of the chosen senders, the registered ones marked.
struct BankSmsLoadedState : BankSmsItemsState {
    using BankSmsItemsState::BankSmsItemsState;
};
struct BankSmsSearchResultState : BankSmsItemsState {
    using BankSmsItemsState::BankSmsItemsState;
};

struct BankSmsFilteredState : BankSmsItemsState {
    BankSmsFilteredState(BankSmsList items, bool showDeposits, bool showWithdrawals, QString sortCaption,
                         BankSmsListSortType sortType, bool isDefault)
        : BankSmsItemsState(std::move(items)), showDeposits(showDeposits), showWithdrawals(showWithdrawals),
          sortCaption(std::move(sortCaption)), sortType(sortType), isDefault(isDefault) {}

    // The same items and caption with the given values changed; never the
    // default.
    BankSmsFilteredState copyWith(std::optional<bool> deposits, std::optional<bool> withdrawals,
                                  std::optional<BankSmsListSortType> sort) const {
        return BankSmsFilteredState(items, deposits.value_or(showDeposits), withdrawals.value_or(showWithdrawals),
                                    sortCaption, sort.value_or(sortType), false);
    }

    bool showDeposits;
    bool showWithdrawals;
    QString sortCaption;
    BankSmsListSortType sortType;
    bool isDefault;
};

struct BankSmsRegisteredState : BankSmsState {
    explicit BankSmsRegisteredState(qint64 smsId) : smsId(smsId) {}
    qint64 smsId;
};

// Reading or parsing the messages failed.
struct BankSmsLoadFailedState : BankSmsState {
    explicit BankSmsLoadFailedState(QString message) : message(std::move(message)) {}
    QString message;
};

// The registered SMS could not be remembered on this machine.
struct BankSmsRegisterFailedState : BankSmsState {
    explicit BankSmsRegisterFailedState(QString message) : message(std::move(message)) {}
    QString message;
};
