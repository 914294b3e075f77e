#include "core/records/Commodity.h"

#include "core/records/JsonReader.h"
#include "core/records/MoneyUnits.h"
#include "core/records/StockArithmetic.h"

using namespace Qt::Literals::StringLiterals;

std::shared_ptr<Commodity> Commodity::fromJson(const QJsonObject &object) {
    auto commodity = std::make_shared<Commodity>();
    commodity->id = json::requireString(object, "id"_L1);
    commodity->name = json::requireString(object, "name"_L1);
    commodity->unit = json::requireString(object, "unit"_L1);
    commodity->description = json::stringOr(object, "description"_L1, QString());
    commodity->amount = roundStock(json::requireQuantity(object, "amount"_L1));
    commodity->buyPrice = json::optionalAmount(object, "buyPrice"_L1, largestAmountToman);
    commodity->sellPrice = json::amountOr(object, "sellPrice"_L1, 0, largestAmountToman);
    commodity->buyPriceRial = rialFromToman(commodity->buyPrice.value_or(0));
    commodity->sellPriceRial = rialFromToman(commodity->sellPrice);
    commodity->imageId = json::optionalString(object, "imageId"_L1);
    commodity->imageType = json::optionalString(object, "imageType"_L1);
    return commodity;
}
