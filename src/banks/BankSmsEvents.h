/*
 * Carries the page's requests to the bank-SMS controller as plain data, one type per request.
 * Search and filter events bring the list they work on, since the controller keeps none.
 */
#pragma once

#include "banks/BankSms.h"

#include <memory>

// Enough here, because the register event holds just a shared pointer to it.
struct BookTransaction;

struct BankSmsEvent {
    // Lets a derived event be destroyed through a pointer to the base.
    virtual ~BankSmsEvent() = default;
};

struct BankSmsPageOpenedEvent : BankSmsEvent {};
struct BankSmsPermissionRequestEvent : BankSmsEvent {};
struct BankSmsLoadEvent : BankSmsEvent {};

// The records ticked in the senders sheet, one per sender.
struct BankSmsNumbersSaveEvent : BankSmsEvent {
    explicit BankSmsNumbersSaveEvent(BankSmsList items) : items(std::move(items)) {}
    BankSmsList items;
};

// An SMS became this transaction.
struct BankSmsRegisterEvent : BankSmsEvent {
    BankSmsRegisterEvent(qint64 smsId, std::shared_ptr<BookTransaction> transaction)
        : smsId(smsId), transaction(std::move(transaction)) {}
    qint64 smsId;
    // May be null; the controller then answers with its failure state and stores nothing.
    std::shared_ptr<BookTransaction> transaction;
};

struct BankSmsSearchEvent : BankSmsEvent {
    BankSmsSearchEvent(BankSmsList items, QString query) : items(std::move(items)), query(std::move(query)) {}
    BankSmsList items;
    QString query;  // as typed
};

struct BankSmsFilterEvent : BankSmsEvent {
    BankSmsFilterEvent(BankSmsListSortType sortType, bool showDeposits, bool showWithdrawals, BankSmsList items)
        : sortType(sortType), showDeposits(showDeposits), showWithdrawals(showWithdrawals), items(std::move(items)) {}
    BankSmsListSortType sortType;
    bool showDeposits;
    bool showWithdrawals;
    BankSmsList items;
};
