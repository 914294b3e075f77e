#include "core/records/StockArithmetic.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>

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

namespace {

bool inStockValueRange(double value) {
    // Written so that NaN is out of range too.
    return std::fabs(value) <= largestStockValue;
}

}  // namespace

double stockValueTerm(double quantity, qint64 price) {
    const double product = quantity * double(price);
    if (!inStockValueRange(product))
        return std::numeric_limits<double>::quiet_NaN();
    double scale = 1e6;
    while (scale > 1 && std::fabs(product) * scale >= exactIntegerLimit)
        scale /= 10;
    return std::round(product * scale) / scale;
}

QString quantityDecimalText(double quantity) {
    if (!std::isfinite(quantity))
        return QString();
    const double tidy = QString::number(quantity, 'g', 15).toDouble();
    return QString::number(tidy == 0 ? 0.0 : tidy, 'f', QLocale::FloatingPointShortest);
}

namespace {

constexpr __int128 millionthsPerToman = 1'000'000;
constexpr __int128 largestMillionths = __int128(qint64(largestStockValue)) * millionthsPerToman;

}  // namespace

StockValue StockValue::ofTerm(double quantity, qint64 price) {
    StockValue value;
    const double term = stockValueTerm(quantity, price);
    if (!inStockValueRange(term)) {
        value.m_termsOutOfRange = 1;
        return value;
    }
    // Both parts are exact: the whole part fits in 64 bits, and a double's
    // fraction is the difference of two doubles.
    const double whole = std::trunc(term);
    const double fraction = term - whole;
    value.m_millionths = __int128(qint64(whole)) * millionthsPerToman + qint64(std::llround(fraction * 1e6));
    return value;
}

StockValue &StockValue::operator+=(const StockValue &other) {
    __int128 millionths = 0;
    qint64 outOfRange = 0;
    if (__builtin_add_overflow(m_millionths, other.m_millionths, &millionths) ||
        __builtin_add_overflow(m_termsOutOfRange, other.m_termsOutOfRange, &outOfRange))
        throw MoneyOverflow();
    m_millionths = millionths;
    m_termsOutOfRange = outOfRange;
    return *this;
}

StockValue &StockValue::operator-=(const StockValue &other) {
    __int128 millionths = 0;
    qint64 outOfRange = 0;
    if (__builtin_sub_overflow(m_millionths, other.m_millionths, &millionths) ||
        __builtin_sub_overflow(m_termsOutOfRange, other.m_termsOutOfRange, &outOfRange))
        throw MoneyOverflow();
    m_millionths = millionths;
    m_termsOutOfRange = outOfRange;
    return *this;
}

bool StockValue::inRange() const {
    return m_termsOutOfRange == 0 && m_millionths <= largestMillionths && m_millionths >= -largestMillionths;
}

double StockValue::toDouble() const {
    if (!inRange())
        return std::numeric_limits<double>::quiet_NaN();
    const __int128 whole = m_millionths / millionthsPerToman;
    const __int128 fraction = m_millionths % millionthsPerToman;
    return double(qint64(whole)) + double(qint64(fraction)) / 1e6;
}

std::optional<qint64> StockValue::whole() const {
    if (!inRange())
        return std::nullopt;
    // Division truncates toward zero.
    return qint64(m_millionths / millionthsPerToman);
}

namespace {

// The total of a quantity that reads as a whole number of millionths or
// coarser (what is typed and sent: 3, 2.5, 0.125), without its text: when
// quantity x 10^k comes out whole (and below 10^15) for some k up to 6, that
// whole number over 10^k is the decimal quantityDecimalText() gives (the
// product lies within half a unit of its last place of it), so the total is
// the same exact product, truncated. Nothing for any other quantity.
std::optional<std::optional<qint64>> totalOfShortDecimal(double quantity, qint64 price) {
    constexpr double powers[] = {1, 10, 100, 1'000, 10'000, 100'000, 1'000'000};
    constexpr qint64 wholePowers[] = {1, 10, 100, 1'000, 10'000, 100'000, 1'000'000};
    for (int k = 0; k < 7; ++k) {
        const double scaled = quantity * powers[k];
        if (!(std::fabs(scaled) < 1e15))
            return std::nullopt;
        if (std::trunc(scaled) != scaled)
            continue;
        const __int128 product = static_cast<__int128>(static_cast<qint64>(scaled)) * price;
        const __int128 total = product / wholePowers[k];  // truncated toward zero
        if (total > std::numeric_limits<qint64>::max() || total < -static_cast<__int128>(std::numeric_limits<qint64>::max()))
            return std::optional<qint64>();
        return std::optional<qint64>(static_cast<qint64>(total));
    }
    return std::nullopt;
}

}  // namespace

std::optional<qint64> exactLineTotal(double quantity, qint64 price) {
    if (!std::isfinite(quantity))
        return std::nullopt;
    if (const auto shortDecimal = totalOfShortDecimal(quantity, price))
        return *shortDecimal;
    const QString text = quantityDecimalText(quantity);
    const bool negative = (text.startsWith(QLatin1Char('-')) != (price < 0));
    QString digits = text;
    digits.remove(QLatin1Char('-'));
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    const qsizetype fractionDigits = point < 0 ? 0 : digits.size() - point - 1;
    if (point >= 0)
        digits.remove(point, 1);
    // Long multiplication of the digits by the price's magnitude, last digit
    // first; each step fits in 128 bits (9 x 2^63 + carry < 2^127).
    const unsigned __int128 factor =
        price < 0 ? static_cast<unsigned __int128>(-(price + 1)) + 1 : static_cast<unsigned __int128>(price);
    QString reversed;
    reversed.reserve(digits.size() + 20);
    unsigned __int128 carry = 0;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        const unsigned __int128 step = factor * unsigned(digits.at(i).unicode() - u'0') + carry;
        reversed.append(QChar(u'0' + char16_t(step % 10)));
        carry = step / 10;
    }
    while (carry > 0) {
        reversed.append(QChar(u'0' + char16_t(carry % 10)));
        carry /= 10;
    }
    // The fraction's digits are the first ones of the reversed product.
    QStringView whole = QStringView(reversed).mid(std::min(fractionDigits, reversed.size()));
    while (!whole.isEmpty() && whole.back() == QLatin1Char('0'))
        whole.chop(1);
    if (whole.size() > 19)
        return std::nullopt;
    unsigned __int128 magnitude = 0;
    for (qsizetype i = whole.size() - 1; i >= 0; --i)
        magnitude = magnitude * 10 + unsigned(whole.at(i).unicode() - u'0');
    constexpr auto largest = static_cast<unsigned __int128>(std::numeric_limits<qint64>::max());
    if (magnitude > largest)
        return std::nullopt;
    const auto value = static_cast<qint64>(magnitude);
    return negative ? -value : value;
}
