/*
 * Values stock one commodity at a time and adds the terms; the list form skips null entries.
 */
#include "core/records/WareHouse.h"

#include "core/records/RecordDecoders.h"

std::shared_ptr<WareHouse> WareHouse::fromJson(const QJsonObject &object) {
    return records::decodeWareHouse(object);
}

qint64 stockValuationPrice(const Commodity &commodity) {
    // A buy price of 0 still counts as present; only an absent one gives way to the sell price.
    return commodity.buyPrice.value_or(commodity.sellPrice);
}

StockValue stockValueOf(const Commodity &commodity) {
    return StockValue::ofTerm(commodity.amount, stockValuationPrice(commodity));
}

StockValue stockValueOf(const CommodityList &commodities) {
    StockValue value;
    for (const auto &commodity : commodities)
        if (commodity)
            value += stockValueOf(*commodity);
    return value;
}
