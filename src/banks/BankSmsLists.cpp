/*
 * Selects, marks, searches and orders lists of shared records. A record is copied just when it
 * becomes registered; its place in the list then points to the copy, while other holders of the
 * old pointer keep the unmarked record. No function here looks at a date: the filter takes the
 * incoming order as newest first.
 */
#include "banks/BankSmsLists.h"

#include "core/format/PersianDigits.h"
#include "core/format/TextSearch.h"

#include <QHash>
#include <QSet>

#include <algorithm>

BankSmsList keepChosenSenders(const BankSmsList &items, const QStringList &senders) {
    BankSmsList kept;
    for (const BankSmsPtr &sms : items) {
        if (senders.contains(sms->sender))
            kept.append(sms);
    }
    return kept;
}

void markStoredRegistrations(BankSmsList &items, const std::vector<RegisterdSMS> &stored) {
    // A set lets the items be checked in one pass, without walking the stored records for each of
    // them.
    QSet<qint64> registered;
    for (const RegisterdSMS &record : stored) {
        if (record.smsId)
            registered.insert(*record.smsId);
    }
    if (registered.isEmpty())
        return;
    for (BankSmsPtr &sms : items) {
        if (!sms->registered && registered.contains(sms->smsId))
            sms = markBankSmsRegistered(*sms);
    }
}

void markRegisteredIn(qint64 smsId, std::initializer_list<BankSmsList *> lists) {
    // Each record is copied once, so the lists keep sharing its copy.
    QHash<const BankSms *, BankSmsPtr> marked;
    for (BankSmsList *list : lists) {
        for (BankSmsPtr &sms : *list) {
            // Registered records are skipped, so a second call with the same id makes no more
            // copies.
            if (sms->smsId != smsId || sms->registered)
                continue;
            // The key is the record's address, not its SMS id, because different records can share
            // an id and need copies of their own. A record met for the first time gets a null
            // entry, which the reference fills.
            BankSmsPtr &copy = marked[sms.get()];
            if (!copy)
                copy = markBankSmsRegistered(*sms);
            sms = copy;
        }
    }
}

BankSmsList searchBankSms(const BankSmsList &items, const QString &query) {
    if (query.trimmed().isEmpty())
        return items;
    // Digits are converted for the amount, which is kept in Latin digits; the body is searched
    // with the query as typed.
    const QString latinQuery = toLatinDigits(query);
    BankSmsList found;
    for (const BankSmsPtr &sms : items) {
        if (containsText(sms->body, query)) {
            found.append(sms);
            continue;
        }
        // The amount without its "," (copied only when it has one).
        if (!sms->amountText.contains(QLatin1Char(','))) {
            if (sms->amountText.contains(latinQuery))
                found.append(sms);
            continue;
        }
        // For example "1,500,000" becomes "1500000", which the query "۱۵۰۰" then finds.
        QString amount = sms->amountText;
        amount.remove(QLatin1Char(','));
        if (amount.contains(latinQuery))
            found.append(sms);
    }
    return found;
}

// An amount that does not read as a whole number counts as 0 and so comes before the positive
// ones.
bool compareBankSmsAmountAsc(const BankSmsPtr &a, const BankSmsPtr &b) {
    return bankSmsAmount(*a) < bankSmsAmount(*b);
}

// Written as its own strict comparison: negating the ascending one would be true for equal
// amounts, which the sort does not allow.
bool compareBankSmsAmountDesc(const BankSmsPtr &a, const BankSmsPtr &b) {
    return bankSmsAmount(*a) > bankSmsAmount(*b);
}

QString bankSmsSortCaption(BankSmsListSortType sortType) {
    switch (sortType) {
    case BankSmsListSortType::newest:
        return QStringLiteral("جدیدترین");
    case BankSmsListSortType::oldest:
        return QStringLiteral("قدیمی ترین");
    case BankSmsListSortType::lowestCost:
        return QStringLiteral("کمترین مبلغ");
    case BankSmsListSortType::highestCost:
        return QStringLiteral("بیشترین مبلغ");
    }
    return {};
}

BankSmsFilterResult filterBankSms(const BankSmsList &items, BankSmsListSortType sortType, bool showDeposits,
                                  bool showWithdrawals) {
    BankSmsFilterResult result;
    if (showDeposits && showWithdrawals) {
        result.items = items;
    } else if (!showDeposits && !showWithdrawals) {
        result.items = items;
        // Both flags on keep the same records but do not count as the default, nor does another
        // sort order.
        result.isDefault = sortType == BankSmsListSortType::newest;
    } else {
        for (const BankSmsPtr &sms : items) {
            // A type other than income is treated as a withdrawal.
            const bool deposit = sms->ioType == BankSmsIOType::income;
            if ((deposit && showDeposits) || (!deposit && showWithdrawals))
                result.items.append(sms);
        }
    }
    switch (sortType) {
    // The order stays as it came, so the caller must pass the newest records first.
    case BankSmsListSortType::newest:
        break;
    case BankSmsListSortType::oldest:
        // The list may still share its data with `items`; begin() detaches it, so the caller's
        // order is untouched.
        std::reverse(result.items.begin(), result.items.end());
        break;
    case BankSmsListSortType::lowestCost:
        std::stable_sort(result.items.begin(), result.items.end(), compareBankSmsAmountAsc);
        break;
    case BankSmsListSortType::highestCost:
        std::stable_sort(result.items.begin(), result.items.end(), compareBankSmsAmountDesc);
        break;
    }
    result.sortCaption = bankSmsSortCaption(sortType);
    return result;
}
