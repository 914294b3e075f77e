#include "banks/BankInput.h"

#include "core/format/NumberFormat.h"
#include "core/format/PersianDigits.h"
#include "core/format/JalaliDate.h"
#include "core/records/Bank.h"

namespace bankinput {

std::optional<qint64> readInteger(const QString &typed) {
    QString text = toLatinDigits(typed);
    text.remove(QLatin1Char(','));
    text = text.trimmed();
    // Only an optional sign and Latin digits (no fraction, no exponent).
    if (text.isEmpty())
        return std::nullopt;
    const qsizetype start = text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')) ? 1 : 0;
    if (start == text.size())
        return std::nullopt;
    for (qsizetype i = start; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

BalanceReading readBalance(const QString &typed) {
    if (typed.trimmed().isEmpty())
        return NoBalance{};
    if (const auto value = readInteger(typed))
        return *value;
    return amountInvalidMessage();
}

std::variant<qint64, QString> readTransactionAmount(const QString &typed) {
    if (typed.trimmed().isEmpty())
        return amountMissingMessage();
    const auto value = readInteger(typed);
    if (!value || *value <= 0)
        return amountInvalidMessage();
    return *value;
}

bool isUnchangedBankEdit(const Bank &bank, const QString &name, const QString &description) {
    return name.trimmed() == bank.name.trimmed() && description.trimmed() == bank.description.trimmed();
}

QString directionText(BankTransactionType type) {
    return type == BankTransactionType::income ? QStringLiteral("in") : QStringLiteral("out");
}

QString regroupTyped(const QString &typed, bool dropDots) {
    QString text = typed;
    if (dropDots)
        text.remove(QLatin1Char('.'));
    return toPersianDigits(groupThousands(text));
}

QDateTime withPickedDay(const QDateTime &chosen, const JalaliDate &day) {
    const QDate date = day.toDate();
    if (!date.isValid())
        return chosen;
    return QDateTime(date, QTime(chosen.time().hour(), chosen.time().minute()), chosen.timeSpec());
}

QDateTime withPickedTime(const QDateTime &chosen, const std::optional<QTime> &picked) {
    const QTime time = picked ? *picked : chosen.time();
    return QDateTime(chosen.date(), QTime(time.hour(), time.minute()), chosen.timeSpec());
}

}  // namespace bankinput
