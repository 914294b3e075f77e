/*
 * Applies changes to the warehouse held in memory and keeps its total stock value in step. The
 * total is not summed anew: what the commodity was worth before the change is taken off and what
 * it is worth after is added, so the old worth must be read before a field changes. Commodities
 * are changed in place, so whoever shares a record sees the change.
 */
#include "home/data/WarehouseChanges.h"

#include "home/data/HeldObjects.h"

#include "core/records/FindById.h"
#include "core/records/MoneyUnits.h"
#include "core/records/StockArithmetic.h"

bool addCommodity(WareHouse &warehouse, std::shared_ptr<Commodity> commodity) {
    if (!commodity || findById(warehouse.commodities, commodity->id))
        return false;
    // Worked out before the insert, which moves the pointer away and leaves it null.
    const StockValue value = warehouse.stockValue + stockValueOf(*commodity);
    warehouse.commodities.insert(warehouse.commodities.begin(), std::move(commodity));
    warehouse.stockValue = value;
    return true;
}

void editCommodity(WareHouse &warehouse, const std::shared_ptr<Commodity> &edited) {
    // If the edited record is the held one, its old worth can no longer be read, so nothing is
    // done.
    if (const auto held = findById(warehouse.commodities, edited->id); held && held != edited) {
        Commodity *copy = held.get();
        // The sell price values a commodity without a buy price.
        const StockValue before = stockValueOf(*copy);
        copy->name = edited->name;
        copy->unit = edited->unit;
        copy->description = edited->description;
        copy->sellPrice = edited->sellPrice;
        // The Rial copy follows the sell price it is made from.
        copy->sellPriceRial = rialFromToman(copy->sellPrice);
        // An edit that carries no image keeps the present one.
        if (edited->imageId)
            copy->imageId = edited->imageId;
        if (edited->imageType)
            copy->imageType = edited->imageType;
        warehouse.stockValue = warehouse.stockValue - before + stockValueOf(*copy);
    }
}

bool deleteCommodity(WareHouse &warehouse, const QString &commodityId) {
    const auto commodity = findById(warehouse.commodities, commodityId);
    if (!commodity)
        return false;
    const StockValue value = warehouse.stockValue - stockValueOf(*commodity);
    removeAllById(warehouse.commodities, commodity->id);
    warehouse.stockValue = value;
    return true;
}

void addMovement(WareHouse &warehouse, const std::shared_ptr<WarehouseIO> &movement) {
    const auto commodity = findById(warehouse.commodities, movement->commodity);
    if (!commodity)
        return;
    const StockValue before = stockValueOf(*commodity);
    const bool in = movement->type == WarehouseIOType::income;
    // With 10 in stock, an income of 5 at 600 gives 15 and buy price 600; an outcome of 5 at 700
    // gives 5 and sell price 700.
    const double stock = in ? commodity->amount + movement->amount : commodity->amount - movement->amount;
    if (in) {
        commodity->buyPrice = movement->price;
        commodity->buyPriceRial = rialFromToman(movement->price);
    } else {
        commodity->sellPrice = movement->price;
        commodity->sellPriceRial = rialFromToman(movement->price);
    }
    commodity->amount = roundStock(stock);
    warehouse.stockValue = warehouse.stockValue - before + stockValueOf(*commodity);
    // Movements not loaded stay unset: a list with this one alone would pass for the loaded one,
    // and deleteMovement would then ignore the others.
    if (commodity->movements)
        commodity->movements->insert(commodity->movements->begin(), movement);
}

void deleteMovement(WareHouse &warehouse, const WarehouseIO &movement) {
    const auto commodity = findById(warehouse.commodities, movement.commodity);
    if (!commodity)
        return;
    // What the ledger holds of it, when the commodity's movements are loaded.
    std::shared_ptr<WarehouseIO> held;
    if (commodity->movements) {
        held = findById(*commodity->movements, movement.id);
        // Already gone from the loaded list, so its amount is not taken back twice.
        if (!held)
            return;
    }
    const WarehouseIO &taken = held ? *held : movement;
    // No price changes back: the server keeps the last one too. The stock is
    // rounded as a fresh load rounds it.
    const StockValue before = stockValueOf(*commodity);
    // Undoes the movement: deleting an income of 5 turns 15 into 10, deleting an outcome of 5
    // turns 10 into 15.
    const double stock = taken.type == WarehouseIOType::income ? commodity->amount - taken.amount
                                                               : commodity->amount + taken.amount;
    commodity->amount = roundStock(stock);
    warehouse.stockValue = warehouse.stockValue - before + stockValueOf(*commodity);
    if (commodity->movements)
        removeAllById(*commodity->movements, movement.id);
}

void takeLoadedMovements(Commodity &commodity, const WarehouseIOList &loaded) {
    WarehouseIOList movements = loaded;
    if (commodity.movements)
        keepObjects(movements, [&commodity](const QString &id) { return findById(*commodity.movements, id); });
    // Replaced last, since the lookup above still reads the old list. Stock and prices stay as
    // they are.
    commodity.movements = std::move(movements);
}
