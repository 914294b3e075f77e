#pragma once

#include "core/records/Commodity.h"

#include <QJsonObject>
#include <memory>

// The user's warehouse: its commodities and their value.
struct WareHouse {
    CommodityList commodities;
    // Toman; the sum over the commodities of stock x (buy price, else sell
    // price). Computed at decoding; the ledger keeps it up to date after that.
    double stockValue = 0;

    // Throws json::DecodeError when "commodities" is not a list.
    static std::shared_ptr<WareHouse> fromJson(const QJsonObject &object);
};
