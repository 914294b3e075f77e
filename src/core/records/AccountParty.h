#pragma once

#include "core/records/Enums.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <memory>
#include <vector>

// A party of a book: whom the user trades with. Sums are whole Rial; the
// Toman copies are a tenth, truncated toward zero.
struct AccountParty {
    QString name;
    QString id;
    QString phoneNumber;
    qint64 debtSum = 0;
    qint64 claimSum = 0;
    qint64 netAmount = 0;
    qint64 debtSumToman = 0;
    qint64 claimSumToman = 0;
    qint64 netAmountToman = 0;
    QDateTime updatedAt;  // in UTC (core/format/LocalClock.h reads it on the local clock)
    AccountPartyStatus status = AccountPartyStatus::clear;

    // Sets status, net amount and the Toman copies from the two sums.
    void updateStatus();

    // Throws json::DecodeError when a required key is missing or mistyped.
    static std::shared_ptr<AccountParty> fromJson(const QJsonObject &object);
};

using AccountPartyList = std::vector<std::shared_ptr<AccountParty>>;

// The party sums' rule: money received from the party (in) is on its claim
// sum, money paid to it (out) on its debt sum. Changes that sum by `change`;
// status, net amount and the Toman copies follow (updateStatus). Throws
// MoneyOverflow and leaves the party as it was when a figure does not fit.
void addToPartySums(AccountParty &party, BookTransActionType direction, qint64 change);
