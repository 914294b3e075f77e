/*
 * Keeps the user's commodities and their manual stock movements in the server's state and answers
 * the routes for both. Each handler checks its input before it changes anything, then edits the
 * record it found in place or appends a new one. The stock is a running number on the commodity:
 * creation sets it, and addMovement and deleteMovement move it, so a movement and its effect on
 * the stock have to change together. Invoice lines are only listed here; they belong to the
 * transactions.
 */
#include "DevServer.h"

#include "core/records/StockArithmetic.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

// Commodities ("commodity": POST and PATCH as multipart forms, DELETE) and
// their stock movements ("warehouse/io": GET, POST JSON, DELETE with a JSON
// body). A movement changes its commodity's stock the way the program's
// ledger does: an entry adds to the stock and sets the buy price, an exit
// takes from it and sets the sell price, and a deletion gives the quantity
// back; the stock is rounded by the program's own rule (roundStock).
// Commodity images are stored for the "commodity/" image route.

namespace {

const QString idKey = QStringLiteral("id");
const QString amountKey = QStringLiteral("amount");
const QString commodityFolder = QStringLiteral("commodity");

// A refusal without a message: the program shows its own text.
DevResponse refused(int status) {
    return DevResponse::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("refused")}}, status);
}

DevResponse notFound() {
    return DevResponse::message(404, QStringLiteral("کالا پیدا نشد"));
}

// The comparison is exact and respects case, and both callers pass a trimmed name. exceptId lets a
// commodity keep its own name during an edit; a new one passes an empty id.
bool nameTaken(DevState &state, const QString &userId, const QString &name, const QString &exceptId) {
    for (const QJsonObject &commodity : state.owned(state.commodities, userId))
        if (commodity.value(QLatin1String("name")).toString() == name && commodity.value(idKey).toString() != exceptId)
            return true;
    return false;
}

// A whole price from a form field: none for an empty field, false in `ok`
// for a text that is not a whole number.
std::optional<qint64> formPrice(const DevRequest &request, const QString &name, bool &ok) {
    // Callers must look at `ok` first, since an empty field and a bad text both give no value: ""
    // leaves `ok` true, "12.5" sets it to false, and " 1500 " is read as 1500.
    const QString text = request.field(name).trimmed();
    ok = true;
    if (text.isEmpty())
        return std::nullopt;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The picked image of a form, stored under a new id: sets "imageId" and
// "imageType" on the record. Returns false when the form carries none.
bool storeFormImage(DevState &state, const DevRequest &request, QJsonObject &record) {
    // The first "image" part with both a file name and data is taken, and the rest are ignored. An
    // empty file counts as no image, so an edit with one keeps the old picture.
    for (const MultipartPart &part : request.multipart()) {
        if (part.name != QLatin1String("image") || part.fileName.isEmpty() || part.data.isEmpty())
            continue;
        const QString imageId = state.newId();
        const QString imageType = QStringLiteral(".jpg");
        // The image is stored under id and type joined together, so removeStoredImage needs both
        // fields from the record to find it again.
        state.putImage(commodityFolder, imageId + imageType, part.data);
        record.insert(QStringLiteral("imageId"), imageId);
        record.insert(QStringLiteral("imageType"), imageType);
        return true;
    }
    return false;
}

// Needs the record as it was when the image was stored. A record without an "imageId" is passed
// over.
void removeStoredImage(DevState &state, const QJsonObject &record) {
    const QString imageId = record.value(QLatin1String("imageId")).toString();
    if (!imageId.isEmpty())
        state.removeImage(commodityFolder, imageId + record.value(QLatin1String("imageType")).toString());
}

DevResponse createCommodity(DevServer &server, const DevRequest &request, DevUser &user) {
    DevState &state = server.state();
    const QString name = request.field(QStringLiteral("name")).trimmed();
    const QString unit = request.field(QStringLiteral("unit"));
    if (name.isEmpty() || unit.trimmed().isEmpty())
        return DevResponse::message(400, QStringLiteral("نام و واحد کالا را وارد کنید"));
    // The name is checked against this user's commodities only; two users may have the same one.
    if (nameTaken(state, user.id, name, {}))
        return refused(409);
    bool sellOk = false;
    bool buyOk = false;
    const auto sellPrice = formPrice(request, QStringLiteral("sellPrice"), sellOk);
    const auto buyPrice = formPrice(request, QStringLiteral("buyPrice"), buyOk);
    const QString amountText = request.field(amountKey).trimmed();
    bool amountOk = true;
    const double amount = amountText.isEmpty() ? 0.0 : amountText.toDouble(&amountOk);
    if (!sellOk || !buyOk || !amountOk || !std::isfinite(amount))
        return DevResponse::message(400, QStringLiteral("عدد نامعتبر است"));

    QJsonObject commodity{{idKey, state.newId()},
                          {QStringLiteral("user"), user.id},
                          {QStringLiteral("name"), name},
                          {QStringLiteral("unit"), unit},
                          {QStringLiteral("description"), request.field(QStringLiteral("description")).trimmed()},
                          {amountKey, roundStock(amount)},
                          {QStringLiteral("sellPrice"), sellPrice.value_or(0)}};
    // An empty sell price is stored as 0, but an empty buy price leaves the key out, so an unknown
    // buy price stays apart from a price of 0.
    if (buyPrice)
        commodity.insert(QStringLiteral("buyPrice"), *buyPrice);
    // Comes after all the checks, so a refused form leaves no stored image behind, and before the
    // append, which copies the record with its image fields.
    storeFormImage(state, request, commodity);
    state.commodities.append(commodity);
    return DevResponse::json(DevState::publicJson(commodity));
}

DevResponse editCommodity(DevServer &server, const DevRequest &request, DevUser &user) {
    DevState &state = server.state();
    const QString id = request.query.queryItemValue(idKey);
    // This points at the stored commodity. Each refusal below must therefore come before the first
    // insert, or a bad form would leave it half changed.
    QJsonObject *commodity = state.find(state.commodities, user.id, id);
    if (!commodity)
        return notFound();
    const QString name = request.field(QStringLiteral("name")).trimmed();
    const QString unit = request.field(QStringLiteral("unit"));
    if (name.isEmpty() || unit.trimmed().isEmpty())
        return DevResponse::message(400, QStringLiteral("نام و واحد کالا را وارد کنید"));
    if (nameTaken(state, user.id, name, id))
        return DevResponse::message(409, QStringLiteral("کالایی با این نام قبلا ثبت شده، نام دیگری انتخاب کنید"));
    bool sellOk = false;
    // An empty sell price is valid and resets the stored price to 0. The buy price isn't read in
    // an edit; it comes from creation or from the latest entry.
    const auto sellPrice = formPrice(request, QStringLiteral("sellPrice"), sellOk);
    if (!sellOk)
        return DevResponse::message(400, QStringLiteral("عدد نامعتبر است"));
    // The stock is the movements' business: "amount" is not read here.
    commodity->insert(QStringLiteral("name"), name);
    commodity->insert(QStringLiteral("unit"), unit);
    commodity->insert(QStringLiteral("description"), request.field(QStringLiteral("description")).trimmed());
    commodity->insert(QStringLiteral("sellPrice"), sellPrice.value_or(0));
    // This copy keeps the old image id and type, which storeFormImage overwrites. The old image is
    // removed only when a new one has been stored.
    const QJsonObject before = *commodity;
    if (storeFormImage(state, request, *commodity))
        removeStoredImage(state, before);
    return DevResponse::json(DevState::publicJson(*commodity));
}

DevResponse deleteCommodity(DevServer &server, const DevRequest &request, DevUser &user) {
    DevState &state = server.state();
    const QString id = request.query.queryItemValue(idKey);
    const QJsonObject *commodity = state.find(state.commodities, user.id, id);
    if (!commodity)
        return notFound();
    // The answer and the image removal both need the record, so they come before it is taken out
    // of the list; the pointer must not be used after that.
    const QJsonObject answer = DevState::publicJson(*commodity);
    removeStoredImage(state, *commodity);
    const QString userId = user.id;
    // The lists hold the records of all users, so each removal compares the owner as well as the
    // id.
    auto owns = [userId](const QJsonObject &record) {
        return record.value(QLatin1String("user")).toString() == userId;
    };
    // The manual movements go with their commodity. Transactions are not touched, so their invoice
    // lines may go on naming a commodity that is no longer there.
    state.removeWhere(state.stockMovements, [&](const QJsonObject &movement) {
        return owns(movement) && movement.value(QLatin1String("commodity")).toString() == id;
    });
    state.removeWhere(state.commodities, [&](const QJsonObject &record) {
        return owns(record) && record.value(idKey).toString() == id;
    });
    return DevResponse::json(answer);
}

DevResponse listMovements(DevServer &server, const DevRequest &request, DevUser &user) {
    DevState &state = server.state();
    const QString id = request.query.queryItemValue(idKey);
    if (!state.find(state.commodities, user.id, id))
        return notFound();
    // Manual movements and invoice lines together, oldest first.
    QList<QJsonObject> movements = state.owned(state.stockMovements, user.id, QStringLiteral("commodity"), id);
    movements.append(state.invoiceLinesOf(user.id, id));
    // Dates are compared as text, which gives time order only while they share a format that sorts
    // that way. The sort is stable, so on equal dates a manual movement stays ahead of an invoice
    // line.
    std::stable_sort(movements.begin(), movements.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QLatin1String("date")).toString() < b.value(QLatin1String("date")).toString();
    });
    QJsonArray list;
    for (const QJsonObject &movement : movements)
        list.append(DevState::publicJson(movement));
    return DevResponse::json(list);
}

DevResponse addMovement(DevServer &server, const DevRequest &request, DevUser &user) {
    DevState &state = server.state();
    const QJsonObject body = request.json();
    QJsonObject *commodity = state.find(state.commodities, user.id, body.value(QLatin1String("commodity")).toString());
    if (!commodity)
        return notFound();
    const QJsonValue amount = body.value(amountKey);
    const QJsonValue price = body.value(QLatin1String("price"));
    const QString type = body.value(QLatin1String("type")).toString();
    // The price must be a JSON number without a fraction: 1200 passes, while 12.5 and the string
    // "1200" are refused. Without this check toInteger would turn 12.5 into 0.
    const bool wholePrice = price.isDouble() && price.toDouble() == std::trunc(price.toDouble());
    if (!amount.isDouble() || amount.toDouble() == 0 || !wholePrice ||
        (type != QLatin1String("in") && type != QLatin1String("out")))
        return DevResponse::message(400, QStringLiteral("ورود یا خروج نامعتبر است"));

    const double quantity = amount.toDouble();
    double stock = commodity->value(amountKey).toDouble();
    // With a stock of 10, an entry of 2.5 at 900 gives 12.5 and a buy price of 900; an exit of 4
    // at 1200 then gives 8.5 and a sell price of 1200. Nothing here stops an exit larger than the
    // stock, so the number can fall below 0.
    if (type == QLatin1String("in")) {
        stock += quantity;
        commodity->insert(QStringLiteral("buyPrice"), price.toInteger());
    } else {
        stock -= quantity;
        commodity->insert(QStringLiteral("sellPrice"), price.toInteger());
    }
    commodity->insert(amountKey, roundStock(stock));

    // The movement copies the unit of this moment, so a later change of the commodity's unit
    // leaves it as it was. The amount is kept as sent; only the stock is rounded.
    QJsonObject movement{{idKey, state.newId()},
                         {QStringLiteral("user"), user.id},
                         {QStringLiteral("commodity"), commodity->value(idKey)},
                         {amountKey, amount},
                         {QStringLiteral("price"), price.toInteger()},
                         {QStringLiteral("type"), type},
                         {QStringLiteral("description"), body.value(QLatin1String("description")).toString()},
                         {QStringLiteral("unit"), commodity->value(QLatin1String("unit"))},
                         {QStringLiteral("date"), DevState::now()}};
    state.stockMovements.append(movement);
    return DevResponse::json(DevState::publicJson(movement));
}

DevResponse deleteMovement(DevServer &server, const DevRequest &request, DevUser &user) {
    DevState &state = server.state();
    const QString id = request.query.queryItemValue(idKey);
    const QString commodityId = request.json().value(QLatin1String("commodity")).toString();
    // Only manual movements are searched. The movement's id comes from the query and its commodity
    // from the body, and the two must belong together.
    const QJsonObject *movement = state.find(state.stockMovements, user.id, id);
    if (!movement || movement->value(QLatin1String("commodity")).toString() != commodityId)
        return DevResponse::message(404, QStringLiteral("ورود یا خروج پیدا نشد"));
    const QJsonObject answer = DevState::publicJson(*movement);
    // If the commodity is missing, there is no stock to correct and the movement is still removed.
    if (QJsonObject *commodity = state.find(state.commodities, user.id, commodityId)) {
        const double quantity = movement->value(amountKey).toDouble();
        const bool in = movement->value(QLatin1String("type")).toString() == QLatin1String("in");
        // The sign is turned round: deleting an entry of 2.5 takes 2.5 from the stock, deleting an
        // exit of 4 adds 4. The buy and sell prices stay as they are, since a movement doesn't
        // record the price it replaced.
        commodity->insert(amountKey, roundStock(commodity->value(amountKey).toDouble() + (in ? -quantity : quantity)));
    }
    const QString userId = user.id;
    // Must follow the stock correction, which still reads the quantity and the type from the
    // stored movement.
    state.removeWhere(state.stockMovements, [&](const QJsonObject &record) {
        return record.value(QLatin1String("user")).toString() == userId && record.value(idKey).toString() == id;
    });
    return DevResponse::json(answer);
}

}  // namespace

// One path serves several handlers, told apart by the HTTP method. Each is wrapped in signedIn,
// which supplies the DevUser they all take as owner of the records.
void installWarehouseRoutes(DevServer &server) {
    server.route(QStringLiteral("POST"), QStringLiteral("commodity"), DevServer::signedIn(createCommodity));
    server.route(QStringLiteral("PATCH"), QStringLiteral("commodity"), DevServer::signedIn(editCommodity));
    server.route(QStringLiteral("DELETE"), QStringLiteral("commodity"), DevServer::signedIn(deleteCommodity));
    server.route(QStringLiteral("GET"), QStringLiteral("warehouse/io"), DevServer::signedIn(listMovements));
    server.route(QStringLiteral("POST"), QStringLiteral("warehouse/io"), DevServer::signedIn(addMovement));
    server.route(QStringLiteral("DELETE"), QStringLiteral("warehouse/io"), DevServer::signedIn(deleteMovement));
}
