#pragma once

#include "core/records/Commodity.h"
#include "core/records/StockArithmetic.h"

#include <QJsonObject>
#include <memory>

// The price a commodity's stock is valued at: its buy price, else its sell
// price (a commodity never bought is worth what it sells for).
qint64 stockValuationPrice(const Commodity &commodity);

// The commodity's term of the stock value: stock x stockValuationPrice.
StockValue stockValueOf(const Commodity &commodity);

// The stock value of the commodities: the sum of their terms.
StockValue stockValueOf(const CommodityList &commodities);

// The user's warehouse: its commodities and their value.
struct WareHouse {
    CommodityList commodities;
    // Toman; stockValueOf(commodities). Computed at decoding; the ledger
    // keeps it up to date after that, a commodity's term out before each
    // change to it and in after it.
    StockValue stockValue;

    // Throws json::DecodeError when "commodities" is not a list.
    static std::shared_ptr<WareHouse> fromJson(const QJsonObject &object);
};
