#include "core/records/Bank.h"

#include "core/records/JsonReader.h"
#include "core/records/MoneyUnits.h"

using namespace Qt::Literals::StringLiterals;

std::shared_ptr<Bank> Bank::fromJson(const QJsonObject &object) {
    auto bank = std::make_shared<Bank>();
    bank->id = json::requireString(object, "id"_L1);
    bank->name = json::requireString(object, "name"_L1);
    bank->description = json::stringOr(object, "description"_L1, QString());
    bank->balance = json::requireAmount(object, "balance"_L1);
    bank->balanceToman = tomanFromRial(bank->balance);
    return bank;
}
