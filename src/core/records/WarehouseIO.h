#pragma once

#include "core/records/Enums.h"
#include "core/records/RecordDateText.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

// One stock movement of a commodity: a manual entry or exit, or a line of a
// buy or sell invoice. Prices are whole Toman.
struct WarehouseIO {
    QString id;
    QString commodity;  // id of the commodity
    double amount = 0;  // quantity moved, may have decimals
    qint64 price = 0;   // unit price, Toman
    qint64 lineTotal = 0;  // price x amount, truncated toward zero
    qint64 priceRial = 0;
    QDateTime date;  // in UTC (core/format/LocalClock.h reads it on the local clock)
    std::optional<QString> accountPartyName;
    std::optional<QString> bookName;
    RecordDateText timeText;  // of `date`, made when read
    std::optional<QString> unit;
    RecordDateText dateText;  // the Jalali date of `date`, made when read
    std::optional<QString> imageId;
    std::optional<QString> imageType;
    std::optional<QString> description;
    WarehouseIOType type = WarehouseIOType::outcome;
    // A line of an invoice (it changes only with its invoice): one read in an
    // invoice, or named with a party or book.
    bool invoiceLine = false;

    // Throws json::DecodeError when a required key is missing or mistyped.
    static std::shared_ptr<WarehouseIO> fromJson(const QJsonObject &object);
};

using WarehouseIOList = std::vector<std::shared_ptr<WarehouseIO>>;
