#pragma once

#include "core/records/Bank.h"
#include "core/records/Enums.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

// What the bank pages ask of their BankController.
struct BankEvent {
    virtual ~BankEvent() = default;
};

// A new account: the texts as typed (the handler trims and reads them).
struct BankCreateEvent : BankEvent {
    BankCreateEvent(QString name, QString balanceText, QString description)
        : name(std::move(name)), balanceText(std::move(balanceText)), description(std::move(description)) {}
    const QString name;
    const QString balanceText;
    const QString description;
};

// New name and description of a stored account, as typed.
struct BankEditEvent : BankEvent {
    BankEditEvent(QString name, std::shared_ptr<Bank> bank, QString description)
        : name(std::move(name)), bank(std::move(bank)), description(std::move(description)) {}
    const QString name;
    const std::shared_ptr<Bank> bank;
    const QString description;
};

struct BankDeleteEvent : BankEvent {
    explicit BankDeleteEvent(QString bankId) : bankId(std::move(bankId)) {}
    const QString bankId;
};

struct BankTransactionDeleteEvent : BankEvent {
    BankTransactionDeleteEvent(QString bankId, QString transactionId)
        : bankId(std::move(bankId)), transactionId(std::move(transactionId)) {}
    const QString bankId;
    const QString transactionId;
};

struct BankTransactionsLoadEvent : BankEvent {
    explicit BankTransactionsLoadEvent(QString bankId) : bankId(std::move(bankId)) {}
    const QString bankId;
};

// One deposit or withdrawal as the form holds it.
struct BankTransactionAddEvent : BankEvent {
    BankTransactionAddEvent(QString bankId, QString amountText, BankTransactionType ioType, QString paymentType,
                            QString description, QDateTime date, std::optional<QString> image)
        : bankId(std::move(bankId)), amountText(std::move(amountText)), ioType(ioType),
          paymentType(std::move(paymentType)), description(std::move(description)), date(std::move(date)),
          image(std::move(image)) {}
    const QString bankId;
    const QString amountText;
    const BankTransactionType ioType;
    const QString paymentType;
    const QString description;
    const QDateTime date;
    const std::optional<QString> image;  // path of the picked image file
};
