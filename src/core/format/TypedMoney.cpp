/*
 * Reads typed money strictly and formats it leniently. Both paths start with Latin digits, so one
 * digit test serves all three scripts. The reader checks each character and the limit as it goes;
 * the formatter regroups the leading digits but leaves odd characters visible for the reader to
 * refuse.
 */
#include "core/format/TypedMoney.h"

#include "core/format/NumberFormat.h"
#include "core/format/PersianDigits.h"
#include "core/records/MoneyUnits.h"

namespace {

constexpr char16_t arabicThousands = 0x066C;  // "٬"

bool isSeparator(QChar c) {
    return c == QLatin1Char(',') || c.unicode() == arabicThousands;
}

bool isLatinDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

qint64 largestTyped(BookCurrency unit) {
    return unit == BookCurrency::toman ? largestAmountToman : largestAmountRial;
}

TypedMoney invalid() {
    return TypedMoney{TypedMoneyStatus::invalid, 0, 0};
}

}  // namespace

TypedMoney readTypedMoney(const QString &text, BookCurrency unit, ZeroAmount zero) {
    const QString latin = toLatinDigits(text.trimmed());
    if (latin.isEmpty())
        return TypedMoney{TypedMoneyStatus::empty, 0, 0};
    const qint64 limit = largestTyped(unit);
    qint64 value = 0;
    bool anyDigit = false;
    for (qsizetype i = 0; i < latin.size(); ++i) {
        const QChar c = latin.at(i);
        // A separator stands between two digits.
        if (isSeparator(c)) {
            // The end checks come first, so the neighbour lookups stay inside the text. "1,,2" is
            // refused because a comma is no digit, while group sizes are not checked: "1,2" reads
            // as 12.
            if (i == 0 || i + 1 == latin.size() || !isLatinDigit(latin.at(i - 1)) || !isLatinDigit(latin.at(i + 1)))
                return invalid();
            continue;
        }
        if (!isLatinDigit(c))
            return invalid();
        const qint64 digit = c.unicode() - u'0';
        // value * 10 + digit <= limit, without overflow on the way.
        if (value > (limit - digit) / 10)
            return invalid();
        value = value * 10 + digit;
        anyDigit = true;
    }
    if (!anyDigit || (value == 0 && zero == ZeroAmount::refused))
        return invalid();
    qint64 rial = value;
    if (unit == BookCurrency::toman && __builtin_mul_overflow(value, qint64(10), &rial))
        return invalid();
    // The loop bounded the amount in its own unit; this also holds the converted amount to the
    // Rial limit.
    if (rial > largestAmountRial)
        return invalid();
    return TypedMoney{TypedMoneyStatus::amount, value, rial};
}

QString typedMoneyMessage(TypedMoneyStatus status) {
    switch (status) {
    case TypedMoneyStatus::empty:
        return QStringLiteral("مبلغ را وارد کنید");
    case TypedMoneyStatus::invalid:
        return QStringLiteral("مبلغ معتبر نیست");
    case TypedMoneyStatus::amount:
        break;
    }
    return QString();
}

int moneyDigitCap(BookCurrency unit) {
    // Counts digits alone, so separators shown in the field are not part of the cap.
    return int(QString::number(largestTyped(unit)).size());
}

QString formatTypedMoney(const QString &typed) {
    QString latin = toLatinDigits(typed);
    // Old separators must go before the digits are counted: after typing a 4 behind "1,23", the
    // run is "1234" and is regrouped as "1,234".
    latin.removeIf(isSeparator);
    qsizetype digits = 0;
    while (digits < latin.size() && isLatinDigit(latin.at(digits)))
        ++digits;
    // Only the digit run is grouped, so "3000000.5" becomes "3,000,000" plus ".5", and "-500" has
    // an empty run and keeps its text.
    return toPersianDigits(groupThousands(latin.left(digits)) + latin.mid(digits));
}
