#include "warehouse/WarehouseController.h"

#include "core/ServiceRegistry.h"
#include "warehouse/WarehouseInput.h"
#include "warehouse/WarehouseRepository.h"

WarehouseController::WarehouseController() : WarehouseController(serviceRegistry().get<WarehouseRepository>()) {}

WarehouseController::WarehouseController(std::shared_ptr<WarehouseRepository> repository)
    : Controller(std::make_shared<WarehouseInitialState>()), m_repository(std::move(repository)) {
    on(&WarehouseController::onInitialStockToggled);
    on(&WarehouseController::onSearch);
    on(&WarehouseController::onCommodityDelete);
    on(&WarehouseController::onIODelete);
    on(&WarehouseController::onCommodityEdit);
    on(&WarehouseController::onIOAdd);
    on(&WarehouseController::onIOListLoad);
    on(&WarehouseController::onCommodityCreate);
}

void WarehouseController::onInitialStockToggled(std::shared_ptr<const WarehouseInitialStockToggledEvent> event) {
    if (event->unit.trimmed().isEmpty())
        emitNew<WarehouseUnitMissingState>(warehousetext::unitMissing());
    else if (event->ticked)
        emitNew<WarehouseInitialStockShownState>(event->unit);
    else
        emitNew<WarehouseInitialStockHiddenState>();
}

void WarehouseController::onSearch(std::shared_ptr<const WarehouseSearchEvent> event) {
    emitNew<WarehouseSearchResultState>(searchCommodities(event->query, event->commodities));
}

QCoro::Task<> WarehouseController::onCommodityCreate(std::shared_ptr<const WarehouseCommodityCreateEvent> event) {
    Result<CommodityCreateInput> checked = checkCommodityCreate(*event);
    if (checked.isFailure()) {
        emitNew<WarehouseCommodityCreateInvalidState>(checked.error());
        co_return;
    }
    const CommodityCreateInput &input = checked.value();
    emitNew<WarehouseLoadingState>();
    CommodityResult result = co_await m_repository->createCommodity(
        input.quantity, input.buyPrice, input.description, event->image, input.name, input.sellPrice, input.unit);
    emitNew<WarehouseCommodityCreatedState>(std::move(result));
}

QCoro::Task<> WarehouseController::onCommodityEdit(std::shared_ptr<const WarehouseCommodityEditEvent> event) {
    if (!event->commodity)
        co_return;
    if (isUnchangedCommodityEdit(*event)) {
        emitNew<WarehouseCommodityUnchangedState>();
        co_return;
    }
    Result<CommodityEditInput> checked = checkCommodityEdit(*event);
    if (checked.isFailure()) {
        emitNew<WarehouseCommodityEditInvalidState>(checked.error());
        co_return;
    }
    const CommodityEditInput &input = checked.value();
    emitNew<WarehouseLoadingState>();
    CommodityResult result = co_await m_repository->editCommodity(event->commodity->id, input.description,
                                                                  event->newImage, input.name, input.sellPrice,
                                                                  input.unit);
    emitNew<WarehouseCommodityEditedState>(std::move(result));
}

QCoro::Task<> WarehouseController::onCommodityDelete(std::shared_ptr<const WarehouseCommodityDeleteEvent> event) {
    emitNew<WarehouseLoadingState>();
    CommodityResult result = co_await m_repository->deleteCommodity(event->commodityId);
    emitNew<WarehouseCommodityDeletedState>(event->commodityId, std::move(result), event->madeFor);
}

QCoro::Task<> WarehouseController::onIOListLoad(std::shared_ptr<const WarehouseIOListLoadEvent> event) {
    emitNew<WarehouseLoadingState>();
    WarehouseIOListResult result = co_await m_repository->getCommodityIOs(event->commodityId);
    emitNew<WarehouseIOListLoadedState>(event->commodityId, std::move(result));
}

QCoro::Task<> WarehouseController::onIOAdd(std::shared_ptr<const WarehouseIOAddEvent> event) {
    if (!event->commodity)
        co_return;
    // The sheet shows its spinner already while the input is checked.
    emitNew<WarehouseLoadingState>();
    Result<WarehouseIOInput> checked = checkWarehouseIOAdd(*event);
    if (checked.isFailure()) {
        emitNew<WarehouseIOInvalidState>(checked.error());
        co_return;
    }
    const WarehouseIOInput &input = checked.value();
    const QString direction =
        event->type == WarehouseIOType::income ? QStringLiteral("in") : QStringLiteral("out");
    WarehouseIOResult result = co_await m_repository->addCommodityIO(input.quantity, event->commodity->id,
                                                                     input.description, direction, input.price);
    emitNew<WarehouseIOAddedState>(event->commodity->id, std::move(result), event->madeFor);
}

QCoro::Task<> WarehouseController::onIODelete(std::shared_ptr<const WarehouseIODeleteEvent> event) {
    emitNew<WarehouseLoadingState>();
    WarehouseIOResult result = co_await m_repository->deleteCommodityIO(event->commodityId, event->movementId);
    emitNew<WarehouseIODeletedState>(event->commodityId, std::move(result), event->madeFor);
}
