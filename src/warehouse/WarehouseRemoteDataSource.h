#pragma once

#include "core/format/TypedNumber.h"
#include "core/records/Commodity.h"
#include "core/records/WarehouseIO.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>
#include <optional>

class ApiClient;

// The requests of commodities and their stock movements. Each raises
// ServerException on failure. Prices are whole Toman.
class WarehouseRemoteDataSource {
public:
    explicit WarehouseRemoteDataSource(std::shared_ptr<ApiClient> client);

    // POST "commodity", multipart: "image", "name", "description", "unit",
    // "amount" (the opening stock in its quantity text form), "sellPrice",
    // "buyPrice"; a missing value goes as an empty text.
    QCoro::Task<std::shared_ptr<Commodity>> createCommodity(std::optional<double> quantity,
                                                            std::optional<qint64> buyPrice,
                                                            std::optional<QString> description,
                                                            std::optional<QString> image, QString name,
                                                            std::optional<qint64> sellPrice, QString unit);
    // GET "warehouse/io" with the query "id"; the server's last movement first.
    QCoro::Task<WarehouseIOList> getCommodityIOs(QString commodityId);
    // POST "warehouse/io", JSON: "amount" (whole or real as typed), "price",
    // "type" ("in" or "out"), "commodity", "description".
    QCoro::Task<std::shared_ptr<WarehouseIO>> addCommodityIO(TypedQuantity quantity, QString commodityId,
                                                             QString description, QString direction, qint64 price);
    // PATCH "commodity" with the query "id", multipart: "image", "name",
    // "description", "unit", "amount" (always empty), "sellPrice".
    QCoro::Task<std::shared_ptr<Commodity>> editCommodity(QString commodityId, QString description,
                                                          std::optional<QString> newImage, QString name,
                                                          std::optional<qint64> sellPrice, QString unit);
    // DELETE "warehouse/io" with the query "id" (the movement) and the JSON
    // body {"commodity": commodity id}.
    QCoro::Task<std::shared_ptr<WarehouseIO>> deleteCommodityIO(QString commodityId, QString movementId);
    // DELETE "commodity" with the query "id".
    QCoro::Task<std::shared_ptr<Commodity>> deleteCommodity(QString commodityId);

private:
    std::shared_ptr<ApiClient> m_client;
};
