#pragma once

#include "core/records/BookTransaction.h"
#include "home/data/TransactionForm.h"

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

    // GET "accountParty/transactions" with the JSON body {"book", "accountParty"}:
    // the party's transactions in the server's order.
    QCoro::Task<BookTransactionList> getPartyTransactions(QString bookId, QString partyId);
    // POST "book/transaction" as a multipart form: the new transaction.
    QCoro::Task<std::shared_ptr<BookTransaction>> addTransaction(TransactionForm form);
    // PATCH "book/transaction" with "id" = the transaction's id, as a
    // multipart form (without "type" and "sendNotificationSms").
    QCoro::Task<std::shared_ptr<BookTransaction>> editTransaction(QString transactionId, TransactionForm form);
    // DELETE "book/transaction" with the JSON body {"book", "id"}: the
    // deleted transaction.
    QCoro::Task<std::shared_ptr<BookTransaction>> deleteTransaction(QString bookId, QString transactionId);

protected:
    std::shared_ptr<ApiClient> m_client;
};
