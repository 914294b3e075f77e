#pragma once

#include "core/net/Result.h"
#include "core/records/Commodity.h"
#include "core/records/User.h"
#include "core/records/WarehouseIO.h"

#include <QString>
#include <memory>

using CommodityResult = Result<std::shared_ptr<Commodity>>;
using WarehouseIOResult = Result<std::shared_ptr<WarehouseIO>>;
using WarehouseIOListResult = Result<WarehouseIOList>;

// What WarehouseController emits. Every state reaches every listener, also
// one like the state before; the registry's controller is shared, so a page
// sees the states that other pages caused too.
struct WarehouseState {
    virtual ~WarehouseState() = default;
};

struct WarehouseInitialState : WarehouseState {};
// A request is under way (a movement add: already while its input is checked).
struct WarehouseLoadingState : WarehouseState {};

struct WarehouseSearchResultState : WarehouseState {
    explicit WarehouseSearchResultState(CommodityList commodities) : commodities(std::move(commodities)) {}
    const CommodityList commodities;
};

// Messages of the input checks.
struct WarehouseMessageState : WarehouseState {
    explicit WarehouseMessageState(QString message) : message(std::move(message)) {}
    const QString message;
};
struct WarehouseUnitMissingState : WarehouseMessageState {
    using WarehouseMessageState::WarehouseMessageState;
};
struct WarehouseCommodityCreateInvalidState : WarehouseMessageState {
    using WarehouseMessageState::WarehouseMessageState;
};
struct WarehouseCommodityEditInvalidState : WarehouseMessageState {
    using WarehouseMessageState::WarehouseMessageState;
};
struct WarehouseIOInvalidState : WarehouseMessageState {
    using WarehouseMessageState::WarehouseMessageState;
};

struct WarehouseInitialStockShownState : WarehouseState {
    explicit WarehouseInitialStockShownState(QString unit) : unit(std::move(unit)) {}
    const QString unit;  // as typed when the box was ticked
};
struct WarehouseInitialStockHiddenState : WarehouseState {};

struct WarehouseCommodityUnchangedState : WarehouseState {};

struct WarehouseCommodityResultState : WarehouseState {
    explicit WarehouseCommodityResultState(CommodityResult result) : result(std::move(result)) {}
    const CommodityResult result;
};
struct WarehouseCommodityCreatedState : WarehouseCommodityResultState {
    using WarehouseCommodityResultState::WarehouseCommodityResultState;
};
struct WarehouseCommodityEditedState : WarehouseCommodityResultState {
    using WarehouseCommodityResultState::WarehouseCommodityResultState;
};
struct WarehouseCommodityDeletedState : WarehouseCommodityResultState {
    WarehouseCommodityDeletedState(QString commodityId, CommodityResult result, std::shared_ptr<User> madeFor = nullptr)
        : WarehouseCommodityResultState(std::move(result)), commodityId(std::move(commodityId)),
          madeFor(std::move(madeFor)) {}
    const QString commodityId;  // the commodity asked to be deleted
    const std::shared_ptr<User> madeFor;  // the request's
};

// The movements of one commodity, newest first.
struct WarehouseIOListLoadedState : WarehouseState {
    WarehouseIOListLoadedState(QString commodityId, WarehouseIOListResult result)
        : commodityId(std::move(commodityId)), result(std::move(result)) {}
    const QString commodityId;  // the commodity whose list was asked for
    const WarehouseIOListResult result;
};

struct WarehouseIOResultState : WarehouseState {
    WarehouseIOResultState(QString commodityId, WarehouseIOResult result, std::shared_ptr<User> madeFor = nullptr)
        : commodityId(std::move(commodityId)), result(std::move(result)), madeFor(std::move(madeFor)) {}
    const QString commodityId;  // the commodity of the movement
    const WarehouseIOResult result;
    const std::shared_ptr<User> madeFor;  // the request's
};
struct WarehouseIOAddedState : WarehouseIOResultState {
    using WarehouseIOResultState::WarehouseIOResultState;
};
struct WarehouseIODeletedState : WarehouseIOResultState {
    using WarehouseIOResultState::WarehouseIOResultState;
};
