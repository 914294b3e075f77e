#include "core/records/JsonReader.h"

#include "core/format/LocalClock.h"

#include <initializer_list>
#include <type_traits>
#include <utility>

#include <QCborValue>
#include <QJsonDocument>
#include <QLocale>
#include <QTimeZone>

#include <cmath>

namespace json {
namespace {

[[noreturn]] void fail(QLatin1String key, const char *expected) {
    throwKeyError(key, expected);
}

bool isAbsent(const QJsonValue &value) {
    return value.isUndefined() || value.isNull();
}

bool isWholeNumber(const QJsonValue &value) {
    // Qt keeps integers exactly (as 64-bit values) and marks them as such.
    return value.isDouble() && QCborValue::fromJsonValue(value).isInteger();
}

}  // namespace

void throwKeyError(QLatin1String key, const char *expected) {
    throw DecodeError(QStringLiteral("key \"%1\": expected %2").arg(key, QLatin1String(expected)));
}

void throwNotAnObject(QLatin1String what) {
    throw DecodeError(QStringLiteral("%1: expected an object").arg(what));
}

QJsonObject asObject(const QJsonValue &value, QLatin1String what) {
    if (!value.isObject())
        throwNotAnObject(what);
    return value.toObject();
}

QJsonArray asArray(const QJsonValue &value, QLatin1String what) {
    if (!value.isArray())
        throw DecodeError(QStringLiteral("%1: expected an array").arg(what));
    return value.toArray();
}

// Texts are read in place (a QJsonValue of a text would copy it first).
QString requireString(const QJsonObject &object, QLatin1String key) {
    const auto found = object.constFind(key);
    if (found == object.constEnd() || found->type() != QJsonValue::String)
        fail(key, "text");
    return found->toString();
}

std::optional<QString> optionalString(const QJsonObject &object, QLatin1String key) {
    const auto found = object.constFind(key);
    if (found == object.constEnd() || found->type() == QJsonValue::Null)
        return std::nullopt;
    if (found->type() != QJsonValue::String)
        fail(key, "text or null");
    return found->toString();
}

QString stringOr(const QJsonObject &object, QLatin1String key, const QString &fallback) {
    return optionalString(object, key).value_or(fallback);
}

qint64 requireInteger(const QJsonObject &object, QLatin1String key) {
    const QJsonValue value = object.value(key);
    if (!isWholeNumber(value))
        fail(key, "a whole number");
    return value.toInteger();
}

std::optional<qint64> optionalInteger(const QJsonObject &object, QLatin1String key) {
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return std::nullopt;
    if (!isWholeNumber(value))
        fail(key, "a whole number or null");
    return value.toInteger();
}

qint64 integerOr(const QJsonObject &object, QLatin1String key, qint64 fallback) {
    return optionalInteger(object, key).value_or(fallback);
}

namespace {

// The amount a JSON value holds, when it is a whole number within the bound.
std::optional<qint64> amountIn(const QJsonValue &value, qint64 largest) {
    if (!value.isDouble())
        return std::nullopt;
    const bool whole = isWholeNumber(value);
    return amountWithin(whole, whole ? value.toInteger() : 0, value.toDouble(), largest);
}

}  // namespace

qint64 requireAmount(const QJsonObject &object, QLatin1String key, qint64 largest) {
    return requiredAmount(key, amountIn(object.value(key), largest));
}

std::optional<qint64> optionalAmount(const QJsonObject &object, QLatin1String key, qint64 largest) {
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return std::nullopt;
    return presentAmount(key, amountIn(value, largest));
}

qint64 amountOr(const QJsonObject &object, QLatin1String key, qint64 fallback, qint64 largest) {
    return optionalAmount(object, key, largest).value_or(fallback);
}

double requireNumber(const QJsonObject &object, QLatin1String key) {
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        fail(key, "a number");
    return value.toDouble();
}

double requireQuantity(const QJsonObject &object, QLatin1String key) {
    return checkedQuantity(key, requireNumber(object, key));
}

bool flagOr(const QJsonObject &object, QLatin1String key, bool fallback) {
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return fallback;
    if (!value.isBool())
        fail(key, "a boolean or null");
    return value.toBool();
}

QJsonObject requireObject(const QJsonObject &object, QLatin1String key) {
    const QJsonValue value = object.value(key);
    if (!value.isObject())
        fail(key, "an object");
    return value.toObject();
}

QJsonArray requireArray(const QJsonObject &object, QLatin1String key) {
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        fail(key, "a list");
    return value.toArray();
}

std::optional<QJsonObject> optionalObject(const QJsonObject &object, QLatin1String key) {
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return std::nullopt;
    if (!value.isObject())
        fail(key, "an object or null");
    return value.toObject();
}

QJsonArray listOrEmpty(const QJsonObject &object, QLatin1String key) {
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return {};
    if (!value.isArray())
        fail(key, "a list or null");
    return value.toArray();
}

bool holdsText(const QJsonObject &object, QLatin1String key, QLatin1String text) {
    const auto found = object.constFind(key);
    return found != object.constEnd() && found->type() == QJsonValue::String && found->toString() == text;
}

QString textForm(const QJsonObject &object, QLatin1String key) {
    const QJsonValue value = object.value(key);
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        return isWholeNumber(value) ? QString::number(value.toInteger())
                                    : QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::Array:
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument::fromVariant(value.toVariant()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("null");
}

namespace {

// True when the part after the date ends in "Z" or carries a "+"/"-" offset.
bool hasZone(QStringView text) {
    if (text.size() <= 10)
        return false;
    const QStringView time = text.mid(10);
    return time.endsWith(u'Z') || time.endsWith(u'z') || time.contains(u'+') || time.contains(u'-');
}

// Cuts a fraction of a second longer than milliseconds to three digits.
void cutLongFraction(QString &text) {
    const qsizetype dot = text.indexOf(u'.', 10);
    if (dot < 0)
        return;
    qsizetype end = dot + 1;
    while (end < text.size() && text.at(end).isDigit() && text.at(end).unicode() < 128)
        ++end;
    if (end - dot - 1 > 3)
        text.remove(dot + 4, end - dot - 4);
}

// The server's own form, "YYYY-MM-DDTHH:MM:SS.fffZ" or "YYYY-MM-DDTHH:MM:SSZ",
// as milliseconds since the epoch, read without the general ISO parser (a
// user record holds thousands of dates). Nothing for any other text, or for
// one whose fields are out of range: the general parser then decides. The
// characters are UTF-16 units or UTF-8 bytes (the form is ASCII).
template <typename Char>
std::optional<qint64> serverFormMillis(const Char *c, qsizetype size) {
    if (size != 20 && size != 24)
        return std::nullopt;
    auto at = [c](qsizetype place) { return char16_t(std::make_unsigned_t<Char>(c[place])); };
    for (const auto &[place, expected] :
         {std::pair{4, u'-'}, std::pair{7, u'-'}, std::pair{10, u'T'}, std::pair{13, u':'}, std::pair{16, u':'}})
        if (at(place) != expected)
            return std::nullopt;
    if (at(size - 1) != u'Z' || (size == 24 && at(19) != u'.'))
        return std::nullopt;
    bool ok = true;
    auto number = [&at, &ok](int place, int count) {
        int value = 0;
        for (int i = 0; i < count; ++i) {
            const char16_t digit = at(place + i);
            if (digit < u'0' || digit > u'9')
                ok = false;
            value = value * 10 + int(digit - u'0');
        }
        return value;
    };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    const int millis = size == 24 ? number(20, 3) : 0;
    if (!ok || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    constexpr qint64 epochJulianDay = 2440588;
    return (date.toJulianDay() - epochJulianDay) * 86'400'000 +
           ((qint64(hour) * 60 + minute) * 60 + second) * 1000 + millis;
}

QDateTime parseIsoText(const QString &text) {
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text, Qt::ISODate);
    return parsed;
}

}  // namespace

std::optional<QDateTime> parseIsoDateTime(const QString &text) {
    // The server's own form, read without the general parser: a user record
    // holds thousands of dates.
    if (const std::optional<qint64> millis = serverFormMillis(text.utf16(), text.size()))
        return QDateTime::fromMSecsSinceEpoch(*millis, Qt::UTC);
    // Qt reads "YYYY-MM-DD", "YYYY-MM-DDTHH:MM[:SS[.fff]]" with an optional
    // "Z" or "+HH:MM" offset. A space in place of the "T" is accepted too.
    QString normalised = text;
    if (!normalised.isEmpty() && (normalised.front().isSpace() || normalised.back().isSpace()))
        normalised = normalised.trimmed();
    if (normalised.isEmpty())
        return std::nullopt;
    if (normalised.size() > 10 && normalised.at(10) == u' ')
        normalised[10] = u'T';
    cutLongFraction(normalised);
    if (hasZone(normalised)) {
        const QDateTime parsed = parseIsoText(normalised);
        if (!parsed.isValid())
            return std::nullopt;
        return parsed.toUTC();
    }
    // Without a zone the text is the local wall clock: read its fields (as if
    // in UTC, which needs no zone lookup) and place them on the local clock.
    QDate date;
    QTime time(0, 0);
    if (normalised.size() == 10) {
        date = QDate::fromString(normalised, Qt::ISODate);
    } else {
        const QDateTime fields = parseIsoText(normalised + u'Z');
        date = fields.date();
        time = fields.time();
    }
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // A reading in an hour the clocks skipped is the first instant after it.
    const QDateTime local = wallClockInstant(date, time, localZone());
    if (!local.isValid())
        return std::nullopt;
    return local.toUTC();
}

std::optional<QDateTime> parseServerDateTime(std::string_view utf8) {
    if (const std::optional<qint64> millis = serverFormMillis(utf8.data(), qsizetype(utf8.size())))
        return QDateTime::fromMSecsSinceEpoch(*millis, Qt::UTC);
    return std::nullopt;
}

std::optional<QDateTime> requireDateTime(const QJsonObject &object, QLatin1String key) {
    return parseIsoDateTime(requireString(object, key));
}

}  // namespace json
