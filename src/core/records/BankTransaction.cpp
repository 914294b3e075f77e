/*
 * Builds a bank transaction from its JSON object, filling the Toman cost and the date texts in the
 * same pass so that they agree with the fields they come from. A linked book transaction is
 * decoded in turn by its own fromJson().
 */
#include "core/records/BankTransaction.h"

#include "core/records/JsonReader.h"
#include "core/records/MoneyUnits.h"

using namespace Qt::Literals::StringLiterals;

std::shared_ptr<BankTransaction> BankTransaction::fromJson(const QJsonObject &object) {
    auto transaction = std::make_shared<BankTransaction>();
    transaction->id = json::requireString(object, "id"_L1);
    transaction->cost = json::requireAmount(object, "cost"_L1);
    // Truncates: a cost of 12345 Rial gives 1234 Toman.
    transaction->costToman = tomanFromRial(transaction->cost);
    // The party is a nested object, of which just the id, name and book name are kept; without it
    // all three stay absent.
    if (const auto party = json::optionalObject(object, "accountParty"_L1)) {
        transaction->accountPartyId = json::optionalString(*party, "id"_L1);
        transaction->accountPartyName = json::optionalString(*party, "name"_L1);
        if (const auto book = json::optionalObject(*party, "book"_L1))
            transaction->accountPartyBookName = json::optionalString(*book, "name"_L1);
    }
    transaction->bank = json::requireString(object, "bank"_L1);
    if (const auto linked = json::optionalObject(object, "bookTransaction"_L1))
        transaction->bookTransaction = BookTransaction::fromJson(*linked);
    transaction->description = json::optionalString(object, "description"_L1);
    transaction->date = json::requireDateTime(object, "date"_L1);
    if (transaction->date)
        setDateTexts(*transaction, *transaction->date);
    // When the value is not the text "in", the transaction reads as a withdrawal.
    transaction->ioType = json::holdsText(object, "ioType"_L1, "in"_L1) ? BankTransactionType::income
                                                                        : BankTransactionType::outcome;
    transaction->type = json::optionalString(object, "type"_L1);
    transaction->imageId = json::optionalString(object, "imageId"_L1);
    transaction->imageType = json::optionalString(object, "imageType"_L1);
    return transaction;
}
