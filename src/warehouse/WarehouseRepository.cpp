/*
 * Wraps the data source's requests in repositoryCall, so a caller gets a Result to inspect in
 * place of a ServerException. The methods are not coroutines themselves: each copies its arguments
 * into a lambda and returns the task that repositoryCall makes of it. Creating a commodity is the
 * one operation with a second step, run after the server has answered.
 */
#include "warehouse/WarehouseRepository.h"

#include "core/net/RepositoryCall.h"
#include "core/storage/ImageStore.h"
#include "warehouse/WarehouseRemoteDataSource.h"

WarehouseRepository::WarehouseRepository(std::shared_ptr<WarehouseRemoteDataSource> dataSource)
    : m_dataSource(std::move(dataSource)) {}

QCoro::Task<CommodityResult> WarehouseRepository::createCommodity(std::optional<double> quantity,
                                                                  std::optional<qint64> buyPrice,
                                                                  std::optional<QString> description,
                                                                  std::optional<QString> image, QString name,
                                                                  std::optional<qint64> sellPrice, QString unit) {
    // The local copy lets [=] capture the pointer itself; naming m_dataSource inside the lambda
    // would capture this, which dangles if the repository is destroyed during the request.
    auto source = m_dataSource;
    // The lambda is a coroutine whose captures live in the lambda object, not in the coroutine
    // frame, so that object has to outlive the task.
    return repositoryCall(
        [=]() -> QCoro::Task<std::shared_ptr<Commodity>> {
            std::shared_ptr<Commodity> commodity =
                co_await source->createCommodity(quantity, buyPrice, description, image, name, sellPrice, unit);
            // A failed copy changes nothing: the image is on the server.
            if (image && commodity->imageId)
                saveImageToLocalStore(*image, *commodity->imageId);
            co_return commodity;
        },
        duplicateNameMessage());
}

QCoro::Task<WarehouseIOListResult> WarehouseRepository::getCommodityIOs(QString commodityId) {
    auto source = m_dataSource;
    return repositoryCall([source, commodityId] { return source->getCommodityIOs(commodityId); });
}

QCoro::Task<WarehouseIOResult> WarehouseRepository::addCommodityIO(TypedQuantity quantity, QString commodityId,
                                                                   QString description, QString direction,
                                                                   qint64 price) {
    auto source = m_dataSource;
    return repositoryCall([=] { return source->addCommodityIO(quantity, commodityId, description, direction, price); });
}

QCoro::Task<CommodityResult> WarehouseRepository::editCommodity(QString commodityId, QString description,
                                                                std::optional<QString> newImage, QString name,
                                                                std::optional<qint64> sellPrice, QString unit) {
    auto source = m_dataSource;
    return repositoryCall(
        [=] { return source->editCommodity(commodityId, description, newImage, name, sellPrice, unit); });
}

QCoro::Task<WarehouseIOResult> WarehouseRepository::deleteCommodityIO(QString commodityId, QString movementId) {
    auto source = m_dataSource;
    // Both ids are QString, so a swap would still compile: the commodity goes first, then the
    // movement to delete.
    return repositoryCall([=] { return source->deleteCommodityIO(commodityId, movementId); });
}

QCoro::Task<CommodityResult> WarehouseRepository::deleteCommodity(QString commodityId) {
    auto source = m_dataSource;
    return repositoryCall([=] { return source->deleteCommodity(commodityId); });
}
