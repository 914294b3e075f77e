#pragma once

#include "core/records/WarehouseIO.h"

#include <QJsonObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

// A commodity of the warehouse. A plain record: pages and the ledger build
// copies with some fields replaced (`Commodity copy = *commodity; ...`); the
// Rial prices are then theirs to keep in step with the Toman ones.
struct Commodity {
    QString id;
    QString name;
    QString unit;
    QString description;
    double amount = 0;  // the stock, rounded to two decimals
    std::optional<qint64> buyPrice;  // Toman
    qint64 sellPrice = 0;            // Toman
    qint64 buyPriceRial = 0;   // buyPrice (0 when absent) x 10
    qint64 sellPriceRial = 0;  // sellPrice x 10
    std::optional<QString> imageId;
    std::optional<QString> imageType;
    // The loaded stock movements: absent until the commodity page loads them.
    // A copy holds the same movement records.
    std::optional<WarehouseIOList> movements;

    // Throws json::DecodeError when a required key is missing or mistyped (a
    // price with a fraction too).
    static std::shared_ptr<Commodity> fromJson(const QJsonObject &object);
};

using CommodityList = std::vector<std::shared_ptr<Commodity>>;
