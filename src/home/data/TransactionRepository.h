#pragma once

#include "core/records/BookTransaction.h"
#include "home/data/TransactionForm.h"
#include "core/net/Result.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>

class TransactionRemoteDataSource;

// Money transactions and invoices. Never raises: a failure is the message to
// show.
class TransactionRepository {
public:
    explicit TransactionRepository(std::shared_ptr<TransactionRemoteDataSource> dataSource);

    // The transactions of the book `bookId`, the server's last one first.
    // The book, here and below, is the caller's: the one its request was
    // made for.
    QCoro::Task<Result<BookTransactionList>> getBookTransactions(const QString &bookId);

    // The party's transactions in the book `bookId`, newest first. A
    // transaction without a date fails the whole load.
    QCoro::Task<Result<BookTransactionList>> getPartyTransactions(QString partyId, QString bookId);
    // Sends a new transaction. `form.cost` is in `form.currency` (multiplied
    // by 10 here for toman; Rial without one); `form.bookId` names the book.
    // On success the picked image is copied into the local image store
    // under the id the server gave it, and a requested notification SMS
    // lowers the credit counter by one.
    QCoro::Task<Result<std::shared_ptr<BookTransaction>>> addTransaction(TransactionForm form);
    // The same for an edit (the image is copied; the credit is left alone).
    QCoro::Task<Result<std::shared_ptr<BookTransaction>>> editTransaction(QString transactionId, TransactionForm form);
    QCoro::Task<Result<std::shared_ptr<BookTransaction>>> deleteTransaction(QString transactionId, QString bookId);

protected:
    std::shared_ptr<TransactionRemoteDataSource> m_dataSource;
};
