#pragma once

#include "core/records/Bank.h"
#include "core/records/BankTransaction.h"
#include "core/net/Result.h"

#include <QCoro/QCoroTask>
#include <memory>
#include <optional>

class BankRemoteDataSource;

using BankListResult = Result<BankList>;
using BankResult = Result<std::shared_ptr<Bank>>;
using BankTransactionResult = Result<std::shared_ptr<BankTransaction>>;
using BankTransactionListResult = Result<BankTransactionList>;

// Bank and cash accounts on the server. Never raises: a failure is the
// message to show ("خطای نامشخص" when the server gave none).
class BankRepository {
public:
    explicit BankRepository(std::shared_ptr<BankRemoteDataSource> dataSource);
    virtual ~BankRepository() = default;

    // Every account of the user, in the server's order.
    QCoro::Task<BankListResult> getBanks();

    // A new account; `balance` none sends no opening balance. Fails with the
    // server's message or the repeated-name text.
    QCoro::Task<BankResult> createBank(QString name, QString description, std::optional<qint64> balance);
    QCoro::Task<BankResult> editBank(QString bankId, QString name, QString description);
    QCoro::Task<BankResult> deleteBank(QString bankId);
    // The account's records, the server's last one first.
    QCoro::Task<BankTransactionListResult> getBankTransactions(QString bankId);
    // One deposit ("in") or withdrawal ("out"). The picked image is uploaded
    // and no local copy is kept.
    QCoro::Task<BankTransactionResult> addBankTransaction(QString bankId, qint64 cost, QString dateText,
                                                          QString description, std::optional<QString> image,
                                                          QString ioType, QString paymentType);
    QCoro::Task<BankTransactionResult> deleteBankTransaction(QString bankId, QString transactionId);

    static QString duplicateNameMessage() {
        return QStringLiteral("بانک با این نام قبلا ثبت شده، نام دیگری انتخاب کنید");
    }

protected:
    std::shared_ptr<BankRemoteDataSource> m_dataSource;
};
