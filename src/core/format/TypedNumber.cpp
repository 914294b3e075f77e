#include "core/format/TypedNumber.h"

#include "core/format/NumberFormat.h"
#include "core/format/PersianDigits.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// The typed text with Latin digits, or none when a character is neither a
// digit of the three sets nor one of `allowed`.
std::optional<QString> latinText(const QString &text, QLatin1StringView allowed) {
    const QString latin = toLatinDigits(text.trimmed());
    for (QChar c : latin) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || allowed.contains(c))
            continue;
        return std::nullopt;
    }
    return latin;
}

const QRegularExpression &priceGrammar() {
    static const QRegularExpression grammar(QStringLiteral("^[+-]?[0-9]+(,[0-9]+)*$"));
    return grammar;
}

const QRegularExpression &quantityGrammar() {
    // Whole part with "," between digits, then an optional "." fraction;
    // at least one digit on one side of the point.
    static const QRegularExpression grammar(
        QStringLiteral("^[+-]?(?:[0-9]+(?:,[0-9]+)*(?:\\.[0-9]*)?|\\.[0-9]+)$"));
    return grammar;
}

// Groups the typed text (Latin digits already) and turns it Persian; a sign
// in front is kept out of the grouping.
QString groupedPersian(const QString &latin) {
    QString sign;
    QString rest = latin;
    if (rest.startsWith(QLatin1Char('-')) || rest.startsWith(QLatin1Char('+'))) {
        sign = rest.left(1);
        rest.remove(0, 1);
    }
    return sign + toPersianDigits(groupThousands(rest));
}

}  // namespace

std::optional<qint64> readTypedPrice(const QString &text) {
    std::optional<QString> latin = latinText(text, QLatin1StringView("+-,."));
    if (!latin)
        return std::nullopt;
    latin->remove(QLatin1Char('.'));
    if (!priceGrammar().match(*latin).hasMatch())
        return std::nullopt;
    latin->remove(QLatin1Char(','));
    bool ok = false;
    const qint64 value = latin->toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<TypedQuantity> readTypedQuantity(const QString &text) {
    std::optional<QString> latin = latinText(text, QLatin1StringView("+-,."));
    if (!latin || !quantityGrammar().match(*latin).hasMatch())
        return std::nullopt;
    latin->remove(QLatin1Char(','));
    bool ok = false;
    if (!latin->contains(QLatin1Char('.'))) {
        const qint64 whole = latin->toLongLong(&ok);
        if (ok)
            return TypedQuantity{double(whole), true};
    }
    const double value = latin->toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return TypedQuantity{value, false};
}

QString formatTypedPrice(const QString &typed) {
    QString latin = toLatinDigits(typed);
    latin.remove(QLatin1Char('.'));
    return groupedPersian(latin);
}

QString formatTypedQuantity(const QString &typed) {
    return groupedPersian(toLatinDigits(typed));
}
