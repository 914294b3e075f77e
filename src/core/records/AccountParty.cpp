/*
 * Derives a party's status, net amount and Toman copies from its two sums, and applies one
 * transaction's change to them as a single all-or-nothing step.
 */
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

void addToPartySums(AccountParty &party, BookTransActionType direction, qint64 change) {
    const bool in = direction == BookTransActionType::income;
    // With debt 300 and claim 500, an income of 100 makes the claim 600, so the party is a
    // creditor with net 300.
    const qint64 claimSum = in ? addMoney(party.claimSum, change) : party.claimSum;
    const qint64 debtSum = in ? party.debtSum : addMoney(party.debtSum, change);
    balanceStatusOf<AccountPartyStatus>(debtSum, claimSum);  // throws before anything changed
    party.debtSum = debtSum;
    party.claimSum = claimSum;
    party.updateStatus();
}

std::shared_ptr<AccountParty> AccountParty::fromJson(const QJsonObject &object) {
    return records::decodeAccountParty(object);
}
