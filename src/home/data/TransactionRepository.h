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

    // The transactions of the current book (the book saved in "activeBook",
    // read when this is called), the server's last one first.
    QCoro::Task<Result<BookTransactionList>> getBookTransactions();
    // The same for the book with this id.
    QCoro::Task<Result<BookTransactionList>> getBookTransactions(const QString &bookId);

    // The party's transactions in the book `bookId` (the saved current book
    // when empty), newest first. A transaction without a date fails the
    // whole load.
    QCoro::Task<Result<BookTransactionList>> getPartyTransactions(QString partyId, QString bookId = QString());
    // Sends a new transaction. `form.cost` is in `form.currency` (multiplied
    // by 10 here for toman); `form.bookId` names the book. A form without
    // them takes the saved current book's. On success the picked image is copied into the local
    // image store under the id the server gave it, and a requested
    // notification SMS lowers the credit counter by one.
    QCoro::Task<Result<std::shared_ptr<BookTransaction>>> addTransaction(TransactionForm form);
    // The same for an edit (the image is copied; the credit is left alone).
    QCoro::Task<Result<std::shared_ptr<BookTransaction>>> editTransaction(QString transactionId, TransactionForm form);
    QCoro::Task<Result<std::shared_ptr<BookTransaction>>> deleteTransaction(QString transactionId,
                                                                            QString bookId = QString());

protected:
    std::shared_ptr<TransactionRemoteDataSource> m_dataSource;
};
