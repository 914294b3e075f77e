#include "core/records/StockArithmetic.h"

#include <algorithm>
#include <cmath>

namespace {

// 2^53: from here on a double has no fractional digits left.
constexpr double exactIntegerLimit = 9007199254740992.0;

}  // namespace

double roundStock(double stock) {
    if (!std::isfinite(stock))
        return stock;
    if (stock < 0) {
        const double magnitude = roundStock(-stock);
        return magnitude == 0 ? 0.0 : -magnitude;
    }
    const double scaled = stock * 100.0;
    if (scaled >= exactIntegerLimit / 2)
        return stock;
    // stock x 100 exactly equals scaled + error: the error of a product is a
    // double, and fma computes it without rounding.
    const double error = std::fma(stock, 100.0, -scaled);
    const double whole = std::floor(scaled);
    // The exact fraction above `whole`, less one half, has the sign of this sum
    // (both terms are exact, and a rounded sum keeps the sign of the exact one).
    const double aboveHalf = ((scaled - whole) - 0.5) + error;
    const double cents = aboveHalf >= 0 ? whole + 1 : whole;
    const double rounded = cents / 100.0;
    return rounded == 0 ? 0.0 : rounded;
}

double stockValueTerm(double quantity, qint64 price) {
    const double product = quantity * double(price);
    if (!std::isfinite(product))
        return product;
    double scale = 1e6;
    while (scale > 1 && std::fabs(product) * scale >= exactIntegerLimit)
        scale /= 10;
    return std::round(product * scale) / scale;
}

qint64 truncatedLineTotal(double quantity, qint64 price) {
    const double total = std::trunc(stockValueTerm(quantity, price));
    if (std::isnan(total))
        return 0;
    // Far beyond any real stock; kept from overflowing the conversion.
    constexpr double limit = 9.2e18;
    return qint64(std::clamp(total, -limit, limit));
}
