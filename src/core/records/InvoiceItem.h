#pragma once

#include "core/records/Commodity.h"
#include "core/records/WarehouseIO.h"

#include <QJsonObject>
#include <memory>
#include <vector>

// One line of an invoice while it is being written. Prices and totals are
// whole Toman, with their Rial copies (x 10).
struct InvoiceItem {
    std::shared_ptr<const Commodity> commodity;
    double quantity = 0;  // as typed: whole or with a fraction
    qint64 unitPrice = 0;
    qint64 unitPriceRial = 0;
    qint64 lineTotal = 0;  // quantity x unit price, fraction dropped
    qint64 lineTotalRial = 0;
};

using InvoiceItemList = std::vector<InvoiceItem>;

// The line as a transaction request carries it: {"id": commodity id,
// "amount": quantity, "price": unit price in Toman}.
QJsonObject invoiceItemToJson(const InvoiceItem &item);

// The line of a saved invoice's stock movement. Its commodity is the first of
// `commodities` with the movement's commodity id; a commodity no longer in
// the warehouse is a stand-in named "کالا" with the movement's unit.
InvoiceItem invoiceItemFromMovement(const WarehouseIO &movement, const CommodityList &commodities);
