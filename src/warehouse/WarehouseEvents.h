#pragma once

#include "core/records/Commodity.h"
#include "core/records/Enums.h"
#include "core/records/User.h"
#include "home/data/LedgerRequest.h"

#include <QString>
#include <memory>
#include <optional>

// What the warehouse pages ask of WarehouseController. Texts come as typed;
// the controller checks and reads them.
//
// `request` in the events of a change: what the change is sent for, made by
// the form at its press (its id is the one the form waits for, and the one
// the ledger takes); its answer's state carries it back. A request that
// names no record is made for the ledger's current record when the change is
// sent.
struct WarehouseEvent {
    virtual ~WarehouseEvent() = default;
};

// Filters `commodities` by the search field's text.
struct WarehouseSearchEvent : WarehouseEvent {
    WarehouseSearchEvent(QString query, CommodityList commodities)
        : query(std::move(query)), commodities(std::move(commodities)) {}
    const QString query;
    const CommodityList commodities;
};

// The opening-stock box of the new-commodity page was ticked or cleared.
struct WarehouseInitialStockToggledEvent : WarehouseEvent {
    WarehouseInitialStockToggledEvent(QString unit, bool ticked) : unit(std::move(unit)), ticked(ticked) {}
    const QString unit;
    const bool ticked;
};

struct WarehouseCommodityCreateEvent : WarehouseEvent {
    WarehouseCommodityCreateEvent(QString name, QString unit, std::optional<QString> image,
                                  std::optional<QString> description, std::optional<QString> buyPriceText,
                                  std::optional<QString> sellPriceText, std::optional<QString> quantityText,
                                  LedgerRequest request = {})
        : name(std::move(name)), unit(std::move(unit)), image(std::move(image)), description(std::move(description)),
          buyPriceText(std::move(buyPriceText)), sellPriceText(std::move(sellPriceText)),
          quantityText(std::move(quantityText)), request(std::move(request)) {}
    const QString name;
    const QString unit;
    const std::optional<QString> image;  // picked file
    const std::optional<QString> description;
    const std::optional<QString> buyPriceText;
    const std::optional<QString> sellPriceText;
    const std::optional<QString> quantityText;  // opening stock
    const LedgerRequest request;
};

struct WarehouseCommodityEditEvent : WarehouseEvent {
    WarehouseCommodityEditEvent(QString name, QString unit, QString description, QString sellPriceText,
                                std::shared_ptr<Commodity> commodity, std::optional<QString> newImage,
                                std::optional<QString> keptImageName, LedgerRequest request = {})
        : name(std::move(name)), unit(std::move(unit)), description(std::move(description)),
          sellPriceText(std::move(sellPriceText)), commodity(std::move(commodity)), newImage(std::move(newImage)),
          keptImageName(std::move(keptImageName)), request(std::move(request)) {}
    const QString name;
    const QString unit;
    const QString description;
    const QString sellPriceText;
    const std::shared_ptr<Commodity> commodity;  // as stored
    const std::optional<QString> newImage;       // picked file
    const std::optional<QString> keptImageName;  // stored image still shown
    const LedgerRequest request;
};

struct WarehouseCommodityDeleteEvent : WarehouseEvent {
    explicit WarehouseCommodityDeleteEvent(QString commodityId, LedgerRequest request = {})
        : commodityId(std::move(commodityId)), request(std::move(request)) {}
    const QString commodityId;
    const LedgerRequest request;
};

// A read of a commodity's movements, under the ledger's rule of reads.
struct WarehouseIOListLoadEvent : WarehouseEvent {
    explicit WarehouseIOListLoadEvent(QString commodityId) : commodityId(std::move(commodityId)) {}
    const QString commodityId;
};

// A manual stock entry (income) or exit (outcome).
struct WarehouseIOAddEvent : WarehouseEvent {
    WarehouseIOAddEvent(QString quantityText, QString priceText, QString description,
                        std::shared_ptr<Commodity> commodity, WarehouseIOType type, LedgerRequest request = {})
        : quantityText(std::move(quantityText)), priceText(std::move(priceText)),
          description(std::move(description)), commodity(std::move(commodity)), type(type),
          request(std::move(request)) {}
    const QString quantityText;
    const QString priceText;
    const QString description;
    const std::shared_ptr<Commodity> commodity;
    const WarehouseIOType type;
    const LedgerRequest request;
};

struct WarehouseIODeleteEvent : WarehouseEvent {
    WarehouseIODeleteEvent(QString commodityId, QString movementId, LedgerRequest request = {})
        : commodityId(std::move(commodityId)), movementId(std::move(movementId)), request(std::move(request)) {}
    const QString commodityId;
    const QString movementId;
    const LedgerRequest request;
};
