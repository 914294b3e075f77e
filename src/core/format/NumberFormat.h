#pragma once

#include "core/records/Enums.h"

#include <QString>
#include <QtGlobal>

// The number texts shown to the user: Persian digits, "," between thousands.

// Puts "," between groups of three characters of the whole part (commas
// already there are dropped first); a "." and the piece after it are kept,
// further pieces are dropped. Works on characters, so Latin and Persian digits
// alike; expects a text without sign.
QString groupThousands(const QString &digits);

// An amount held in Rial, shown in the book's currency (a toman book shows the
// Rial amount divided by 10, truncated toward zero). A negative amount is the
// grouped magnitude with "-" in front.
QString formatAmount(BookCurrency currency, qint64 rial);

// A whole number in Persian digits, grouped by thousands, "-" in front of a
// negative one.
QString formatNumber(qint64 number);

// A bank-card number in groups of four counted from the right, joined by "-".
// Only the part before the first "." is used; digits are not converted.
QString formatCardNumber(const QString &cardNumber);
