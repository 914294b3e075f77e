#pragma once

#include "core/records/Enums.h"

#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>
#include <variant>

struct Bank;
struct JalaliDate;

// The checks of what the bank pages send, as pure functions.
namespace bankinput {

inline QString amountMissingMessage() { return QStringLiteral("مبلغ را وارد کنید"); }
inline QString amountInvalidMessage() { return QStringLiteral("مبلغ معتبر نیست"); }
inline QString nameMissingMessage() { return QStringLiteral("نام را وراد کنید"); }

// A typed number as a whole number: Persian and Arabic-Indic digits become
// Latin ones, every "," goes and white space around it is ignored; a leading
// sign is allowed. None for
// anything else (letters, a fraction, a number beyond qint64).
std::optional<qint64> readInteger(const QString &typed);

// The opening balance of a new account: none for an empty (or white-space)
// text, the number otherwise. A text that is not a whole number is refused
// with the amount message (sending it as "no balance" would open the
// account at zero while the user typed something else).
struct NoBalance {};
using BalanceReading = std::variant<NoBalance, qint64, QString>;  // QString: the refusal
BalanceReading readBalance(const QString &typed);

// The amount of a deposit or withdrawal: the number, or the message to
// show. Empty text, zero, a negative number and anything that is not a
// whole number are refused.
std::variant<qint64, QString> readTransactionAmount(const QString &typed);

// True when an edit would change nothing: the name and the description
// each equal the stored ones, all texts trimmed.
bool isUnchangedBankEdit(const Bank &bank, const QString &name, const QString &description);

// "in" or "out", as the server reads a direction.
QString directionText(BankTransactionType type);

// What a money field shows after a change: the text grouped by thousands
// in Persian digits; with `dropDots` every "." goes first.
QString regroupTyped(const QString &typed, bool dropDots);

// The form's date-time after a day was picked: the day's year, month and
// day, the hour and minute kept, seconds 0. An invalid day changes nothing.
QDateTime withPickedDay(const QDateTime &chosen, const JalaliDate &day);
// After the time sheet: the picked hour and minute (the chosen ones when it
// was dismissed), the day kept, seconds 0.
QDateTime withPickedTime(const QDateTime &chosen, const std::optional<QTime> &picked);

}  // namespace bankinput
