#pragma once

#include <QtGlobal>

#include <optional>
#include <stdexcept>

// Money travels in Rial; Toman is a tenth of it. A Toman copy drops the
// remainder, truncating toward zero (-15 Rial is -1 Toman).

// The largest single amount the program takes, in Rial, either sign: a
// thousand trillion Rial, beyond any real book. Decoders refuse a larger
// one, so the sums of any realistic count of amounts fit in 64 bits; sums
// are checked all the same (below). The bound is also far below 2^53, so
// every amount is exact as a real number too.
inline constexpr qint64 largestAmountRial = 1'000'000'000'000'000;
// The same bound for amounts held in Toman (prices), so their Rial copies
// stay within it.
inline constexpr qint64 largestAmountToman = largestAmountRial / 10;

// The largest stock quantity the program takes, either sign: a trillion
// units of any commodity. Decoders refuse a larger one (and one that is not
// finite); the quantity stays far below 2^53 with its decimals.
inline constexpr double largestQuantity = 1e12;

// A sum or conversion of money that does not fit in 64 bits. Reported as a
// failure; never wrapped into a wrong amount.
class MoneyOverflow : public std::overflow_error {
public:
    MoneyOverflow() : std::overflow_error("a sum of money is out of range") {}
};

// a + b and a - b, or nothing when the result does not fit.
constexpr std::optional<qint64> checkedSum(qint64 a, qint64 b) {
    qint64 result = 0;
    if (__builtin_add_overflow(a, b, &result))
        return std::nullopt;
    return result;
}

constexpr std::optional<qint64> checkedDifference(qint64 a, qint64 b) {
    qint64 result = 0;
    if (__builtin_sub_overflow(a, b, &result))
        return std::nullopt;
    return result;
}

// a + b and a - b; throw MoneyOverflow when the result does not fit.
constexpr qint64 addMoney(qint64 a, qint64 b) {
    const std::optional<qint64> sum = checkedSum(a, b);
    if (!sum)
        throw MoneyOverflow();
    return *sum;
}

constexpr qint64 subtractMoney(qint64 a, qint64 b) {
    const std::optional<qint64> difference = checkedDifference(a, b);
    if (!difference)
        throw MoneyOverflow();
    return *difference;
}

// -amount; throws MoneyOverflow for the one value without a negative.
constexpr qint64 negateMoney(qint64 amount) {
    return subtractMoney(0, amount);
}

constexpr qint64 tomanFromRial(qint64 rial) {
    return rial / 10;
}

// The Rial amount of a Toman amount; none when it does not fit.
constexpr std::optional<qint64> checkedRialFromToman(qint64 toman) {
    qint64 result = 0;
    if (__builtin_mul_overflow(toman, qint64(10), &result))
        return std::nullopt;
    return result;
}

// Throws MoneyOverflow when the Rial amount does not fit.
constexpr qint64 rialFromToman(qint64 toman) {
    const std::optional<qint64> rial = checkedRialFromToman(toman);
    if (!rial)
        throw MoneyOverflow();
    return *rial;
}
