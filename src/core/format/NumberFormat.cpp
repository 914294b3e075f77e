/*
 * Builds grouped number texts by cutting a string into fixed-size groups counted from its right
 * end. Amounts and plain numbers pass through groupedDecimal() and then become Persian digits,
 * while typed digits and card numbers are grouped as they come.
 */
#include "core/format/NumberFormat.h"

#include "core/format/PersianDigits.h"

namespace {

// Groups `text` from its end in steps of `size` characters, joined by `separator`.
QString groupFromEnd(const QString &text, qsizetype size, QChar separator) {
    if (text.size() <= size)
        return text;
    QString result;
    result.reserve(text.size() + text.size() / size);
    // The first group takes the remainder, or a full group when the length divides evenly, so no
    // separator leads: "1234567" in threes starts with "1", "123456" with "123".
    const qsizetype head = text.size() % size == 0 ? size : text.size() % size;
    result += QStringView(text).left(head);
    for (qsizetype at = head; at < text.size(); at += size) {
        result += separator;
        result += QStringView(text).mid(at, size);
    }
    return result;
}

// The decimal text of a whole number, its magnitude grouped by thousands.
QString groupedDecimal(qint64 number) {
    // The magnitude as unsigned, so the smallest qint64 has one too.
    const quint64 magnitude = number < 0 ? quint64(0) - quint64(number) : quint64(number);
    const QString grouped = groupFromEnd(QString::number(magnitude), 3, QLatin1Char(','));
    // The sign is added after grouping; grouped as a character, "-123" would become "-,123".
    return number < 0 ? QLatin1Char('-') + grouped : grouped;
}

}  // namespace

QString groupThousands(const QString &digits) {
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? digits : digits.left(dot);
    whole.remove(QLatin1Char(','));
    QString result = groupFromEnd(whole, 3, QLatin1Char(','));
    if (dot >= 0) {
        // The piece kept ends at the next dot: "1234.5.6" gives "1,234.5".
        const qsizetype nextDot = digits.indexOf(QLatin1Char('.'), dot + 1);
        result += QLatin1Char('.');
        result += nextDot < 0 ? digits.mid(dot + 1) : digits.mid(dot + 1, nextDot - dot - 1);
    }
    return result;
}

QString formatAmount(BookCurrency currency, qint64 rial) {
    // The division comes before the sign is read, so -15 Rial shows as -1 toman and -5 Rial as 0
    // without a minus.
    const qint64 shown = currency == BookCurrency::rial ? rial : rial / 10;
    return toPersianDigits(groupedDecimal(shown));
}

QString formatNumber(qint64 number) {
    return toPersianDigits(groupedDecimal(number));
}

QString formatCardNumber(const QString &cardNumber) {
    const qsizetype dot = cardNumber.indexOf(QLatin1Char('.'));
    QString digits = dot < 0 ? cardNumber : cardNumber.left(dot);
    // Hyphens already present go first, so a grouped number can be passed again without shifting
    // its groups.
    digits.remove(QLatin1Char('-'));
    return groupFromEnd(digits, 4, QLatin1Char('-'));
}
