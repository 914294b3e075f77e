/*
 * Turns the typed quantity and price into an InvoiceItem or a message saying why not, and adds up
 * finished lines. Both texts are first brought to Latin digits without commas, then split into
 * sign and digits. makeInvoiceLine() checks the parts, converts the price to Toman, computes the
 * total there and derives the Rial amounts from it. The two total functions afterwards only pick
 * and sum those stored amounts.
 */
#include "warehouse/InvoiceLine.h"

#include "core/format/PersianDigits.h"
#include "core/records/MoneyUnits.h"
#include "core/records/StockArithmetic.h"

#include <algorithm>
#include <limits>

namespace {

// Accepts 0 to 9 only, so digits of other scripts must have been converted before this test.
bool isLatinDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Splits an optional sign off the front.
QStringView takeSign(QStringView text, bool &negative) {
    negative = false;
    if (!text.isEmpty() && (text.front() == QLatin1Char('-') || text.front() == QLatin1Char('+'))) {
        negative = text.front() == QLatin1Char('-');
        return text.mid(1);
    }
    return text;
}

// An empty text passes, so callers check for emptiness themselves.
bool allDigits(QStringView text) {
    for (QChar c : text)
        if (!isLatinDigit(c))
            return false;
    return true;
}

}  // namespace

// Covers whole and fraction digits together: "0.00" is held as "000" and counts as zero.
bool TypedDecimal::isZero() const {
    for (QChar c : digits)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

// Puts the point back by counting from the end: "1.25" is held as "125" with 2 fraction digits, so
// the point goes in at 3 - 2 = 1.
double TypedDecimal::toDouble() const {
    QString text = digits;
    if (fractionDigits > 0)
        text.insert(text.size() - fractionDigits, QLatin1Char('.'));
    if (negative)
        text.prepend(QLatin1Char('-'));
    return text.toDouble();
}

// Removes commas wherever they stand, without checking the grouping: "1,250" and "12,50" both
// become "1250".
QString normalisedTypedNumber(const QString &text) {
    QString latin = toLatinDigits(text);
    latin.remove(QLatin1Char(','));
    return latin;
}

std::optional<TypedDecimal> readInvoiceQuantity(const QString &text) {
    // Kept in a named variable because the views below point into its characters.
    const QString trimmed = normalisedTypedNumber(text).trimmed();
    TypedDecimal decimal;
    const QStringView rest = takeSign(trimmed, decimal.negative);
    const qsizetype point = rest.indexOf(QLatin1Char('.'));
    const QStringView whole = point < 0 ? rest : rest.left(point);
    const QStringView fraction = point < 0 ? QStringView() : rest.mid(point + 1);
    // One side of the point may be empty, so "5." and ".5" are read, but a lone "." is refused. In
    // "1.2.3" the fraction is "2.3", which fails the digit test below.
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    if (!allDigits(whole) || !allDigits(fraction))
        return std::nullopt;
    decimal.digits = whole.toString() + fraction.toString();
    decimal.fractionDigits = int(fraction.size());
    return decimal;
}

std::optional<qint64> readInvoicePrice(const QString &text) {
    const QString trimmed = normalisedTypedNumber(text).trimmed();
    bool negative = false;
    const QStringView digits = takeSign(trimmed, negative);
    // A "." isn't a digit, so a price with a fraction is refused here, even "5.0".
    if (digits.isEmpty() || !allDigits(digits))
        return std::nullopt;
    bool ok = false;
    // Converts the text with its sign, so "-5" is read as -5 and left for makeInvoiceLine() to
    // refuse. The conversion fails for numbers beyond the qint64 range.
    const qint64 value = trimmed.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// The first failed check decides the message, and the quantity is judged before the price.
// "Missing" means a truly empty text; a single space counts as invalid.
std::variant<InvoiceItem, QString> makeInvoiceLine(const QString &quantityText, const QString &priceText,
                                                   std::shared_ptr<const Commodity> commodity,
                                                   BookCurrency currency) {
    if (quantityText.isEmpty())
        return invoiceMessages::quantityMissing();
    const std::optional<TypedDecimal> quantity = readInvoiceQuantity(quantityText);
    if (!quantity)
        return invoiceMessages::quantityInvalid();
    if (priceText.isEmpty())
        return invoiceMessages::priceMissing();
    const std::optional<qint64> price = readInvoicePrice(priceText);
    if (!price)
        return invoiceMessages::priceInvalid();

    // A negative quantity times a negative price would make a positive
    // total: each must be above zero on its own.
    if (quantity->negative || quantity->isZero() || *price <= 0)
        return invoiceMessages::lineInvalid();
    // Unit prices are kept in Toman, so a Rial price is converted and then checked again, as the
    // amount becomes smaller. The upper bound leaves room for the same price in Rial, which is ten
    // times larger.
    const qint64 unitPrice = currency == BookCurrency::rial ? tomanFromRial(*price) : *price;
    if (unitPrice <= 0 || unitPrice > std::numeric_limits<qint64>::max() / 10)
        return invoiceMessages::lineInvalid();
    // The total of the quantity as it is sent, so that the line reads back
    // from the server with the same total.
    const double sentQuantity = quantity->toDouble();
    const std::optional<qint64> lineTotal = exactLineTotal(sentQuantity, unitPrice);
    if (!lineTotal || *lineTotal <= 0 || *lineTotal > maxInvoiceLineTotal)
        return invoiceMessages::lineInvalid();

    // The Rial amounts come from the Toman ones, so the pairs always agree. 1.5 units at 2500
    // Toman give a total of 3750 Toman, with 25000 and 37500 as the Rial figures.
    InvoiceItem item;
    item.commodity = std::move(commodity);
    item.quantity = sentQuantity;
    item.unitPrice = unitPrice;
    item.unitPriceRial = rialFromToman(unitPrice);
    item.lineTotal = *lineTotal;
    item.lineTotalRial = rialFromToman(*lineTotal);
    return item;
}

// Picks one of two stored totals and converts nothing, so it adds no rounding.
qint64 lineTotalInBookUnit(const InvoiceItem &item, BookCurrency currency) {
    return currency == BookCurrency::rial ? item.lineTotalRial : item.lineTotal;
}

// Sums in the book's own unit; an empty list gives 0.
qint64 invoiceTotal(const InvoiceItemList &items, BookCurrency currency) {
    qint64 total = 0;
    for (const InvoiceItem &item : items) {
        // Stops at the largest whole number rather than wrapping round.
        if (__builtin_add_overflow(total, lineTotalInBookUnit(item, currency), &total))
            return std::numeric_limits<qint64>::max();
    }
    return total;
}
