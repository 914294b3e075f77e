#pragma once

#include "core/format/TypedNumber.h"
#include "core/net/Result.h"
#include "core/records/Commodity.h"

#include <QString>
#include <optional>

struct WarehouseCommodityCreateEvent;
struct WarehouseCommodityEditEvent;
struct WarehouseIOAddEvent;

// The input checks of the warehouse forms and the warehouse search: pure
// functions, so tables of cases reach them without a window or a server.

namespace warehousetext {
inline QString commodityNameMissing() { return QStringLiteral("نام کالا را وارد کنید"); }
inline QString nameMissing() { return QStringLiteral("نام را وارد کنید"); }
inline QString unitMissing() { return QStringLiteral("واحد را وارد کنید"); }
inline QString priceMissing() { return QStringLiteral("قیمت را وارد کنید"); }
inline QString invalidPrice() { return QStringLiteral("مبلغ معتبر نیست"); }
inline QString quantityMissing() { return QStringLiteral("مقدار را وارد کنید"); }
inline QString invalidQuantity() { return QStringLiteral("مقدار معتبر نیست"); }
}  // namespace warehousetext

// The commodities that match the search text, in their order: the stock in
// its quantity text form contains the text (its digits made Latin), or the
// description or the name contains it as typed. An empty or blank text keeps
// the list as it is.
CommodityList searchCommodities(const QString &query, const CommodityList &commodities);

// A new commodity as it is sent.
struct CommodityCreateInput {
    QString name;  // trimmed
    QString unit;  // as typed
    std::optional<QString> description;  // trimmed
    std::optional<double> quantity;      // opening stock
    std::optional<qint64> buyPrice;
    std::optional<qint64> sellPrice;
};

// Checks the name and the unit (trimmed) and reads the numbers; a number
// text that is given but is no number is refused with its field's message.
Result<CommodityCreateInput> checkCommodityCreate(const WarehouseCommodityCreateEvent &event);

// True when the edit form says what is stored: name, unit and description
// alike after trimming, the same sell price read as a number (an empty
// field is 0), no new image and the stored image still kept.
bool isUnchangedCommodityEdit(const WarehouseCommodityEditEvent &event);

// An edited commodity as it is sent.
struct CommodityEditInput {
    QString name;  // trimmed
    QString unit;  // as typed
    QString description;  // trimmed
    std::optional<qint64> sellPrice;  // none for an empty field
};

// Checks the sell price, the unit and the name (trimmed), in that order.
Result<CommodityEditInput> checkCommodityEdit(const WarehouseCommodityEditEvent &event);

// A stock movement as it is sent.
struct WarehouseIOInput {
    TypedQuantity quantity;
    qint64 price = 0;
    QString description;  // trimmed
};

// Checks the price, then the quantity: each must be given, a number and not 0.
Result<WarehouseIOInput> checkWarehouseIOAdd(const WarehouseIOAddEvent &event);
