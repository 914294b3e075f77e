/*
 * Reads typed values out of decoded JSON and throws DecodeError, naming the key and the expected
 * kind, when a value has the wrong type. The strict readers also reject a missing key or null,
 * while the optional ones treat both as no value. The fallback readers for text and integers build
 * on the optional ones, so a wrong type throws there too instead of giving the fallback.
 * holdsText(), textForm() and parseIsoDateTime() report a mismatch through their result instead.
 */
#include "core/JsonReader.h"

#include <QCborValue>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

namespace json {
namespace {

// Being noreturn, it lets each reader go straight on to its conversion after the type check.
[[noreturn]] void fail(QLatin1String key, const char *expected) {
    throw DecodeError(QStringLiteral("key \"%1\": expected %2").arg(key, QLatin1String(expected)));
}

bool isAbsent(const QJsonValue &value) {
    return value.isUndefined() || value.isNull();
}

// True for 5, false for 2.5 and for the text "5".
bool isWholeNumber(const QJsonValue &value) {
    // Qt keeps integers exactly (as 64-bit values) and marks them as such.
    return value.isDouble() && QCborValue::fromJsonValue(value).isInteger();
}

}  // namespace

// `what` only names the value in the error text, as there is no key to name here.
QJsonObject asObject(const QJsonValue &value, QLatin1String what) {
    if (!value.isObject())
        throw DecodeError(QStringLiteral("%1: expected an object").arg(what));
    return value.toObject();
}

QJsonArray asArray(const QJsonValue &value, QLatin1String what) {
    if (!value.isArray())
        throw DecodeError(QStringLiteral("%1: expected an array").arg(what));
    return value.toArray();
}

QString requireString(const QJsonObject &object, QLatin1String key) {
    // A missing key yields an undefined value, which fails the type check just as null does. Empty
    // text passes.
    const QJsonValue value = object.value(key);
    if (!value.isString())
        fail(key, "text");
    return value.toString();
}

std::optional<QString> optionalString(const QJsonObject &object, QLatin1String key) {
    const QJsonValue value = object.value(key);
    // Only a missing key or null counts as no value; empty text is returned as a value.
    if (isAbsent(value))
        return std::nullopt;
    if (!value.isString())
        fail(key, "text or null");
    return value.toString();
}

QString stringOr(const QJsonObject &object, QLatin1String key, const QString &fallback) {
    return optionalString(object, key).value_or(fallback);
}

qint64 requireInteger(const QJsonObject &object, QLatin1String key) {
    const QJsonValue value = object.value(key);
    // Checked before the conversion because toInteger() would quietly give 0 for a number such as
    // 2.5.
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

double requireNumber(const QJsonObject &object, QLatin1String key) {
    const QJsonValue value = object.value(key);
    // Qt has one type for all JSON numbers, so whole numbers pass here as well.
    if (!value.isDouble())
        fail(key, "a number");
    return value.toDouble();
}

bool flagOr(const QJsonObject &object, QLatin1String key, bool fallback) {
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return fallback;
    // Numbers and text are not read as flags: 1 or "true" throws.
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
    // A missing list and an empty one look the same to the caller.
    if (isAbsent(value))
        return {};
    if (!value.isArray())
        fail(key, "a list or null");
    return value.toArray();
}

bool holdsText(const QJsonObject &object, QLatin1String key, QLatin1String text) {
    const QJsonValue value = object.value(key);
    // The type is checked first, so a missing key or another type gives false, even when `text` is
    // empty.
    return value.isString() && value.toString() == text;
}

// Gives any value as text without throwing: true becomes "true", 2.5 becomes "2.5", and a missing
// key or null becomes "null". Text is returned as it is, so the text "null" cannot be told from a
// null value.
QString textForm(const QJsonObject &object, QLatin1String key) {
    const QJsonValue value = object.value(key);
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        // Whole numbers are printed as integers to keep every digit: 9007199254740993 would be
        // rounded to 9007199254740992 as a double.
        return isWholeNumber(value) ? QString::number(value.toInteger())
                                    : QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::Array:
    case QJsonValue::Object:
        // Lists and objects become JSON on one line, without added spaces.
        return QString::fromUtf8(QJsonDocument::fromVariant(value.toVariant()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("null");
}

// Gives the moment in local time, or nothing for empty or unreadable text; it does not throw.
std::optional<QDateTime> parseIsoDateTime(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Qt reads "YYYY-MM-DD", "YYYY-MM-DDTHH:MM[:SS[.fff]]" with an optional
    // "Z" or "+HH:MM" offset. A space in place of the "T" is accepted too.
    QString normalised = trimmed;
    // Index 10 is the place right after "YYYY-MM-DD". The size check keeps a bare date, which is
    // 10 characters long, from being read past its end.
    if (normalised.size() > 10 && normalised.at(10) == QLatin1Char(' '))
        normalised[10] = QLatin1Char('T');
    // Fractions longer than milliseconds are cut to three digits.
    static const QRegularExpression longFraction(QStringLiteral("(\\.\\d{3})\\d+"));
    // "09:05:07.123456" becomes "09:05:07.123"; the extra digits are dropped, not rounded.
    // Fractions of up to three digits do not match and stay as they are.
    normalised.replace(longFraction, QStringLiteral("\\1"));
    QDateTime parsed = QDateTime::fromString(normalised, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(normalised, Qt::ISODate);
    if (!parsed.isValid())
        return std::nullopt;
    // Text with "Z" or an offset is moved to the local clock: 06:30Z becomes 10:00 where local
    // time is +03:30. Text without an offset was already read as local time.
    if (parsed.timeSpec() != Qt::LocalTime)
        parsed = parsed.toLocalTime();
    return parsed;
}

}  // namespace json
