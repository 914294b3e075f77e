#pragma once

#include "core/records/BookTransaction.h"
#include "core/records/Enums.h"
#include "core/records/RecordDateText.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

// One deposit or withdrawal of a bank or cash account. Amounts are whole Rial.
struct BankTransaction {
    QString id;
    qint64 cost = 0;
    qint64 costToman = 0;
    std::optional<QString> accountPartyId;
    std::optional<QString> accountPartyName;
    std::optional<QString> accountPartyBookName;
    QString bank;  // id of the bank account
    std::shared_ptr<BookTransaction> bookTransaction;  // the linked transaction, may be null
    std::optional<QString> description;
    // In UTC (core/format/LocalClock.h reads it on the local clock); absent
    // when the server's text did not parse.
    std::optional<QDateTime> date;
    // The Jalali date and the time of `date`, made when read; absent with it.
    RecordDateText dateText;
    RecordDateText timeText;
    BankTransactionType ioType = BankTransactionType::outcome;
    std::optional<QString> type;  // the payment kind
    std::optional<QString> imageId;
    std::optional<QString> imageType;

    // Throws json::DecodeError when a required key is missing or mistyped.
    static std::shared_ptr<BankTransaction> fromJson(const QJsonObject &object);
};

using BankTransactionList = std::vector<std::shared_ptr<BankTransaction>>;
