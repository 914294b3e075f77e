#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// Numbers typed into quantity and price fields, and how those fields show
// what is typed.
//
// One grammar for every such field: white space around the text is ignored;
// then an optional "+" or "-"; then digits - Latin, Persian or Arabic-Indic,
// mixed as typed - with "," allowed between digits; for a quantity also one
// "." with digits on at least one side. Nothing else is a number: "nan",
// "inf", exponents, inner spaces and stray letters are refused, never
// dropped or read up to the first bad character.

// A quantity as typed: whole when the text has no ".".
struct TypedQuantity {
    double value = 0;
    bool whole = false;
};

// A whole price in Toman. Every "." is dropped before reading (the price
// fields drop it while typing, so "12.5" reads as the 125 the field shows).
// None for an empty text or one outside the grammar, or beyond qint64.
std::optional<qint64> readTypedPrice(const QString &text);

// A quantity. None for an empty text or one outside the grammar.
std::optional<TypedQuantity> readTypedQuantity(const QString &text);

// What a price field shows after a change: the typed text in Persian digits,
// grouped by thousands, every "." dropped. A leading sign stays in front.
QString formatTypedPrice(const QString &typed);

// What a quantity field shows after a change: the typed text in Persian
// digits, its whole part grouped by thousands, a "." fraction kept.
QString formatTypedQuantity(const QString &typed);
