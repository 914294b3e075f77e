#pragma once

#include "core/format/TypedNumber.h"
#include "warehouse/WarehouseStates.h"

#include <QCoro/QCoroTask>
#include <memory>
#include <optional>

class WarehouseRemoteDataSource;

// Commodities and stock movements on the server. Never raises: a failure
// carries the server's message, or the operation's default text.
class WarehouseRepository {
public:
    explicit WarehouseRepository(std::shared_ptr<WarehouseRemoteDataSource> dataSource);

    // On success with a picked image, the image is also copied into the local
    // image store under the id the server gave it.
    QCoro::Task<CommodityResult> createCommodity(std::optional<double> quantity, std::optional<qint64> buyPrice,
                                                 std::optional<QString> description, std::optional<QString> image,
                                                 QString name, std::optional<qint64> sellPrice, QString unit);
    // The movements in the reverse of the server's order.
    QCoro::Task<WarehouseIOListResult> getCommodityIOs(QString commodityId);
    QCoro::Task<WarehouseIOResult> addCommodityIO(TypedQuantity quantity, QString commodityId, QString description,
                                                  QString direction, qint64 price);
    QCoro::Task<CommodityResult> editCommodity(QString commodityId, QString description,
                                               std::optional<QString> newImage, QString name,
                                               std::optional<qint64> sellPrice, QString unit);
    QCoro::Task<WarehouseIOResult> deleteCommodityIO(QString commodityId, QString movementId);
    QCoro::Task<CommodityResult> deleteCommodity(QString commodityId);

    static QString duplicateNameMessage() {
        return QStringLiteral("کالایی با این نام قبلا ثبت شده، نام دیگری انتخاب کنید");
    }

private:
    std::shared_ptr<WarehouseRemoteDataSource> m_dataSource;
};
