/*
 * Turns a double into plain decimal text, which quantityShown() then trims for display. Trimming
 * must come before the digit conversion, because the pattern looks for a Latin "0".
 */
#include "core/format/QuantityText.h"

#include "core/format/NumberFormat.h"
#include "core/format/PersianDigits.h"

#include <QLocale>
#include <QRegularExpression>

QString quantityText(double quantity) {
    QString text = QString::number(quantity, 'f', QLocale::FloatingPointShortest);
    // A whole value comes out without a point: 12.0 gives "12", which becomes "12.0".
    if (!text.contains(QLatin1Char('.')))
        text += QLatin1String(".0");
    return text;
}

QString quantityShown(double quantity) {
    QString text = quantityText(quantity);
    text.remove(QLatin1Char('-'));
    // A zero fraction at the end goes: "12.0" gives "12", "12.5" stays.
    static const QRegularExpression zeroEnd(QStringLiteral("([.]*0)(?!.*\\d)"));
    // The lookahead spares a zero with a digit after it, so "100.0" loses only ".0" and keeps
    // "100".
    text.remove(zeroEnd);
    return groupThousands(toPersianDigits(text));
}
