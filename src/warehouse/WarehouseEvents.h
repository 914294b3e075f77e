#pragma once

#include "core/records/Commodity.h"
#include "core/records/Enums.h"
#include "core/records/User.h"

#include <QString>
#include <memory>
#include <optional>

// What the warehouse pages ask of WarehouseController. Texts come as typed;
// the controller checks and reads them.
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
                                  std::optional<QString> sellPriceText, std::optional<QString> quantityText)
        : name(std::move(name)), unit(std::move(unit)), image(std::move(image)), description(std::move(description)),
          buyPriceText(std::move(buyPriceText)), sellPriceText(std::move(sellPriceText)),
          quantityText(std::move(quantityText)) {}
    const QString name;
    const QString unit;
    const std::optional<QString> image;  // picked file
    const std::optional<QString> description;
    const std::optional<QString> buyPriceText;
    const std::optional<QString> sellPriceText;
    const std::optional<QString> quantityText;  // opening stock
};

struct WarehouseCommodityEditEvent : WarehouseEvent {
    WarehouseCommodityEditEvent(QString name, QString unit, QString description, QString sellPriceText,
                                std::shared_ptr<Commodity> commodity, std::optional<QString> newImage,
                                std::optional<QString> keptImageName)
        : name(std::move(name)), unit(std::move(unit)), description(std::move(description)),
          sellPriceText(std::move(sellPriceText)), commodity(std::move(commodity)), newImage(std::move(newImage)),
          keptImageName(std::move(keptImageName)) {}
    const QString name;
    const QString unit;
    const QString description;
    const QString sellPriceText;
    const std::shared_ptr<Commodity> commodity;  // as stored
    const std::optional<QString> newImage;       // picked file
    const std::optional<QString> keptImageName;  // stored image still shown
};

// `madeFor` in the events below: the user record current when the request
// was sent; its answer carries it back, to be passed on to the ledger.
struct WarehouseCommodityDeleteEvent : WarehouseEvent {
    explicit WarehouseCommodityDeleteEvent(QString commodityId, std::shared_ptr<User> madeFor = nullptr)
        : commodityId(std::move(commodityId)), madeFor(std::move(madeFor)) {}
    const QString commodityId;
    const std::shared_ptr<User> madeFor;
};

struct WarehouseIOListLoadEvent : WarehouseEvent {
    explicit WarehouseIOListLoadEvent(QString commodityId) : commodityId(std::move(commodityId)) {}
    const QString commodityId;
};

// A manual stock entry (income) or exit (outcome).
struct WarehouseIOAddEvent : WarehouseEvent {
    WarehouseIOAddEvent(QString quantityText, QString priceText, QString description,
                        std::shared_ptr<Commodity> commodity, WarehouseIOType type,
                        std::shared_ptr<User> madeFor = nullptr)
        : quantityText(std::move(quantityText)), priceText(std::move(priceText)),
          description(std::move(description)), commodity(std::move(commodity)), type(type),
          madeFor(std::move(madeFor)) {}
    const QString quantityText;
    const QString priceText;
    const QString description;
    const std::shared_ptr<Commodity> commodity;
    const WarehouseIOType type;
    const std::shared_ptr<User> madeFor;
};

struct WarehouseIODeleteEvent : WarehouseEvent {
    WarehouseIODeleteEvent(QString commodityId, QString movementId, std::shared_ptr<User> madeFor = nullptr)
        : commodityId(std::move(commodityId)), movementId(std::move(movementId)), madeFor(std::move(madeFor)) {}
    const QString commodityId;
    const QString movementId;
    const std::shared_ptr<User> madeFor;
};
