#include "core/records/AccountParty.h"

#include "core/records/RecordDecoders.h"
#include "core/records/BalanceStatus.h"

void AccountParty::updateStatus() {
    const auto balance = balanceStatusOf<AccountPartyStatus>(debtSum, claimSum);
    status = balance.status;
    netAmount = balance.netAmount;
    debtSumToman = tomanFromRial(debtSum);
    claimSumToman = tomanFromRial(claimSum);
    netAmountToman = tomanFromRial(netAmount);
}

std::shared_ptr<AccountParty> AccountParty::fromJson(const QJsonObject &object) {
    return records::decodeAccountParty(object);
}
