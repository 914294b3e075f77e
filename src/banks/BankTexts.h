#pragma once

#include "core/records/Enums.h"

#include <QString>
#include <optional>

struct BankTransaction;

// The texts of the bank pages, built from records as pure functions.
namespace banktexts {

// "برداشت از " or "واریز به " followed by the account's name.
QString bankTransactionTitle(BankTransactionType type, const QString &bankName);

// With a party name that is not empty: "پرداخت به " (withdrawal) or
// "دریافت از " (deposit), the name, and the party's book name in brackets
// (joined in as it is, empty when absent). Otherwise "برداشت" or "واریز".
QString bankTransactionPartyLine(BankTransactionType type, const std::optional<QString> &partyName,
                                 const std::optional<QString> &bookName);

// "برداشت" or "واریز".
QString directionWord(BankTransactionType type);

// The title of a record's row: the direction word and the payment kind in
// brackets (nothing when it has none).
QString tileTitle(const BankTransaction &record);

// The party part of a record's row: for a record that names a party,
// "پرداخت به" or "دریافت از", the name and " (" + book name + ")"; else empty.
QString tilePartyText(const BankTransaction &record);

// The amount of a record's row: " " + the cost grouped in Persian digits +
// " ریال".
QString tileAmount(qint64 cost);

// A whole number without its sign, grouped in Persian digits.
QString groupedMagnitude(qint64 value);

// "کسری دارید" below zero, "نقدینگی دارید" otherwise.
QString liquidityWord(qint64 balance);

// The payment kind shown in the detail sheet ("سایر" when there is none).
QString paymentKindOrOther(const std::optional<QString> &type);

}  // namespace banktexts
