#pragma once

#include "core/records/Commodity.h"
#include "core/records/Enums.h"
#include "core/records/InvoiceItem.h"

#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <variant>

// The arithmetic of one invoice line, from the texts typed into the item
// sheet. The total is exact (exactLineTotal, the one line-total function of
// every road): 0.29 x 100 is 29 and not 28.

// A decimal number read from a typed text: value = digits / 10^fractionDigits.
struct TypedDecimal {
    bool negative = false;
    QString digits;  // Latin digits, the whole and the fraction part together
    int fractionDigits = 0;

    bool isZero() const;
    // The nearest double (for showing and sending the quantity).
    double toDouble() const;
};

// The typed text with Persian and Arabic-Indic digits as Latin ones and every
// "," removed (a "," is always a thousands separator).
QString normalisedTypedNumber(const QString &text);

// A quantity: blanks around it are ignored; an optional sign, digits and at
// most one "." with digits on at least one side. Nothing else reads (no
// exponent, no "nan"/"inf", not the Persian decimal separator).
std::optional<TypedDecimal> readInvoiceQuantity(const QString &text);

// A price: blanks around it are ignored; an optional sign and digits, no
// fraction. None for anything else and for a number beyond qint64.
std::optional<qint64> readInvoicePrice(const QString &text);

// The largest line total an invoice accepts, in Toman (13 digits).
constexpr qint64 maxInvoiceLineTotal = 9'999'999'999'999;

// The messages of the line checks.
namespace invoiceMessages {
inline QString quantityMissing() { return QStringLiteral("مقدار را وارد کنید"); }
inline QString quantityInvalid() { return QStringLiteral("مقدار معتبری وارد کنید"); }
inline QString priceMissing() { return QStringLiteral("قیمت را وارد کنید"); }
inline QString priceInvalid() { return QStringLiteral("قیمت معتبری وارد کنید"); }
inline QString lineInvalid() { return QStringLiteral("مقدار و قیمت معتبری وارد کنید"); }
}  // namespace invoiceMessages

// Checks the typed quantity and price of one commodity (the price in the
// book's currency) and makes its line, or answers the message that refuses
// it. Quantity and price must each be greater than 0, and the line total
// must be 1 to 9,999,999,999,999 Toman.
std::variant<InvoiceItem, QString> makeInvoiceLine(const QString &quantityText, const QString &priceText,
                                                   std::shared_ptr<const Commodity> commodity,
                                                   BookCurrency currency);

// A line total in the book's unit: Rial in a rial book, Toman in a toman one.
qint64 lineTotalInBookUnit(const InvoiceItem &item, BookCurrency currency);

// The sum of the lines in the book's unit.
qint64 invoiceTotal(const InvoiceItemList &items, BookCurrency currency);
