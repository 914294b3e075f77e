#pragma once

#include "core/records/Bank.h"
#include "core/records/BankTransaction.h"

#include <QString>
#include <optional>

#include <QCoro/QCoroTask>
#include <memory>

class ApiClient;

// The requests about bank and cash accounts.
class BankRemoteDataSource {
public:
    explicit BankRemoteDataSource(std::shared_ptr<ApiClient> client);
    virtual ~BankRemoteDataSource() = default;

    // GET "bank": every account of the user, in the server's order. Raises
    // ServerException.
    QCoro::Task<BankList> getBanks();

    // POST "bank" with "name", "description" and "balance" (null when none).
    QCoro::Task<std::shared_ptr<Bank>> createBank(QString name, QString description, std::optional<qint64> balance);
    // PATCH "bank" with the query "id" and "name", "description".
    QCoro::Task<std::shared_ptr<Bank>> editBank(QString bankId, QString name, QString description);
    // DELETE "bank" with the query "id"; the server answers with the deleted
    // account.
    QCoro::Task<std::shared_ptr<Bank>> deleteBank(QString bankId);
    // GET "bank/transactions" with the query "id": the account's records,
    // the server's last one first.
    QCoro::Task<BankTransactionList> getBankTransactions(QString bankId);
    // POST "bank/transaction" as a multipart form: "image" (a png file part,
    // or empty text), "description", "ioType", "cost", "type", "date",
    // "bank".
    QCoro::Task<std::shared_ptr<BankTransaction>> addBankTransaction(QString bankId, qint64 cost, QString dateText,
                                                                     QString description, std::optional<QString> image,
                                                                     QString ioType, QString paymentType);
    // DELETE "bank/transaction" with the query "id" and the body "bank".
    QCoro::Task<std::shared_ptr<BankTransaction>> deleteBankTransaction(QString bankId, QString transactionId);

protected:
    std::shared_ptr<ApiClient> m_client;
};
