#pragma once

#include "core/records/AccountParty.h"
#include "core/records/BookTransaction.h"
#include "core/records/Enums.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The pure rules behind TransactionController: amount texts, titles, the
// share text, and searching, filtering and sorting a list of transactions.

// Which kinds of transaction a filter keeps. None set, or all set, keeps all.
struct TransactionKinds {
    bool received = false;         // income, not an invoice
    bool paid = false;             // outcome, not an invoice
    bool saleInvoice = false;      // outcome invoice
    bool purchaseInvoice = false;  // income invoice

    friend bool operator==(const TransactionKinds &, const TransactionKinds &) = default;
};

namespace transactionmessages {
inline QString amountMissing() { return QStringLiteral("مبلغ را وارد کنید"); }
inline QString amountInvalid() { return QStringLiteral("مبلغ معتبر نیست"); }
inline QString noSmsCredit() {
    return QStringLiteral("اعتبار پیامکی شما برای ارسال پیام کافی نیست برای افزایش اعتبار به پشتیبانی برنامه پیام بدهید");
}
inline QString noPartyPhone() {
    return QStringLiteral("شماره همراه طرف حساب وارد نشده، ابتدا از قسمت ویرایش طرف حساب شماره همراه را وارد کنید");
}
}  // namespace transactionmessages

// "پرداخت به  (name)" for outcome, "دریافت از  (name)" for income.
QString transactionTitle(BookTransActionType direction, const QString &partyName);

// "برداشت از" (outcome) or "واریز به" (income), a zero-width non-joiner
// after the first word: the words before a bank account's name.
QString bankDirectionWords(BookTransActionType direction);

// The text a money transaction is shared as.
QString transactionShareText(const BookTransaction &transaction, const QString &partyName);

// True when the filter keeps the transaction.
bool keptByKinds(const BookTransaction &transaction, const TransactionKinds &kinds);

// The transactions the filter keeps (all of them for none or all kinds), in
// the sort's order. The list given is newest first; equal costs keep their
// order.
BookTransactionList sortAndFilterTransactions(const BookTransactionList &transactions, ListSortType sort,
                                              const TransactionKinds &kinds);

// "جدیدترین", "قدیمی ترین", "" (alphabetic), "کمترین مبلغ", "بیشترین مبلغ".
QString sortTitle(ListSortType sort);

// The transactions whose cost's digits contain the query (its digits read as
// Latin), or whose description contains the query as typed. An empty query
// (after trimming) keeps the whole list.
BookTransactionList searchPartyTransactions(const QString &query, const BookTransactionList &transactions);

// The same, also matching the name of the transaction's party in `parties`.
// Returns none for an empty query (after trimming): the list stays as given.
std::optional<BookTransactionList> searchBookTransactions(const QString &query, const BookTransactionList &transactions,
                                                          const AccountPartyList &parties);
