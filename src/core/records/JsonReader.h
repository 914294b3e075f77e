#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QString>

#include "core/records/MoneyUnits.h"
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

// Strict readers for the server's JSON records. A required key that is
// missing, null or of another type throws DecodeError; the remote data source
// turns that into the "no readable content" failure.
namespace json {

class DecodeError : public std::runtime_error {
public:
    explicit DecodeError(const QString &what) : std::runtime_error(what.toStdString()) {}
};

// The value must be a JSON object.
QJsonObject asObject(const QJsonValue &value, QLatin1String what = QLatin1String("record"));
QJsonArray asArray(const QJsonValue &value, QLatin1String what = QLatin1String("list"));

QString requireString(const QJsonObject &object, QLatin1String key);
// Missing or null gives nothing; any other non-text value throws.
std::optional<QString> optionalString(const QJsonObject &object, QLatin1String key);
QString stringOr(const QJsonObject &object, QLatin1String key, const QString &fallback);

// Whole numbers: a JSON number without a fractional part (money is never read
// from a real number or a text).
qint64 requireInteger(const QJsonObject &object, QLatin1String key);
std::optional<qint64> optionalInteger(const QJsonObject &object, QLatin1String key);
qint64 integerOr(const QJsonObject &object, QLatin1String key, qint64 fallback);

// Amounts of money: a whole number (a real number only when it is whole)
// whose size is at most `largest` (largestAmountRial, or largestAmountToman
// for Toman prices). Anything larger is refused like a value of the wrong
// type, so sums and conversions of amounts cannot overflow unnoticed.
qint64 requireAmount(const QJsonObject &object, QLatin1String key, qint64 largest = largestAmountRial);
std::optional<qint64> optionalAmount(const QJsonObject &object, QLatin1String key,
                                     qint64 largest = largestAmountRial);
qint64 amountOr(const QJsonObject &object, QLatin1String key, qint64 fallback, qint64 largest = largestAmountRial);

// Any JSON number, whole or real.
double requireNumber(const QJsonObject &object, QLatin1String key);

// A stock quantity: a number, whole or real, whose size is at most
// largestQuantity. Anything larger is refused like a value of the wrong type.
double requireQuantity(const QJsonObject &object, QLatin1String key);

bool flagOr(const QJsonObject &object, QLatin1String key, bool fallback);

QJsonObject requireObject(const QJsonObject &object, QLatin1String key);
// The key must hold a list (it may be empty).
QJsonArray requireArray(const QJsonObject &object, QLatin1String key);
std::optional<QJsonObject> optionalObject(const QJsonObject &object, QLatin1String key);

// A list key that is missing, null or empty gives an empty array; anything
// else but an array throws.
QJsonArray listOrEmpty(const QJsonObject &object, QLatin1String key);

// True when the key holds exactly this text (any other value, or none, is false).
bool holdsText(const QJsonObject &object, QLatin1String key, QLatin1String text);

// The text form of whatever the key holds ("null" when it is missing or null).
QString textForm(const QJsonObject &object, QLatin1String key);

// An ISO 8601 date-time text as an instant in UTC (Qt::UTC): one with a
// zone or offset is converted, one without is read on the local clock.
// Nothing when it does not parse. (onLocalClock() of core/format/LocalClock.h
// gives it back on the local clock.)
std::optional<QDateTime> parseIsoDateTime(const QString &text);

// parseIsoDateTime() of the server's own form, "YYYY-MM-DDTHH:MM:SS[.fff]Z",
// read from its UTF-8 bytes; nothing for any other text (which
// parseIsoDateTime() then reads).
std::optional<QDateTime> parseServerDateTime(std::string_view utf8);

// parseIsoDateTime() of the text a required key holds; throws as
// requireString() does when the key holds no text.
std::optional<QDateTime> requireDateTime(const QJsonObject &object, QLatin1String key);

// Throws the DecodeError of a key whose value is not what is expected:
// 'key "<key>": expected <expected>'.
[[noreturn]] void throwKeyError(QLatin1String key, const char *expected);

// Throws the DecodeError of a value that is not an object: "<what>: expected
// an object".
[[noreturn]] void throwNotAnObject(QLatin1String what);

// The range rules of amounts and quantities, with their error texts, for
// both readers (this one over Qt's parser, FastJson.h's over simdjson).

// The amount a JSON number holds: `integer` when the reader holds the number
// as a whole one (`whole`), else `real` when that is whole; nothing when it
// is not whole or its size is above `largest`.
inline std::optional<qint64> amountWithin(bool whole, qint64 integer, double real, qint64 largest) {
    qint64 amount = 0;
    if (whole) {
        amount = integer;
    } else {
        // Only a whole real within the bound (far below 2^53, so exact).
        if (!std::isfinite(real) || std::trunc(real) != real || std::fabs(real) > double(largest))
            return std::nullopt;
        amount = qint64(real);
    }
    if (amount > largest || amount < -largest)
        return std::nullopt;
    return amount;
}

// The amount of a required key; throws the key's error when there is none.
inline qint64 requiredAmount(QLatin1String key, std::optional<qint64> amount) {
    if (!amount)
        throwKeyError(key, "a whole amount within range");
    return *amount;
}

// The amount of an optional key that holds a value (not null); throws the
// key's error when there is none.
inline qint64 presentAmount(QLatin1String key, std::optional<qint64> amount) {
    if (!amount)
        throwKeyError(key, "a whole amount within range, or null");
    return *amount;
}

// The quantity of a key, when its size is at most largestQuantity; throws the
// key's error otherwise (a value that is not a number fails too).
inline double checkedQuantity(QLatin1String key, double value) {
    if (!(std::fabs(value) <= largestQuantity))
        throwKeyError(key, "a quantity within range");
    return value;
}

// Decodes every element of an array, in order, with the given decoder.
template <typename Decoder>
auto decodeEach(const QJsonArray &array, Decoder decode) {
    using Item = decltype(decode(QJsonObject()));
    std::vector<Item> items;
    items.reserve(static_cast<size_t>(array.size()));
    for (const QJsonValue &element : array)
        items.push_back(decode(asObject(element, QLatin1String("list element"))));
    return items;
}

}  // namespace json
