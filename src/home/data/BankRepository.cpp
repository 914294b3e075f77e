/*
 * Runs each BankRemoteDataSource call through repositoryCall, so that callers get a Result to
 * inspect and need not catch exceptions. The arguments are forwarded unchanged, and nothing is
 * cached: updating the user's record after a success is left to the caller.
 */
#include "home/data/BankRepository.h"

#include "home/data/BankRemoteDataSource.h"
#include "core/net/RepositoryCall.h"

BankRepository::BankRepository(std::shared_ptr<BankRemoteDataSource> dataSource)
    : m_dataSource(std::move(dataSource)) {}

QCoro::Task<BankListResult> BankRepository::getBanks() {
    auto source = m_dataSource;
    // Capturing the local pointer copy, not `this`, keeps the data source alive for as long as the
    // lambda exists, even if the repository goes first.
    return repositoryCall([source] { return source->getBanks(); });
}

QCoro::Task<BankResult> BankRepository::createBank(QString name, QString description, std::optional<qint64> balance) {
    auto source = m_dataSource;
    // Creating is the one call here that hands repositoryCall a second argument, the text for a
    // name already in use. editBank passes none, so a rename does not supply that text.
    return repositoryCall([source, name, description,
                           balance] { return source->createBank(name, description, balance); },
                          duplicateNameMessage());
}

QCoro::Task<BankResult> BankRepository::editBank(QString bankId, QString name, QString description) {
    auto source = m_dataSource;
    return repositoryCall([source, bankId, name, description] { return source->editBank(bankId, name, description); });
}

QCoro::Task<BankResult> BankRepository::deleteBank(QString bankId) {
    auto source = m_dataSource;
    return repositoryCall([source, bankId] { return source->deleteBank(bankId); });
}

QCoro::Task<BankTransactionListResult> BankRepository::getBankTransactions(QString bankId) {
    auto source = m_dataSource;
    return repositoryCall([source, bankId] { return source->getBankTransactions(bankId); });
}

QCoro::Task<BankTransactionResult> BankRepository::addBankTransaction(QString bankId, qint64 cost, QString dateText,
                                                                      QString description,
                                                                      std::optional<QString> image, QString ioType,
                                                                      QString paymentType) {
    auto source = m_dataSource;
    // `image` is captured as an optional, so "no image" reaches the form as none and not as an
    // empty path. The last two arguments are both strings and must keep their order.
    return repositoryCall([source, bankId, cost, dateText, description, image, ioType, paymentType] {
        return source->addBankTransaction(bankId, cost, dateText, description, image, ioType, paymentType);
    });
}

QCoro::Task<BankTransactionResult> BankRepository::deleteBankTransaction(QString bankId, QString transactionId) {
    auto source = m_dataSource;
    return repositoryCall(
        [source, bankId, transactionId] { return source->deleteBankTransaction(bankId, transactionId); });
}
