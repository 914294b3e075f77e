#pragma once

#include "core/format/TypedMoney.h"
#include "core/records/Enums.h"

#include <QString>
#include <variant>

struct Bank;

// The checks of what the bank pages send, as pure functions.
namespace bankinput {

inline QString amountMissingMessage() { return typedMoneyMessage(TypedMoneyStatus::empty); }
inline QString amountInvalidMessage() { return typedMoneyMessage(TypedMoneyStatus::invalid); }
inline QString nameMissingMessage() { return QStringLiteral("نام را وراد کنید"); }

// The opening balance of a new account, read as a Rial amount
// (core/format/TypedMoney.h, zero allowed): none for an empty (or
// white-space) text, the amount otherwise. Anything else (a sign, a ".",
// letters, beyond the largest amount) is refused with the amount message
// (sending it as "no balance" would open the account at zero while the user
// typed something else; dropping a "." would save another amount).
struct NoBalance {};
using BalanceReading = std::variant<NoBalance, qint64, QString>;  // QString: the refusal
BalanceReading readBalance(const QString &typed);

// The amount of a deposit or withdrawal, read as a Rial amount: the number,
// or the message to show. Empty text, zero and anything that is not a
// plain amount are refused.
std::variant<qint64, QString> readTransactionAmount(const QString &typed);

// True when an edit would change nothing: the name and the description
// each equal the stored ones, all texts trimmed.
bool isUnchangedBankEdit(const Bank &bank, const QString &name, const QString &description);

// "in" or "out", as the server reads a direction.
QString directionText(BankTransactionType type);

}  // namespace bankinput
