#include "core/records/BookTransaction.h"

#include "core/format/DateFormat.h"
#include "core/records/JsonReader.h"
#include "core/records/MoneyUnits.h"

using namespace Qt::Literals::StringLiterals;

std::shared_ptr<BookTransaction> BookTransaction::fromJson(const QJsonObject &object) {
    auto transaction = std::make_shared<BookTransaction>();
    transaction->id = json::requireString(object, "id"_L1);
    transaction->cost = json::requireAmount(object, "cost"_L1);
    transaction->costToman = tomanFromRial(transaction->cost);
    transaction->accountParty = json::requireString(object, "accountParty"_L1);
    transaction->book = json::requireString(object, "book"_L1);
    transaction->commodities =
        json::decodeEach(json::listOrEmpty(object, "commodities"_L1), &WarehouseIO::fromJson);
    transaction->isInvoice = !transaction->commodities.empty();
    for (const auto &line : transaction->commodities)
        line->invoiceLine = true;
    transaction->haveCommodity = json::flagOr(object, "haveCommodity"_L1, false);
    transaction->bank = json::optionalString(object, "bank"_L1);
    transaction->bankTransaction = json::optionalString(object, "bankTransaction"_L1);
    transaction->description = json::optionalString(object, "description"_L1);
    transaction->date = json::parseIsoDateTime(json::requireString(object, "date"_L1));
    if (transaction->date) {
        transaction->dateText = formatJalaliDate(*transaction->date);
        transaction->timeText = formatTime(*transaction->date);
    }
    transaction->imageId = json::optionalString(object, "imageId"_L1);
    transaction->imageType = json::optionalString(object, "imageType"_L1);
    transaction->type = json::optionalString(object, "type"_L1);
    transaction->ioType = json::holdsText(object, "ioType"_L1, "in"_L1) ? BookTransActionType::income
                                                                        : BookTransActionType::outcome;
    return transaction;
}
