#pragma once

#include "core/records/BookTransaction.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>

class ApiClient;

// The requests about money transactions and invoices.
class TransactionRemoteDataSource {
public:
    explicit TransactionRemoteDataSource(std::shared_ptr<ApiClient> client);

    // GET "book/transactions" with "id" = the book's id: the book's
    // transactions, the server's last one first. Raises ServerException.
    QCoro::Task<BookTransactionList> getBookTransactions(const QString &bookId);

protected:
    std::shared_ptr<ApiClient> m_client;
};
