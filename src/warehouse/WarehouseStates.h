#pragma once

#include "core/net/Result.h"
#include "core/records/Commodity.h"
#include "core/records/User.h"
#include "core/records/WarehouseIO.h"
#include "home/data/LedgerRequest.h"

#include <QString>
#include <memory>

using CommodityResult = Result<std::shared_ptr<Commodity>>;
using WarehouseIOResult = Result<std::shared_ptr<WarehouseIO>>;
using WarehouseIOListResult = Result<WarehouseIOList>;

// What WarehouseController emits. Every state reaches every listener, also
// one like the state before; the registry's controller is shared, so a page
// sees the states that other pages caused too. The answer to a change (and
// a refusal of its input) carries the change's request: a form is freed only
// by the answer to the id it sent.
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
// The input of the change `request` was refused; nothing was sent.
struct WarehouseRefusedState : WarehouseMessageState {
    WarehouseRefusedState(QString message, LedgerRequest request)
        : WarehouseMessageState(std::move(message)), request(std::move(request)) {}
    const LedgerRequest request;
};
struct WarehouseCommodityCreateInvalidState : WarehouseRefusedState {
    using WarehouseRefusedState::WarehouseRefusedState;
};
struct WarehouseCommodityEditInvalidState : WarehouseRefusedState {
    using WarehouseRefusedState::WarehouseRefusedState;
};
struct WarehouseIOInvalidState : WarehouseRefusedState {
    using WarehouseRefusedState::WarehouseRefusedState;
};

struct WarehouseInitialStockShownState : WarehouseState {
    explicit WarehouseInitialStockShownState(QString unit) : unit(std::move(unit)) {}
    const QString unit;  // as typed when the box was ticked
};
struct WarehouseInitialStockHiddenState : WarehouseState {};

// The edit `request` changed nothing: nothing was sent.
struct WarehouseCommodityUnchangedState : WarehouseState {
    explicit WarehouseCommodityUnchangedState(LedgerRequest request = {}) : request(std::move(request)) {}
    const LedgerRequest request;
};

struct WarehouseCommodityResultState : WarehouseState {
    explicit WarehouseCommodityResultState(CommodityResult result, LedgerRequest request = {})
        : result(std::move(result)), request(std::move(request)) {}
    const CommodityResult result;
    const LedgerRequest request;  // the change's
};
struct WarehouseCommodityCreatedState : WarehouseCommodityResultState {
    using WarehouseCommodityResultState::WarehouseCommodityResultState;
};
struct WarehouseCommodityEditedState : WarehouseCommodityResultState {
    using WarehouseCommodityResultState::WarehouseCommodityResultState;
};
struct WarehouseCommodityDeletedState : WarehouseCommodityResultState {
    WarehouseCommodityDeletedState(QString commodityId, CommodityResult result, LedgerRequest request = {})
        : WarehouseCommodityResultState(std::move(result), std::move(request)), commodityId(std::move(commodityId)) {}
    const QString commodityId;  // the commodity asked to be deleted
};

// The movements of one commodity, newest first: the ledger's own list of
// them once the read was taken (the loaded one without a ledger).
struct WarehouseIOListLoadedState : WarehouseState {
    WarehouseIOListLoadedState(QString commodityId, WarehouseIOListResult result)
        : commodityId(std::move(commodityId)), result(std::move(result)) {}
    const QString commodityId;  // the commodity whose list was asked for
    const WarehouseIOListResult result;
};

struct WarehouseIOResultState : WarehouseState {
    WarehouseIOResultState(QString commodityId, WarehouseIOResult result, LedgerRequest request = {})
        : commodityId(std::move(commodityId)), result(std::move(result)), request(std::move(request)) {}
    const QString commodityId;  // the commodity of the movement
    const WarehouseIOResult result;
    const LedgerRequest request;  // the change's
};
struct WarehouseIOAddedState : WarehouseIOResultState {
    using WarehouseIOResultState::WarehouseIOResultState;
};
struct WarehouseIODeletedState : WarehouseIOResultState {
    using WarehouseIOResultState::WarehouseIOResultState;
};
