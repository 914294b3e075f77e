#include "core/records/WareHouse.h"

#include "core/records/JsonReader.h"
#include "core/records/StockArithmetic.h"

using namespace Qt::Literals::StringLiterals;

std::shared_ptr<WareHouse> WareHouse::fromJson(const QJsonObject &object) {
    auto wareHouse = std::make_shared<WareHouse>();
    json::requireString(object, "id"_L1);
    wareHouse->commodities =
        json::decodeEach(json::requireArray(object, "commodities"_L1), &Commodity::fromJson);
    for (const auto &commodity : wareHouse->commodities) {
        const qint64 price = commodity->buyPrice.value_or(commodity->sellPrice);
        wareHouse->stockValue = addStockValue(wareHouse->stockValue, stockValueTerm(commodity->amount, price));
    }
    return wareHouse;
}
