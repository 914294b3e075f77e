/*
 * Strips and shortens a phone number in Latin digits, so that prefixes typed in Persian digits
 * match too: "+98 (21) 12-34" becomes "+98211234", then "0211234".
 */
#include "ledger/ContactPhone.h"

#include "core/format/PersianDigits.h"

QString contactPhoneText(const QString &number) {
    QString digits;
    digits.reserve(number.size());
    for (const QChar c : toLatinDigits(number))
        if (c != QLatin1Char('-') && c != QLatin1Char('(') && c != QLatin1Char(')') && !c.isSpace())
            digits += c;
    if (digits.startsWith(QLatin1String("+98")))
        digits.replace(0, 3, QStringLiteral("0"));
    else if (digits.startsWith(QLatin1String("0098")))
        digits.replace(0, 4, QStringLiteral("0"));
    return toPersianDigits(digits);
}
