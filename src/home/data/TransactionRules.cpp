#include "home/data/TransactionRules.h"

#include "core/format/NumberFormat.h"
#include "core/format/PersianDigits.h"
#include "core/records/FindById.h"
#include "core/records/MoneyUnits.h"

#include <algorithm>

QString transactionTitle(BookTransActionType direction, const QString &partyName) {
    const QString lead = direction == BookTransActionType::outcome ? QStringLiteral("پرداخت به  (")
                                                                   : QStringLiteral("دریافت از  (");
    return lead + partyName + QLatin1Char(')');
}

QString bankDirectionWords(BookTransActionType direction) {
    const QChar zwnj(0x200C);
    return direction == BookTransActionType::outcome ? QStringLiteral("برداشت") + zwnj + QStringLiteral(" از")
                                                     : QStringLiteral("واریز") + zwnj + QStringLiteral(" به");
}

QString transactionShareText(const BookTransaction &transaction, const QString &partyName) {
    return transactionTitle(transaction.ioType, partyName) + QStringLiteral(" \n مبلغ :") +
           toPersianDigits(groupThousands(QString::number(transaction.cost))) + QStringLiteral("  ریال \n تاریخ : ") +
           transaction.dateText.value_or(QString()) + QStringLiteral(" \n توضیحات : ") +
           transaction.description.value_or(QString());
}

bool keptByKinds(const BookTransaction &transaction, const TransactionKinds &kinds) {
    if (transaction.ioType == BookTransActionType::outcome)
        return transaction.isInvoice ? kinds.saleInvoice : kinds.paid;
    return transaction.isInvoice ? kinds.purchaseInvoice : kinds.received;
}

BookTransactionList sortAndFilterTransactions(const BookTransactionList &transactions, ListSortType sort,
                                              const TransactionKinds &kinds) {
    const bool all = kinds.received && kinds.paid && kinds.saleInvoice && kinds.purchaseInvoice;
    const bool none = !kinds.received && !kinds.paid && !kinds.saleInvoice && !kinds.purchaseInvoice;
    BookTransactionList result;
    if (all || none) {
        result = transactions;
    } else {
        for (const auto &transaction : transactions)
            if (transaction && keptByKinds(*transaction, kinds))
                result.push_back(transaction);
    }
    switch (sort) {
    case ListSortType::newest:
    case ListSortType::alphabetic:
        break;
    case ListSortType::oldest:
        std::reverse(result.begin(), result.end());
        break;
    case ListSortType::lowestCost:
        std::stable_sort(result.begin(), result.end(), [](const auto &a, const auto &b) { return a->cost < b->cost; });
        break;
    case ListSortType::highestCost:
        std::stable_sort(result.begin(), result.end(), [](const auto &a, const auto &b) { return a->cost > b->cost; });
        break;
    }
    return result;
}

QString sortTitle(ListSortType sort) {
    switch (sort) {
    case ListSortType::newest:
        return QStringLiteral("جدیدترین");
    case ListSortType::oldest:
        return QStringLiteral("قدیمی ترین");
    case ListSortType::alphabetic:
        return QString();
    case ListSortType::lowestCost:
        return QStringLiteral("کمترین مبلغ");
    case ListSortType::highestCost:
        return QStringLiteral("بیشترین مبلغ");
    }
    return QString();
}

namespace {

// The cost and description tests of both searches.
bool matchesCostOrDescription(const BookTransaction &transaction, const QString &query, const QString &latinQuery) {
    if (QString::number(transaction.cost).contains(latinQuery))
        return true;
    return transaction.description && transaction.description->contains(query);
}

}  // namespace

BookTransactionList searchPartyTransactions(const QString &query, const BookTransactionList &transactions) {
    if (query.trimmed().isEmpty())
        return transactions;
    const QString latinQuery = toLatinDigits(query);
    BookTransactionList kept;
    for (const auto &transaction : transactions)
        if (transaction && matchesCostOrDescription(*transaction, query, latinQuery))
            kept.push_back(transaction);
    return kept;
}

std::optional<BookTransactionList> searchBookTransactions(const QString &query, const BookTransactionList &transactions,
                                                          const AccountPartyList &parties) {
    if (query.trimmed().isEmpty())
        return std::nullopt;
    const QString latinQuery = toLatinDigits(query);
    BookTransactionList kept;
    for (const auto &transaction : transactions) {
        if (!transaction)
            continue;
        bool matches = matchesCostOrDescription(*transaction, query, latinQuery);
        if (!matches) {
            const auto party = findById(parties, transaction->accountParty);
            matches = party && party->name.contains(query);
        }
        if (matches)
            kept.push_back(transaction);
    }
    return kept;
}
