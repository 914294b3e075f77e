/*
 * Turns commodity and movement records into the Persian captions and colours of the warehouse
 * views. The functions keep no state and can be called in any order; the sign of a stock or the
 * direction of a movement picks the words and colour. Whether a movement reads as a trade or a
 * plain stock change depends on optional fields, and the functions do not all test the same one.
 */
#include "warehouse/WarehouseTexts.h"

#include "core/format/QuantityText.h"

#include <algorithm>

namespace {
// QColor ignores the alpha byte of a QRgb value, so these are opaque whatever the leading FF says.
const QColor grey(0xFF9E9E9E);
const QColor teal(0xFF2A9D8F);
const QColor red(0xFFD70040);
const QColor green(0xFF007F5F);

bool present(const std::optional<QString> &text) {
    return text && !text->isEmpty();
}
}  // namespace

CommodityStockLine commodityStockLine(const Commodity &commodity) {
    const double amount = commodity.amount;
    if (amount == 0)
        return {QStringLiteral("۰ ") + commodity.unit, QStringLiteral("فاقد موجودی"), grey};
    // quantityShown leaves out the minus: a stock of -3 reads as ۳, and only the word and the red
    // below tell that it is a shortage.
    const QString text = QLatin1Char(' ') + quantityShown(amount) + QLatin1Char(' ') + commodity.unit;
    if (amount > 0)
        return {text, QStringLiteral("موجودی"), teal};
    return {text, QStringLiteral("کسری"), red};
}

CommodityStockStatus commodityStockStatus(const Commodity &commodity) {
    if (commodity.amount >= 0)
        return {QStringLiteral("موجودی دارید"), green};
    return {QStringLiteral("کسری دارید"), red};
}

bool hasParty(const WarehouseIO &movement) {
    // An invoice line alone is enough, and a party name counts even when empty, unlike in
    // present().
    return movement.invoiceLine || movement.accountPartyName.has_value();
}

QString warehouseIOTitle(const WarehouseIO &movement) {
    const bool out = movement.type == WarehouseIOType::outcome;
    // The book name decides here, not the party: an exit with one gives "فروش به ", without one
    // "خروج ".
    if (present(movement.bookName))
        return out ? QStringLiteral("فروش به ") : QStringLiteral("خرید از ");
    return out ? QStringLiteral("خروج ") : QStringLiteral("ورود ");
}

QString warehouseIOPlace(const WarehouseIO &movement) {
    return movement.type == WarehouseIOType::income ? QStringLiteral("به انبار") : QStringLiteral("از انبار");
}

QString warehouseIOPartyLine(const WarehouseIO &movement) {
    const bool out = movement.type == WarehouseIOType::outcome;
    if (present(movement.accountPartyName)) {
        const QString book = movement.bookName.value_or(QString());
        return (out ? QStringLiteral("فروش به ") : QStringLiteral("خرید از ")) + *movement.accountPartyName +
               QStringLiteral(" (") + book + QLatin1Char(')');
    }
    return out ? QStringLiteral("خروج کالا") : QStringLiteral("ورود کالا");
}

QString warehouseIOKind(const WarehouseIO &movement) {
    const bool out = movement.type == WarehouseIOType::outcome;
    if (hasParty(movement))
        return out ? QStringLiteral("فروش") : QStringLiteral("خرید");
    return out ? QStringLiteral("خروج") : QStringLiteral("ورود");
}

QColor warehouseIOColor(WarehouseIOType type) {
    return type == WarehouseIOType::income ? green : red;
}

void sortNewestFirst(WarehouseIOList &movements) {
    std::stable_sort(movements.begin(), movements.end(), [](const auto &a, const auto &b) {
        // Null entries go last and two nulls compare equal, which keeps the strict ordering
        // stable_sort requires: null, 1 March, 3 March becomes 3 March, 1 March, null.
        if (!a || !b)
            return bool(a) && !b;
        return a->date > b->date;
    });
}

QString commodityDeleteQuestion(const QString &name) {
    return QStringLiteral("با حذف این کالا نام این کالا از تمامی فاکتور ها حذف خواهد شد. ") + QLatin1Char('\n') +
           QStringLiteral(" \"") + name + QStringLiteral("\" حذف شود؟");
}

QString stockValueOutOfRangeText() {
    return QStringLiteral("خارج از محدوده");
}

// The comparison with "۰" prevents a "-۰" when a negative amount is shown as zero.
QString warehouseIOQuantityText(const WarehouseIO &movement) {
    // quantityShown leaves the sign to a colour or a word; a movement's
    // direction is its colour, so a negative quantity keeps its minus.
    const QString sign = movement.amount < 0 && quantityShown(movement.amount) != QStringLiteral("۰")
                             ? QStringLiteral("-")
                             : QString();
    return sign + quantityShown(movement.amount) + QLatin1Char(' ') + movement.unit.value_or(QString());
}
