/*
 * Turns warehouse events into repository calls, ledger changes and states. A change runs in a
 * fixed order: typed input is checked, the change is begun with the ledger, the repository call is
 * awaited, the outcome is emitted to the pages, and the same outcome then goes to the ledger under
 * the request's id. The movement list goes through the ledger's read instead, while search and the
 * opening-stock box answer at once without either. The ledger may be null; the repository calls
 * then still run and emit their states.
 */
#include "warehouse/WarehouseController.h"

#include "core/ServiceRegistry.h"
#include "core/records/FindById.h"
#include "home/data/LedgerController.h"
#include "warehouse/WarehouseInput.h"
#include "warehouse/WarehouseRepository.h"
#include "warehouse/WarehouseTexts.h"

namespace {

// The warehouse a change's answer acts on: the one of the record it was sent
// for.
std::shared_ptr<WareHouse> warehouseOf(const LedgerRequest &request) {
    // A request may name no record; the answer then carries a null warehouse.
    return request.user ? request.user->wareHouse : nullptr;
}

}  // namespace

// Delegates, so that the ledger lookup and the handler registration stand in one constructor only.
WarehouseController::WarehouseController() : WarehouseController(serviceRegistry().get<WarehouseRepository>()) {}

WarehouseController::WarehouseController(std::shared_ptr<WarehouseRepository> repository)
    : Controller(std::make_shared<WarehouseInitialState>()), m_repository(std::move(repository)) {
    // Asked first, so that m_ledger simply stays null where no ledger is registered; the handlers
    // test it before use.
    if (serviceRegistry().has<LedgerController>())
        m_ledger = serviceRegistry().get<LedgerController>();
    // The event type is taken from the handler's own parameter, so a new event needs its handler
    // named in this list too.
    on(&WarehouseController::onInitialStockToggled);
    on(&WarehouseController::onSearch);
    on(&WarehouseController::onCommodityDelete);
    on(&WarehouseController::onIODelete);
    on(&WarehouseController::onCommodityEdit);
    on(&WarehouseController::onIOAdd);
    on(&WarehouseController::onIOListLoad);
    on(&WarehouseController::onCommodityCreate);
}

LedgerRequest WarehouseController::beginChange(const LedgerRequest &asked) {
    // Without a ledger nothing is begun, and the request goes on into the states as the form made
    // it.
    if (!m_ledger)
        return asked;
    LedgerRequest request = asked;
    // recordRequest() brings an id of its own, but the form waits for the one it sent. If the form
    // sent A and the ledger's request came with B, the id is set back to A, so the answer still
    // matches.
    if (!request.user) {
        request = m_ledger->recordRequest();
        request.id = asked.id;
    }
    // Handlers go on with the request returned here, not with the event's: it is the one that
    // names the record the answer is applied to.
    return m_ledger->beginChange(std::move(request));
}

void WarehouseController::onInitialStockToggled(std::shared_ptr<const WarehouseInitialStockToggledEvent> event) {
    // The unit is tested before the tick, so a blank one such as "  " is reported when the box is
    // cleared as well as when it is ticked.
    if (event->unit.trimmed().isEmpty())
        emitNew<WarehouseUnitMissingState>(warehousetext::unitMissing());
    else if (event->ticked)
        emitNew<WarehouseInitialStockShownState>(event->unit);
    else
        emitNew<WarehouseInitialStockHiddenState>();
}

void WarehouseController::onSearch(std::shared_ptr<const WarehouseSearchEvent> event) {
    // Works on the list the event brings, so it needs no loading state and no ledger.
    emitNew<WarehouseSearchResultState>(searchCommodities(event->query, event->commodities));
}

QCoro::Task<> WarehouseController::onCommodityCreate(std::shared_ptr<const WarehouseCommodityCreateEvent> event) {
    // Checked before anything is announced: invalid input emits no loading state and begins no
    // change that would need an answer.
    Result<CommodityCreateInput> checked = checkCommodityCreate(*event);
    if (checked.isFailure()) {
        emitNew<WarehouseCommodityCreateInvalidState>(checked.error(), event->request);
        co_return;
    }
    // Refers into `checked`, which lives in the coroutine's frame and so stays valid across the
    // co_await below.
    const CommodityCreateInput &input = checked.value();
    emitNew<WarehouseLoadingState>();
    const LedgerRequest request = beginChange(event->request);
    // A copy of the pointer keeps the ledger alive while the call is awaited, so the change begun
    // above can still be answered.
    const auto ledger = m_ledger;
    CommodityResult result = co_await m_repository->createCommodity(
        input.quantity, input.buyPrice, input.description, event->image, input.name, input.sellPrice, input.unit);
    // The page hears the outcome first; the ledger takes the answer at once
    // after, whether or not the form is still open.
    const LedgerController::EventPtr answered = ledger ? ledgerAnswer<LedgerCommodityAddedEvent>(
            request.id, result.isSuccess() ? result.value() : nullptr, warehouseOf(request)) : nullptr;
    // Moves `result` away, which is why the ledger's answer is built before this line although it
    // is sent after it. A failed result reaches the ledger as a null record.
    emitNew<WarehouseCommodityCreatedState>(std::move(result), request);
    if (answered)
        ledger->answer(answered);
}

QCoro::Task<> WarehouseController::onCommodityEdit(std::shared_ptr<const WarehouseCommodityEditEvent> event) {
    if (!event->commodity)
        co_return;
    // Comes before the check, so an untouched form is answered without validation, server call or
    // ledger change.
    if (isUnchangedCommodityEdit(*event)) {
        emitNew<WarehouseCommodityUnchangedState>(event->request);
        co_return;
    }
    Result<CommodityEditInput> checked = checkCommodityEdit(*event);
    if (checked.isFailure()) {
        emitNew<WarehouseCommodityEditInvalidState>(checked.error(), event->request);
        co_return;
    }
    const CommodityEditInput &input = checked.value();
    emitNew<WarehouseLoadingState>();
    const LedgerRequest request = beginChange(event->request);
    const auto ledger = m_ledger;
    CommodityResult result = co_await m_repository->editCommodity(event->commodity->id, input.description,
                                                                  event->newImage, input.name, input.sellPrice,
                                                                  input.unit);
    // The page hears the outcome first; the ledger takes the answer at once
    // after, whether or not the form is still open.
    const LedgerController::EventPtr answered = ledger ? ledgerAnswer<LedgerCommodityEditedEvent>(
            request.id, result.isSuccess() ? result.value() : nullptr, warehouseOf(request)) : nullptr;
    emitNew<WarehouseCommodityEditedState>(std::move(result), request);
    if (answered)
        ledger->answer(answered);
}

QCoro::Task<> WarehouseController::onCommodityDelete(std::shared_ptr<const WarehouseCommodityDeleteEvent> event) {
    emitNew<WarehouseLoadingState>();
    const LedgerRequest request = beginChange(event->request);
    const auto ledger = m_ledger;
    // There is no input to check here; the id goes to the server as the event gave it.
    CommodityResult result = co_await m_repository->deleteCommodity(event->commodityId);
    // The page hears the outcome first; the ledger takes the answer at once
    // after, whether or not the form is still open.
    const LedgerController::EventPtr answered = ledger ? ledgerAnswer<LedgerCommodityDeletedEvent>(
            request.id, result.isSuccess() ? result.value() : nullptr, warehouseOf(request)) : nullptr;
    // The id travels beside the result, since a failed result holds no commodity to read it from.
    emitNew<WarehouseCommodityDeletedState>(event->commodityId, std::move(result), request);
    if (answered)
        ledger->answer(answered);
}

QCoro::Task<> WarehouseController::onIOListLoad(std::shared_ptr<const WarehouseIOListLoadEvent> event) {
    emitNew<WarehouseLoadingState>();
    // These locals are captured by reference in the read below; they stay valid because this
    // coroutine's frame waits for that read to end.
    const QString commodityId = event->commodityId;
    const auto repository = m_repository;
    const auto ledger = m_ledger;
    // Starts as a failure, so a read that ended without filling it could not pass for a loaded
    // list.
    WarehouseIOListResult result = WarehouseIOListResult::failure(QString());
    // With no ledger to keep the list, the loaded copy itself is sorted and handed out.
    if (!ledger) {
        result = co_await repository->getCommodityIOs(commodityId);
        if (result.isSuccess())
            sortNewestFirst(result.value());
        emitNew<WarehouseIOListLoadedState>(commodityId, std::move(result));
        co_return;
    }
    // The reader returns the event the ledger should take, or null when loading failed. It also
    // writes `result`, so the error is still there for the state emitted at the end.
    const bool taken = co_await ledger->read([&]() -> QCoro::Task<LedgerController::EventPtr> {
        // Read for the record current when it is sent.
        const auto user = ledger->user();
        result = co_await repository->getCommodityIOs(commodityId);
        if (result.isFailure())
            co_return LedgerController::EventPtr();
        // A copy of the list is sorted and moved into the event, which leaves `result` whole.
        WarehouseIOList movements = result.value();
        sortNewestFirst(movements);
        co_return std::make_shared<const LedgerCommodityMovementsLoadedEvent>(user, commodityId,
                                                                              std::move(movements));
    });
    // The record is asked for again here, because the ledger's current one may have changed while
    // the read was awaited. If the user, warehouse, commodity or its movements are missing, the
    // state is a success with an empty list, not a failure.
    if (taken) {
        // The ledger's own list, never the loaded copy.
        const auto &user = ledger->user();
        const auto commodity = user && user->wareHouse ? findById(user->wareHouse->commodities, commodityId) : nullptr;
        result = WarehouseIOListResult::success(commodity && commodity->movements ? *commodity->movements
                                                                                  : WarehouseIOList());
    }
    emitNew<WarehouseIOListLoadedState>(commodityId, std::move(result));
}

QCoro::Task<> WarehouseController::onIOAdd(std::shared_ptr<const WarehouseIOAddEvent> event) {
    if (!event->commodity)
        co_return;
    // The sheet shows its spinner already while the input is checked.
    emitNew<WarehouseLoadingState>();
    // The loading state is already out, unlike in create and edit, so a failed check must emit a
    // state to end the busy time.
    Result<WarehouseIOInput> checked = checkWarehouseIOAdd(*event);
    if (checked.isFailure()) {
        emitNew<WarehouseIOInvalidState>(checked.error(), event->request);
        co_return;
    }
    const WarehouseIOInput &input = checked.value();
    // Only income maps to "in"; any other type is sent as "out".
    const QString direction =
        event->type == WarehouseIOType::income ? QStringLiteral("in") : QStringLiteral("out");
    const LedgerRequest request = beginChange(event->request);
    const auto ledger = m_ledger;
    // The answer built from this result gets the whole user record, where the other changes pass
    // only its warehouse.
    WarehouseIOResult result = co_await m_repository->addCommodityIO(input.quantity, event->commodity->id,
                                                                     input.description, direction, input.price);
    // The page hears the outcome first; the ledger takes the answer at once
    // after, whether or not the form is still open.
    const LedgerController::EventPtr answered = ledger ? ledgerAnswer<LedgerWarehouseIOAddedEvent>(
            request.id, result.isSuccess() ? result.value() : nullptr, request.user) : nullptr;
    emitNew<WarehouseIOAddedState>(event->commodity->id, std::move(result), request);
    if (answered)
        ledger->answer(answered);
}

QCoro::Task<> WarehouseController::onIODelete(std::shared_ptr<const WarehouseIODeleteEvent> event) {
    emitNew<WarehouseLoadingState>();
    const LedgerRequest request = beginChange(event->request);
    const auto ledger = m_ledger;
    WarehouseIOResult result = co_await m_repository->deleteCommodityIO(event->commodityId, event->movementId);
    // The page hears the outcome first; the ledger takes the answer at once
    // after, whether or not the form is still open.
    const LedgerController::EventPtr answered = ledger ? ledgerAnswer<LedgerWarehouseIODeletedEvent>(
            request.id, result.isSuccess() ? result.value() : nullptr, warehouseOf(request)) : nullptr;
    // As with a deleted commodity, the id is passed separately so that a failure can still be
    // matched to its commodity.
    emitNew<WarehouseIODeletedState>(event->commodityId, std::move(result), request);
    if (answered)
        ledger->answer(answered);
}
