#pragma once

#include "core/records/BookTransaction.h"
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

protected:
    std::shared_ptr<TransactionRemoteDataSource> m_dataSource;
};
