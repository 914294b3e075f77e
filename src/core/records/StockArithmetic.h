#pragma once

#include "core/records/MoneyUnits.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// Arithmetic of stock quantities (which may have decimals) and Toman prices.

// A stock rounded to two decimals the way its fixed two-decimal text shows it:
// the exact binary value decides, and an exact half goes away from zero
// (0.125 gives 0.13, 1.005 - really 1.00499999... - gives 1.0).
double roundStock(double stock);

// The largest stock value, in Toman, either sign: its Rial copy and every
// whole-number reading of it fit in 64 bits.
inline constexpr double largestStockValue = 9e17;

// quantity x price as the decimal product, free of the binary noise of the
// floating-point product (100 x 0.29 is 29, not 28.999999999999996): the
// product is rounded to six decimals, or to as many as a double holds. One
// term of a warehouse's stock value (StockValue). Not a number (NaN) when
// the product is beyond largestStockValue.
double stockValueTerm(double quantity, qint64 price);

// A stock value: a sum of terms (stockValueTerm), kept exactly, so that the
// same terms give the same value in any order, and taking a term back
// restores the value it was added to. Each term counts as its nearest
// millionth of a Toman; a term beyond largestStockValue counts as out of
// range, and the value is out of range while it holds one, or when the sum
// itself is beyond largestStockValue.
class StockValue {
public:
    StockValue() = default;

    // quantity x price, one term.
    static StockValue ofTerm(double quantity, qint64 price);

    // Checked: a sum beyond what 128 bits hold throws MoneyOverflow (it takes
    // some 10^14 terms).
    StockValue &operator+=(const StockValue &other);
    StockValue &operator-=(const StockValue &other);
    friend StockValue operator+(StockValue a, const StockValue &b) { return a += b; }
    friend StockValue operator-(StockValue a, const StockValue &b) { return a -= b; }
    friend bool operator==(const StockValue &, const StockValue &) = default;

    bool inRange() const;
    // Toman as a real number; NaN when out of range.
    double toDouble() const;
    // Whole Toman (truncated toward zero), or none when out of range: a value
    // to show as an error, never as a number.
    std::optional<qint64> whole() const;

private:
    __int128 m_millionths = 0;
    qint64 m_termsOutOfRange = 0;
};

// The decimal a quantity reads as, in plain Latin digits with every decimal
// it holds: the nearest decimal of 15 significant digits (as many as a double
// keeps from any typed or sent text), written in the fewest digits. 0.0000001
// gives "0.0000001", 0.1 + 0.2 gives "0.3", 2.0 gives "2". Empty for a value
// that is not finite.
QString quantityDecimalText(double quantity);

// The whole Toman total of an invoice line or stock movement: quantity x
// price truncated toward zero, computed exactly on the decimal the quantity
// reads as (quantityDecimalText, the digits the server and the typist wrote):
// 0.33333333 x 30 is 9. The one line-total function of every road (create,
// decode, edit, PDF). None when the quantity is not finite or the total does
// not fit in 64 bits.
std::optional<qint64> exactLineTotal(double quantity, qint64 price);
