#pragma once

#include "core/Controller.h"
#include "warehouse/WarehouseEvents.h"
#include "warehouse/WarehouseStates.h"

#include <QCoro/QCoroTask>
#include <memory>

class LedgerController;
class WarehouseRepository;

// The controller of the warehouse screens: it checks the input of the
// commodity forms and of the stock in/out sheet (WarehouseInput.h), sends
// them through WarehouseRepository, and searches a list of commodities. It
// keeps no data: the commodities live in the user's WareHouse record, which
// the ledger (LedgerController, from the service registry) keeps. Each
// change is begun with the ledger and its answer handed to it, success or
// failure, also after the form that asked has closed; a commodity's
// movements are read under the ledger's rule of reads, and their state
// hands back the ledger's own list.
//
// The registry holds one instance, shared by the warehouse tab, the
// commodity page and its sheets and the commodity forms; every page sees
// every state. Other screens (an invoice's commodity picker) may make one
// of their own. Handlers that call the server emit WarehouseLoadingState
// first; any other state ends the busy time.
class WarehouseController : public Controller<WarehouseEvent, WarehouseState> {
public:
    // Takes the registry's repository.
    WarehouseController();
    explicit WarehouseController(std::shared_ptr<WarehouseRepository> repository);

private:
    void onInitialStockToggled(std::shared_ptr<const WarehouseInitialStockToggledEvent> event);
    void onSearch(std::shared_ptr<const WarehouseSearchEvent> event);
    QCoro::Task<> onCommodityDelete(std::shared_ptr<const WarehouseCommodityDeleteEvent> event);
    QCoro::Task<> onIODelete(std::shared_ptr<const WarehouseIODeleteEvent> event);
    QCoro::Task<> onCommodityEdit(std::shared_ptr<const WarehouseCommodityEditEvent> event);
    QCoro::Task<> onIOAdd(std::shared_ptr<const WarehouseIOAddEvent> event);
    QCoro::Task<> onIOListLoad(std::shared_ptr<const WarehouseIOListLoadEvent> event);
    QCoro::Task<> onCommodityCreate(std::shared_ptr<const WarehouseCommodityCreateEvent> event);

    // The change `asked` begun with the ledger (its id kept); one that
    // names no record is made for the ledger's current one.
    LedgerRequest beginChange(const LedgerRequest &asked);

    // Null where the registry has none (tests of the controller alone).
    std::shared_ptr<LedgerController> m_ledger;
    std::shared_ptr<WarehouseRepository> m_repository;
};
