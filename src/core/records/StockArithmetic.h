#pragma once

#include <QtGlobal>

// Arithmetic of stock quantities (which may have decimals) and Toman prices.

// A stock rounded to two decimals the way its fixed two-decimal text shows it:
// the exact binary value decides, and an exact half goes away from zero
// (0.125 gives 0.13, 1.005 - really 1.00499999... - gives 1.0).
double roundStock(double stock);

// quantity x price as the decimal product, free of the binary noise of the
// floating-point product (100 x 0.29 is 29, not 28.999999999999996): the
// product is rounded to six decimals, or to as many as a double holds. One
// term of a warehouse's stock value.
double stockValueTerm(double quantity, qint64 price);

// The whole Toman total of a line: stockValueTerm truncated toward zero.
qint64 truncatedLineTotal(double quantity, qint64 price);
