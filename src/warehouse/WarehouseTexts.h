#pragma once

#include "core/records/Commodity.h"
#include "core/records/WarehouseIO.h"

#include <QColor>
#include <QString>

// Texts and colours of the warehouse lists and sheets, built from the
// records alone.

// The trailing lines of a commodity's row: its stock and a status word.
struct CommodityStockLine {
    QString stockText;  // "۰ کیلو", " ۱,۵۰۰ کیلو"
    QString statusWord;  // "فاقد موجودی", "موجودی" or "کسری"
    QColor statusColor;
};
CommodityStockLine commodityStockLine(const Commodity &commodity);

// The status of the commodity page's stock card: "موجودی دارید" (green) for
// a stock of 0 or more, "کسری دارید" (red) below 0.
struct CommodityStockStatus {
    QString word;
    QColor color;
};
CommodityStockStatus commodityStockStatus(const Commodity &commodity);

// A movement belongs to an invoice when it names a party.
bool hasParty(const WarehouseIO &movement);

// Caption of a movement's row: "فروش به ", "خروج ", "خرید از " or "ورود ".
QString warehouseIOTitle(const WarehouseIO &movement);
// What follows the caption of a movement without a party: "به انبار" for an
// entry, "از انبار" for an exit.
QString warehouseIOPlace(const WarehouseIO &movement);
// The party line of the detail sheet: "فروش به <party> (<book>)", ..., or
// "خروج کالا" / "ورود کالا".
QString warehouseIOPartyLine(const WarehouseIO &movement);
// The kind in the detail sheet's title: "فروش", "خروج", "خرید" or "ورود".
QString warehouseIOKind(const WarehouseIO &movement);

// A movement's quantity and unit as its tile and detail sheet show them,
// with the minus of a negative quantity: "۲.۵ کیلو", "-۲ عدد".
QString warehouseIOQuantityText(const WarehouseIO &movement);

// Direction colours: green for an entry, red for an exit.
QColor warehouseIOColor(WarehouseIOType type);

// The movements sorted by date, newest first (equal dates keep their order).
void sortNewestFirst(WarehouseIOList &movements);

// The subject of the commodity delete question.
QString commodityDeleteQuestion(const QString &name);

// The warehouse's stock value when it is beyond what the program counts.
QString stockValueOutOfRangeText();
