#include "home/data/TransactionRepository.h"

#include "core/storage/Preferences.h"
#include "core/net/RepositoryCall.h"
#include "home/data/TransactionRemoteDataSource.h"

TransactionRepository::TransactionRepository(std::shared_ptr<TransactionRemoteDataSource> dataSource)
    : m_dataSource(std::move(dataSource)) {}

QCoro::Task<Result<BookTransactionList>> TransactionRepository::getBookTransactions() {
    return getBookTransactions(readActiveBookId());
}

QCoro::Task<Result<BookTransactionList>> TransactionRepository::getBookTransactions(const QString &bookId) {
    auto source = m_dataSource;
    return repositoryCall([source, bookId] { return source->getBookTransactions(bookId); });
}
