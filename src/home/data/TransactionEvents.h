#pragma once

#include "core/records/AccountParty.h"
#include "core/records/Bank.h"
#include "core/records/BookTransaction.h"
#include "core/records/Commodity.h"
#include "core/records/Enums.h"
#include "core/records/InvoiceItem.h"
#include "home/data/TransactionRules.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

// What pages tell TransactionController. Immutable records.

struct TransactionEvent {
    virtual ~TransactionEvent() = default;
};

struct TransactionPartyLoadEvent : TransactionEvent {
    explicit TransactionPartyLoadEvent(QString partyId) : partyId(std::move(partyId)) {}
    const QString partyId;
};

struct TransactionPartySearchEvent : TransactionEvent {
    TransactionPartySearchEvent(QString query, BookTransactionList transactions)
        : query(std::move(query)), transactions(std::move(transactions)) {}
    const QString query;
    const BookTransactionList transactions;
};

struct TransactionSearchEvent : TransactionEvent {
    TransactionSearchEvent(QString query, BookTransactionList transactions, AccountPartyList parties)
        : query(std::move(query)), transactions(std::move(transactions)), parties(std::move(parties)) {}
    const QString query;
    const BookTransactionList transactions;
    const AccountPartyList parties;
};

struct TransactionBookLoadEvent : TransactionEvent {};

struct TransactionBookReloadEvent : TransactionEvent {
    explicit TransactionBookReloadEvent(std::optional<AccountPartyList> parties = std::nullopt)
        : parties(std::move(parties)) {}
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
};

struct TransactionDeleteEvent : TransactionEvent {
    explicit TransactionDeleteEvent(QString transactionId) : transactionId(std::move(transactionId)) {}
    const QString transactionId;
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
