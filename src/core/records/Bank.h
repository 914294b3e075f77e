#pragma once

#include "core/records/BankTransaction.h"

#include <QJsonObject>
#include <QString>
#include <memory>
#include <vector>

// A bank or cash account. The balance is whole Rial and may be negative.
struct Bank {
    QString id;
    QString name;
    QString description;
    qint64 balance = 0;
    // Empty after decoding; the bank page loads them and the ledger keeps
    // them up to date.
    BankTransactionList bankTransactions;

    // Throws json::DecodeError when a required key is missing or mistyped.
    static std::shared_ptr<Bank> fromJson(const QJsonObject &object);
};

using BankList = std::vector<std::shared_ptr<Bank>>;
