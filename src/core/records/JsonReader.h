#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QString>

#include "core/records/MoneyUnits.h"
#include <optional>
#include <stdexcept>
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

// An ISO 8601 date-time text as a local date-time: one with a zone or offset
// is converted, one without is taken as local time unchanged. The result is
// in the machine's time zone (Qt::TimeZone, its date() and time() read the
// local clock). Nothing when it does not parse.
std::optional<QDateTime> parseIsoDateTime(const QString &text);

// The instant (milliseconds since the epoch) as a date-time in the machine's
// time zone, as parseIsoDateTime() gives its results.
QDateTime localDateTime(qint64 msecsSinceEpoch);

// Throws the DecodeError of a key whose value is not what is expected:
// 'key "<key>": expected <expected>'.
[[noreturn]] void throwKeyError(QLatin1String key, const char *expected);

// Throws the DecodeError of a value that is not an object: "<what>: expected
// an object".
[[noreturn]] void throwNotAnObject(QLatin1String what);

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
