#pragma once

#include "core/records/AccountParty.h"
#include "core/records/Bank.h"
#include "core/records/BookTransaction.h"
#include "core/records/Commodity.h"
#include "core/records/Enums.h"
#include "core/records/InvoiceItem.h"
#include "home/data/LedgerRequest.h"
#include "home/data/TransactionRules.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

// What pages tell TransactionController. Immutable records. A request to the
// server carries the LedgerRequest it is made for (its record, book, party,
// the unit of a typed amount and its id); the answer's state carries it back,
// so a page knows its own answer and the ledger where the answer goes. A
// request without one is for the saved current book.

struct TransactionEvent {
    virtual ~TransactionEvent() = default;
};

struct TransactionPartyLoadEvent : TransactionEvent {
    explicit TransactionPartyLoadEvent(QString partyId, LedgerRequest request = LedgerRequest())
        : partyId(std::move(partyId)), request(std::move(request)) {}
    const QString partyId;
    const LedgerRequest request;
};

struct TransactionBookLoadEvent : TransactionEvent {
    explicit TransactionBookLoadEvent(LedgerRequest request = LedgerRequest()) : request(std::move(request)) {}
    const LedgerRequest request;
};

// The request's book loaded again: its transactions, and its parties unless
// they are given.
struct TransactionBookReloadEvent : TransactionEvent {
    explicit TransactionBookReloadEvent(LedgerRequest request, std::optional<AccountPartyList> parties = std::nullopt)
        : request(std::move(request)), parties(std::move(parties)) {}
    const LedgerRequest request;
    const std::optional<AccountPartyList> parties;
};

struct TransactionSortEvent : TransactionEvent {
    TransactionSortEvent(ListSortType sort, TransactionKinds kinds, BookTransactionList transactions)
        : sort(sort), kinds(kinds), transactions(std::move(transactions)) {}
    const ListSortType sort;
    const TransactionKinds kinds;
    const BookTransactionList transactions;
};

// A new money transaction (no items) or invoice (items given).
struct TransactionAddEvent : TransactionEvent {
    QString amountText;
    QString partyId;
    std::optional<QString> paymentKind;
    BookTransActionType direction = BookTransActionType::outcome;
    std::optional<QString> bankId;
    std::optional<InvoiceItemList> items;
    QString description;
    QDateTime date;
    std::optional<QString> imageFile;
    std::optional<bool> sendNotificationSms;
    LedgerRequest request;
};

struct TransactionEditEvent : TransactionEvent {
    QString transactionId;
    QString amountText;
    QString partyId;
    BookTransActionType direction = BookTransActionType::outcome;
    std::optional<QString> bankId;
    std::optional<InvoiceItemList> items;
    QString description;
    std::optional<QDateTime> date;
    std::optional<QString> imageFile;
    LedgerRequest request;
};

struct TransactionDeleteEvent : TransactionEvent {
    explicit TransactionDeleteEvent(QString transactionId, LedgerRequest request = LedgerRequest())
        : transactionId(std::move(transactionId)), request(std::move(request)) {}
    const QString transactionId;
    const LedgerRequest request;
};

struct TransactionShareEvent : TransactionEvent {
    TransactionShareEvent(std::shared_ptr<BookTransaction> transaction, CommodityList commodities,
                          std::shared_ptr<AccountParty> party)
        : transaction(std::move(transaction)), commodities(std::move(commodities)), party(std::move(party)) {}
    const std::shared_ptr<BookTransaction> transaction;
    const CommodityList commodities;
    const std::shared_ptr<AccountParty> party;
};

struct TransactionBanksLoadEvent : TransactionEvent {};

struct TransactionBankToggleEvent : TransactionEvent {
    TransactionBankToggleEvent(bool on, BankList banks) : on(on), banks(std::move(banks)) {}
    const bool on;
    const BankList banks;
};

struct TransactionSmsCheckEvent : TransactionEvent {
    explicit TransactionSmsCheckEvent(QString phoneNumber) : phoneNumber(std::move(phoneNumber)) {}
    const QString phoneNumber;
};
