#pragma once

#include "core/records/Bank.h"
#include "core/records/Enums.h"
#include "home/data/LedgerRequest.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

// What the bank pages ask of their BankController. A change carries the
// request it is sent with (BankController::request(), made at the press):
// the ledger takes its answer by that request's id, and the state that
// answers it carries the same request, so the form that sent it knows its
// own answer. An event without a made request gets one when it is sent.
struct BankEvent {
    virtual ~BankEvent() = default;
};

// A new account: the texts as typed (the handler trims and reads them).
struct BankCreateEvent : BankEvent {
    BankCreateEvent(QString name, QString balanceText, QString description, LedgerRequest request = {})
        : name(std::move(name)), balanceText(std::move(balanceText)), description(std::move(description)),
          request(std::move(request)) {}
    const QString name;
    const QString balanceText;
    const QString description;
    const LedgerRequest request;
};

// New name and description of a stored account, as typed.
struct BankEditEvent : BankEvent {
    BankEditEvent(QString name, std::shared_ptr<Bank> bank, QString description, LedgerRequest request = {})
        : name(std::move(name)), bank(std::move(bank)), description(std::move(description)),
          request(std::move(request)) {}
    const QString name;
    const std::shared_ptr<Bank> bank;
    const QString description;
    const LedgerRequest request;
};

struct BankDeleteEvent : BankEvent {
    explicit BankDeleteEvent(QString bankId, LedgerRequest request = {})
        : bankId(std::move(bankId)), request(std::move(request)) {}
    const QString bankId;
    const LedgerRequest request;
};

struct BankTransactionDeleteEvent : BankEvent {
    BankTransactionDeleteEvent(QString bankId, QString transactionId, LedgerRequest request = {})
        : bankId(std::move(bankId)), transactionId(std::move(transactionId)), request(std::move(request)) {}
    const QString bankId;
    const QString transactionId;
    const LedgerRequest request;
};

// A read of the account's records (under the ledger's rule of reads).
struct BankTransactionsLoadEvent : BankEvent {
    explicit BankTransactionsLoadEvent(QString bankId) : bankId(std::move(bankId)) {}
    const QString bankId;
};

// One deposit or withdrawal as the form holds it.
struct BankTransactionAddEvent : BankEvent {
    BankTransactionAddEvent(QString bankId, QString amountText, BankTransactionType ioType, QString paymentType,
                            QString description, QDateTime date, std::optional<QString> image,
                            LedgerRequest request = {})
        : bankId(std::move(bankId)), amountText(std::move(amountText)), ioType(ioType),
          paymentType(std::move(paymentType)), description(std::move(description)), date(std::move(date)),
          image(std::move(image)), request(std::move(request)) {}
    const QString bankId;
    const QString amountText;
    const BankTransactionType ioType;
    const QString paymentType;
    const QString description;
    const QDateTime date;
    const std::optional<QString> image;  // path of the picked image file
    const LedgerRequest request;
};
