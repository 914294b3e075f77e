#include "home/data/WarehouseChanges.h"

#include "core/records/FindById.h"
#include "core/records/MoneyUnits.h"
#include "core/records/StockArithmetic.h"
#include "home/data/TransactionEffects.h"

bool addCommodity(WareHouse &warehouse, std::shared_ptr<Commodity> commodity) {
    if (!commodity || findById(warehouse.commodities, commodity->id))
        return false;
    const double value = addStockValue(warehouse.stockValue,
        stockValueTerm(commodity->amount, buyPriceOf(*commodity)));
    warehouse.commodities.insert(warehouse.commodities.begin(), std::move(commodity));
    warehouse.stockValue = value;
    return true;
}

void editCommodity(WareHouse &warehouse, const std::shared_ptr<Commodity> &edited) {
    if (const auto held = findById(warehouse.commodities, edited->id); held && held != edited) {
        Commodity *copy = held.get();
        copy->name = edited->name;
        copy->unit = edited->unit;
        copy->description = edited->description;
        copy->sellPrice = edited->sellPrice;
        // The Rial copy follows the sell price it is made from.
        copy->sellPriceRial = rialFromToman(copy->sellPrice);
        if (edited->imageId)
            copy->imageId = edited->imageId;
        if (edited->imageType)
            copy->imageType = edited->imageType;
    }
}

bool deleteCommodity(WareHouse &warehouse, const QString &commodityId) {
    const auto commodity = findById(warehouse.commodities, commodityId);
    if (!commodity)
        return false;
    removeAllById(warehouse.commodities, commodity->id);
    warehouse.stockValue = addStockValue(warehouse.stockValue,
        -stockValueTerm(commodity->amount, buyPriceOf(*commodity)));
    return true;
}

void addMovement(WareHouse &warehouse, const std::shared_ptr<WarehouseIO> &movement) {
    const auto commodity = findById(warehouse.commodities, movement->commodity);
    if (!commodity)
        return;
    const qint64 buyPrice = buyPriceOf(*commodity);
    double stock = commodity->amount;
    if (movement->type == WarehouseIOType::income) {
        // The whole stock is valued at the new price.
        warehouse.stockValue = addStockValue(warehouse.stockValue, -stockValueTerm(stock, buyPrice));
        stock += movement->amount;
        warehouse.stockValue = addStockValue(warehouse.stockValue, stockValueTerm(stock, movement->price));
        commodity->buyPrice = movement->price;
        commodity->buyPriceRial = rialFromToman(movement->price);
    } else {
        warehouse.stockValue = addStockValue(warehouse.stockValue, -stockValueTerm(movement->amount, buyPrice));
        stock -= movement->amount;
        commodity->sellPrice = movement->price;
        commodity->sellPriceRial = rialFromToman(movement->price);
    }
    commodity->amount = roundStock(stock);
    if (commodity->movements)
        commodity->movements->insert(commodity->movements->begin(), movement);
}

void deleteMovement(WareHouse &warehouse, const WarehouseIO &movement) {
    const auto commodity = findById(warehouse.commodities, movement.commodity);
    if (!commodity)
        return;
    if (movement.type == WarehouseIOType::income) {
        warehouse.stockValue = addStockValue(warehouse.stockValue, -stockValueTerm(movement.amount, movement.price));
        commodity->amount -= movement.amount;
    } else {
        // An out movement took quantity x buy price from the stock value
        // when it was added (its own price is the sell price): the same
        // amount comes back, so adding and deleting it leaves the value
        // where it was.
        warehouse.stockValue = addStockValue(warehouse.stockValue,
            stockValueTerm(movement.amount, buyPriceOf(*commodity)));
        commodity->amount += movement.amount;
    }
    if (commodity->movements)
        removeAllById(*commodity->movements, movement.id);
}
