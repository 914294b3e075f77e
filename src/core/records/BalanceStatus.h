#pragma once

#include "core/records/MoneyUnits.h"

#include <QtGlobal>

// The status rule of books and parties: more debt than claim is a debtor,
// more claim than debt a creditor, equal sums are clear. The net amount is
// the absolute difference (0 when clear). Status is BookStatus or
// AccountPartyStatus (both list creditor, debtor, clear). A net amount that
// does not fit throws MoneyOverflow.
template <typename Status>
struct BalanceStatus {
    Status status;
    qint64 netAmount;
};

template <typename Status>
constexpr BalanceStatus<Status> balanceStatusOf(qint64 debtSum, qint64 claimSum) {
    if (debtSum > claimSum)
        return {Status::debtor, subtractMoney(debtSum, claimSum)};
    if (claimSum > debtSum)
        return {Status::creditor, subtractMoney(claimSum, debtSum)};
    return {Status::clear, 0};
}
