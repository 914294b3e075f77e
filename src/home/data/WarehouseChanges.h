#pragma once

#include "core/records/Commodity.h"
#include "core/records/WareHouse.h"
#include "core/records/WarehouseIO.h"

#include <memory>

// The ledger's changes to a warehouse, each in place on the warehouse it is
// given. Stock values are checked (addStockValue).

// A commodity new to the warehouse goes to the front, its stock into the
// stock value. False when the warehouse has one of that id already.
bool addCommodity(WareHouse &warehouse, std::shared_ptr<Commodity> commodity);

// The held commodity takes the edit's texts, sell price and image; stock,
// buy price and movements are the warehouse's own.
void editCommodity(WareHouse &warehouse, const std::shared_ptr<Commodity> &edited);

// The commodity of that id leaves with the stock value its object holds.
// False when there is none.
bool deleteCommodity(WareHouse &warehouse, const QString &commodityId);

// A movement of a commodity's stock, in or out, with its prices and the
// stock value.
void addMovement(WareHouse &warehouse, const std::shared_ptr<WarehouseIO> &movement);

// Takes a movement back; adding and deleting a movement leaves the stock
// value where it was.
void deleteMovement(WareHouse &warehouse, const WarehouseIO &movement);
