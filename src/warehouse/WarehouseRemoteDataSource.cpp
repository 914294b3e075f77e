/*
 * Builds the HTTP requests for commodities and stock movements and returns the task of
 * remoteCall(), which sends them through the shared client and decodes the answer. Commodities are
 * written as multipart forms, as they can carry an image, and movements as JSON. The methods don't
 * await anything themselves and don't check their input: texts and numbers go out as the caller
 * gives them.
 */
#include "warehouse/WarehouseRemoteDataSource.h"

#include "core/format/QuantityText.h"
#include "core/net/RemoteCall.h"

namespace {

// Keeps "no price" apart from a price of 0: an empty value stays empty, while 0 becomes the text
// "0".
std::optional<QString> priceText(const std::optional<qint64> &price) {
    return price ? std::optional<QString>(QString::number(*price)) : std::nullopt;
}

// Creating, editing and deleting share this path; the HTTP method tells them apart. The movement
// path works the same way for listing, adding and deleting.
const QString commodityPath = QStringLiteral("commodity");
const QString movementPath = QStringLiteral("warehouse/io");
const QString idKey = QStringLiteral("id");

}  // namespace

WarehouseRemoteDataSource::WarehouseRemoteDataSource(std::shared_ptr<ApiClient> client)
    : m_client(std::move(client)) {}

QCoro::Task<std::shared_ptr<Commodity>> WarehouseRemoteDataSource::createCommodity(
    std::optional<double> quantity, std::optional<qint64> buyPrice, std::optional<QString> description,
    std::optional<QString> image, QString name, std::optional<qint64> sellPrice, QString unit) {
    // Form fields are texts, so the numbers are turned into text here. Absent values are handed
    // over as absent rather than as empty texts, which keeps "not given" distinct from "given but
    // empty".
    MultipartForm form;
    form.image(QStringLiteral("image"), image)
        .text(QStringLiteral("name"), name)
        .text(QStringLiteral("description"), description)
        .text(QStringLiteral("unit"), unit)
        .text(QStringLiteral("amount"), quantity ? std::optional<QString>(quantityText(*quantity)) : std::nullopt)
        .text(QStringLiteral("sellPrice"), priceText(sellPrice))
        .text(QStringLiteral("buyPrice"), priceText(buyPrice));
    // The form is moved into the request and must not be used after this.
    return remoteCall(m_client, ApiRequest::post(commodityPath).withForm(std::move(form)),
                      decode::object(&Commodity::fromJson));
}

QCoro::Task<WarehouseIOList> WarehouseRemoteDataSource::getCommodityIOs(QString commodityId) {
    // The id in this query is the commodity's, though the path is that of movements;
    // deleteCommodityIO() puts a movement's id under the same key. The records come back in the
    // reverse of the answer's order: A, B, C is returned as C, B, A.
    return remoteCall(m_client, ApiRequest::get(movementPath).withQuery(idKey, commodityId),
                      decode::reversedRecords<WarehouseIO>(), listCallOptions());
}

QCoro::Task<std::shared_ptr<WarehouseIO>> WarehouseRemoteDataSource::addCommodityIO(TypedQuantity quantity,
                                                                                   QString commodityId,
                                                                                   QString description,
                                                                                   QString direction, qint64 price) {
    // A quantity typed as a whole number goes as a JSON integer.
    const QJsonValue amount = quantity.whole ? QJsonValue(qint64(quantity.value)) : QJsonValue(quantity.value);
    // A quantity typed as 12 is sent as the integer 12, and 2.5 stays a fraction. The cast to an
    // integer drops decimals, so `whole` must be set just for values without any.
    const QJsonObject body{{QStringLiteral("amount"), amount},
                           {QStringLiteral("price"), price},
                           {QStringLiteral("type"), direction},
                           {QStringLiteral("commodity"), commodityId},
                           {QStringLiteral("description"), description}};
    return remoteCall(m_client, ApiRequest::post(movementPath).withJson(body), decode::object(&WarehouseIO::fromJson));
}

QCoro::Task<std::shared_ptr<Commodity>> WarehouseRemoteDataSource::editCommodity(QString commodityId,
                                                                                 QString description,
                                                                                 std::optional<QString> newImage,
                                                                                 QString name,
                                                                                 std::optional<qint64> sellPrice,
                                                                                 QString unit) {
    // Differs from the form for a new commodity: there is no buy price, and the amount is passed
    // as absent, so an edit states no stock figure. The image is the new one, if there is one.
    MultipartForm form;
    form.image(QStringLiteral("image"), newImage)
        .text(QStringLiteral("name"), name)
        .text(QStringLiteral("description"), description)
        .text(QStringLiteral("unit"), unit)
        .text(QStringLiteral("amount"), std::nullopt)
        .text(QStringLiteral("sellPrice"), priceText(sellPrice));
    // The commodity to change is named in the query, not among the form's fields.
    return remoteCall(m_client, ApiRequest::patch(commodityPath).withQuery(idKey, commodityId).withForm(std::move(form)),
                      decode::object(&Commodity::fromJson));
}

QCoro::Task<std::shared_ptr<WarehouseIO>> WarehouseRemoteDataSource::deleteCommodityIO(QString commodityId,
                                                                                      QString movementId) {
    // Needs both ids: the movement's in the query and its commodity's in the JSON body. Both are
    // plain QStrings, so swapped arguments would still compile.
    return remoteCall(m_client,
                      ApiRequest::del(movementPath)
                          .withQuery(idKey, movementId)
                          .withJson(QJsonObject{{QStringLiteral("commodity"), commodityId}}),
                      decode::object(&WarehouseIO::fromJson));
}

QCoro::Task<std::shared_ptr<Commodity>> WarehouseRemoteDataSource::deleteCommodity(QString commodityId) {
    // The answer is decoded as a commodity record, so the caller gets an object back from a delete
    // too.
    return remoteCall(m_client, ApiRequest::del(commodityPath).withQuery(idKey, commodityId),
                      decode::object(&Commodity::fromJson));
}
