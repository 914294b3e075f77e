/*
 * Turns invoice lines into request JSON, and saved stock movements back into lines.
 */
#include "core/records/InvoiceItem.h"

#include "core/records/FindById.h"
#include "core/records/MoneyUnits.h"

QJsonObject invoiceItemToJson(const InvoiceItem &item) {
    // A line without a commodity still sends "id", as empty text.
    return QJsonObject{{QStringLiteral("id"), item.commodity ? item.commodity->id : QString()},
                       {QStringLiteral("amount"), item.quantity},
                       {QStringLiteral("price"), QJsonValue(item.unitPrice)}};
}

InvoiceItem invoiceItemFromMovement(const WarehouseIO &movement, const CommodityList &commodities) {
    InvoiceItem item;
    if (auto found = findById(commodities, movement.commodity)) {
        item.commodity = found;
    } else {
        // The movement's commodity id is not copied here, so the line loses it.
        auto placeholder = std::make_shared<Commodity>();
        placeholder->name = QStringLiteral("کالا");
        placeholder->unit = movement.unit.value_or(QString());
        placeholder->amount = 0;
        item.commodity = placeholder;
    }
    item.quantity = movement.amount;
    item.unitPrice = movement.price;
    item.unitPriceRial = rialFromToman(movement.price);
    // Copied, not recomputed from quantity and price. 1,250 Toman gives 12,500 Rial; overflow
    // throws MoneyOverflow.
    item.lineTotal = movement.lineTotal;
    item.lineTotalRial = rialFromToman(movement.lineTotal);
    return item;
}
