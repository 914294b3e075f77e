#pragma once

#include "core/records/Commodity.h"
#include "core/records/WareHouse.h"
#include "core/records/WarehouseIO.h"

#include <memory>

// The ledger's changes to a warehouse, each in place on the warehouse it is
// given. The stock value follows each changed commodity through its one
// rule (stockValueOf): the commodity's term out before the change, in after.

// A commodity new to the warehouse goes to the front, its stock into the
// stock value. False when the warehouse has one of that id already.
bool addCommodity(WareHouse &warehouse, std::shared_ptr<Commodity> commodity);

// The held commodity takes the edit's texts, sell price and image; stock,
// buy price and movements are the warehouse's own. A new sell price values a
// commodity without a buy price anew.
void editCommodity(WareHouse &warehouse, const std::shared_ptr<Commodity> &edited);

// The commodity of that id leaves with the stock value its object holds.
// False when there is none.
bool deleteCommodity(WareHouse &warehouse, const QString &commodityId);

// A movement of a commodity's stock, in or out, with its price (the buy
// price for in, the sell price for out) and the stock value; the stock is
// rounded to two decimals.
void addMovement(WareHouse &warehouse, const std::shared_ptr<WarehouseIO> &movement);

// Takes a movement's quantity back (its price stays, as on the server); the
// stock is rounded to two decimals.
void deleteMovement(WareHouse &warehouse, const WarehouseIO &movement);

// A commodity's loaded movements, newest first, as a fresh load shows them;
// held objects stay.
void takeLoadedMovements(Commodity &commodity, const WarehouseIOList &loaded);
