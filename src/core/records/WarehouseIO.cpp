#include "core/records/WarehouseIO.h"

#include "core/format/DateFormat.h"
#include "core/records/JsonReader.h"
#include "core/records/MoneyUnits.h"
#include "core/records/StockArithmetic.h"

using namespace Qt::Literals::StringLiterals;

std::shared_ptr<WarehouseIO> WarehouseIO::fromJson(const QJsonObject &object) {
    auto io = std::make_shared<WarehouseIO>();
    io->id = json::requireString(object, "id"_L1);
    io->commodity = json::requireString(object, "commodity"_L1);
    io->amount = json::requireQuantity(object, "amount"_L1);
    io->price = json::requireAmount(object, "price"_L1, largestAmountToman);
    // The line's total is an amount too: one beyond the bound is refused.
    const std::optional<qint64> lineTotal = exactLineTotal(io->amount, io->price);
    if (!lineTotal || *lineTotal > largestAmountToman || *lineTotal < -largestAmountToman)
        throw json::DecodeError(QStringLiteral("the line's total is out of range"));
    io->lineTotal = *lineTotal;
    io->priceRial = rialFromToman(io->price);
    // A date the server wrote in a form we cannot read shows as now.
    const auto parsed = json::parseIsoDateTime(json::requireString(object, "date"_L1));
    io->date = parsed ? *parsed : QDateTime::currentDateTime();
    io->dateText = formatJalaliDate(io->date);
    io->timeText = formatTime(io->date);
    io->accountPartyName = json::optionalString(object, "accountPartyName"_L1);
    io->bookName = json::optionalString(object, "bookName"_L1);
    io->unit = json::optionalString(object, "unit"_L1);
    io->imageId = json::optionalString(object, "imageId"_L1);
    io->imageType = json::optionalString(object, "imageType"_L1);
    io->description = json::optionalString(object, "description"_L1);
    io->invoiceLine = io->accountPartyName.has_value() || io->bookName.has_value();
    io->type = json::holdsText(object, "type"_L1, "in"_L1) ? WarehouseIOType::income
                                                            : WarehouseIOType::outcome;
    return io;
}
