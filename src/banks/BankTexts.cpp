/*
 * Composes the Persian captions for bank transactions and balances. The functions keep no state
 * and build on each other: directionWord() gives the bare word that tileTitle() extends, and
 * groupedMagnitude() gives the digits that tileAmount() puts a sign before. Wording that depends
 * on the direction goes through isOut(), so a type other than outcome reads as a deposit.
 */
#include "banks/BankTexts.h"

#include "core/format/NumberFormat.h"
#include "core/format/PersianDigits.h"
#include "core/records/BankTransaction.h"

namespace banktexts {

namespace {
bool isOut(BankTransactionType type) {
    return type == BankTransactionType::outcome;
}
}  // namespace

QString bankTransactionTitle(BankTransactionType type, const QString &bankName) {
    return (isOut(type) ? QStringLiteral("برداشت از ") : QStringLiteral("واریز به ")) + bankName;
}

QString bankTransactionPartyLine(BankTransactionType type, const std::optional<QString> &partyName,
                                 const std::optional<QString> &bookName) {
    // Without a party name, null or empty, only the direction word is left.
    if (!partyName || partyName->isEmpty())
        return directionWord(type);
    return (isOut(type) ? QStringLiteral("پرداخت به ") : QStringLiteral("دریافت از ")) + *partyName +
           QStringLiteral(" (") + bookName.value_or(QString()) + QStringLiteral(")");
}

QString directionWord(BankTransactionType type) {
    return isOut(type) ? QStringLiteral("برداشت") : QStringLiteral("واریز");
}

QString tileTitle(const BankTransaction &record) {
    QString title = directionWord(record.ioType);
    if (record.type)
        title += QStringLiteral("(") + *record.type + QStringLiteral(")");
    return title;
}

QString tilePartyText(const BankTransaction &record) {
    // The id decides here, not the name as in bankTransactionPartyLine().
    if (!record.accountPartyId)
        return QString();
    return (isOut(record.ioType) ? QStringLiteral("پرداخت به") : QStringLiteral("دریافت از")) + QLatin1Char(' ') +
           record.accountPartyName.value_or(QString()) + QStringLiteral(" (") +
           record.accountPartyBookName.value_or(QString()) + QStringLiteral(")");
}

// The sign is added here because groupedMagnitude() drops it: -1250000 gives " -۱,۲۵۰,۰۰۰ ریال",
// leading space included, and zero has no sign.
QString tileAmount(qint64 cost) {
    return QLatin1Char(' ') + (cost < 0 ? QStringLiteral("-") : QString()) + groupedMagnitude(cost) +
           QStringLiteral(" ریال");
}

// Unsigned subtraction wraps, so -5 gives 5.
QString groupedMagnitude(qint64 value) {
    // The magnitude as unsigned, so that the lowest qint64 keeps its digits.
    const quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    return toPersianDigits(groupThousands(QString::number(magnitude)));
}

// A zero balance counts as liquidity, not as a shortfall.
QString liquidityWord(qint64 balance) {
    return balance < 0 ? QStringLiteral("کسری دارید") : QStringLiteral("نقدینگی دارید");
}

// Only a null type becomes "سایر"; an empty one is returned as it is.
QString paymentKindOrOther(const std::optional<QString> &type) {
    return type ? *type : QStringLiteral("سایر");
}

}  // namespace banktexts
