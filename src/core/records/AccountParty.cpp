#include "core/records/AccountParty.h"

#include "core/records/BalanceStatus.h"
#include "core/records/JsonReader.h"
#include "core/records/MoneyUnits.h"

using namespace Qt::Literals::StringLiterals;

void AccountParty::updateStatus() {
    const auto balance = balanceStatusOf<AccountPartyStatus>(debtSum, claimSum);
    status = balance.status;
    netAmount = balance.netAmount;
    debtSumToman = tomanFromRial(debtSum);
    claimSumToman = tomanFromRial(claimSum);
    netAmountToman = tomanFromRial(netAmount);
}

std::shared_ptr<AccountParty> AccountParty::fromJson(const QJsonObject &object) {
    auto party = std::make_shared<AccountParty>();
    party->name = json::requireString(object, "name"_L1);
    party->id = json::requireString(object, "id"_L1);
    json::requireString(object, "book"_L1);
    party->phoneNumber = json::stringOr(object, "phoneNumber"_L1, QString());
    party->debtSum = json::amountOr(object, "debtSum"_L1, 0);
    party->claimSum = json::amountOr(object, "claimSum"_L1, 0);
    // A date the server wrote in a form we cannot read counts as now.
    const auto parsed = json::parseIsoDateTime(json::requireString(object, "updatedAt"_L1));
    party->updatedAt = parsed ? *parsed : QDateTime::currentDateTime();
    party->updateStatus();
    return party;
}
