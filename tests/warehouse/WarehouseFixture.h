#pragma once

// Commodities and stock movements put straight into the stand-in server's
// data, for the warehouse tests.

#include "DevServer.h"
#include "core/records/Commodity.h"
#include "core/records/WarehouseIO.h"

#include <QJsonObject>
#include <optional>

struct StoredCommodity {
    QString name = {};
    double amount = 0;
    std::optional<qint64> buyPrice = {};
    qint64 sellPrice = 0;
    QString unit = QStringLiteral("عدد");
    QString description = {};
};

// Adds the commodity for `userId`; returns its id.
inline QString storeCommodity(DevServer &server, const QString &userId, const StoredCommodity &c) {
    const QString id = server.state().newId();
    QJsonObject record{{QStringLiteral("id"), id},
                       {QStringLiteral("user"), userId},
                       {QStringLiteral("name"), c.name},
                       {QStringLiteral("unit"), c.unit},
                       {QStringLiteral("description"), c.description},
                       {QStringLiteral("amount"), c.amount},
                       {QStringLiteral("sellPrice"), c.sellPrice}};
    if (c.buyPrice)
        record.insert(QStringLiteral("buyPrice"), *c.buyPrice);
    server.state().commodities.append(record);
    return id;
}

// Adds a movement of the commodity, dated `date`; returns its id.
inline QString storeMovement(DevServer &server, const QString &userId, const QString &commodityId, double amount,
                             qint64 price, const QString &type, const QDateTime &date,
                             const QJsonObject &extra = {}) {
    const QString id = server.state().newId();
    QJsonObject record{{QStringLiteral("id"), id},
                       {QStringLiteral("user"), userId},
                       {QStringLiteral("commodity"), commodityId},
                       {QStringLiteral("amount"), amount},
                       {QStringLiteral("price"), price},
                       {QStringLiteral("type"), type},
                       {QStringLiteral("unit"), QStringLiteral("عدد")},
                       {QStringLiteral("date"), date.toUTC().toString(Qt::ISODateWithMs)}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        record.insert(it.key(), it.value());
    server.state().stockMovements.append(record);
    return id;
}

// The server's record of a commodity, or an empty object.
inline QJsonObject serverCommodity(DevServer &server, const QString &userId, const QString &id) {
    const QJsonObject *found = server.state().find(server.state().commodities, userId, id);
    return found ? *found : QJsonObject();
}

// The program's record of a stored commodity, as the user record brings it.
inline std::shared_ptr<Commodity> commodityRecord(DevServer &server, const QString &userId, const QString &id) {
    return Commodity::fromJson(DevState::publicJson(serverCommodity(server, userId, id)));
}

// The text fields of a multipart request, by name, and the file parts' names.
struct SentForm {
    QList<QPair<QString, QString>> fields;  // in order
    QStringList fileParts;
    QByteArray fileContentType;

    QString value(const QString &name) const {
        for (const auto &field : fields)
            if (field.first == name)
                return field.second;
        return QStringLiteral("<missing>");
    }
    QStringList names() const {
        QStringList result;
        for (const auto &field : fields)
            result << field.first;
        return result;
    }
};

inline SentForm sentForm(const DevRequest &request) {
    SentForm form;
    for (const MultipartPart &part : request.multipart()) {
        if (part.fileName.isEmpty()) {
            form.fields.append({part.name, QString::fromUtf8(part.data)});
        } else {
            form.fields.append({part.name, QStringLiteral("<file>")});
            form.fileParts << part.name;
            form.fileContentType = part.contentType;
        }
    }
    return form;
}
