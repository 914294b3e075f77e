/*
 * Turns texts typed on the bank forms into rial amounts or messages to show, and holds the small
 * rules for edits and directions. The functions keep no state.
 */
#include "banks/BankInput.h"

#include "core/records/Bank.h"

namespace bankinput {

BalanceReading readBalance(const QString &typed) {
    const TypedMoney read = readTypedMoney(typed, BookCurrency::rial, ZeroAmount::allowed);
    switch (read.status) {
    case TypedMoneyStatus::empty:
        return NoBalance{};
    case TypedMoneyStatus::amount:
        return read.rial;
    case TypedMoneyStatus::invalid:
        break;
    }
    return amountInvalidMessage();
}

std::variant<qint64, QString> readTransactionAmount(const QString &typed) {
    // Zero is not allowed here, unlike in an opening balance.
    const TypedMoney read = readTypedMoney(typed, BookCurrency::rial);
    if (!read.isAmount())
        return typedMoneyMessage(read.status);
    return read.rial;
}

bool isUnchangedBankEdit(const Bank &bank, const QString &name, const QString &description) {
    // A typed "Cash " equals a stored "Cash", so stray spaces alone send no edit.
    return name.trimmed() == bank.name.trimmed() && description.trimmed() == bank.description.trimmed();
}

QString directionText(BankTransactionType type) {
    // Any type other than income becomes "out".
    return type == BankTransactionType::income ? QStringLiteral("in") : QStringLiteral("out");
}

}  // namespace bankinput
