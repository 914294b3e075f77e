#include "home/data/TransactionRemoteDataSource.h"

#include "core/net/RemoteCall.h"

TransactionRemoteDataSource::TransactionRemoteDataSource(std::shared_ptr<ApiClient> client)
    : m_client(std::move(client)) {}

QCoro::Task<BookTransactionList> TransactionRemoteDataSource::getBookTransactions(const QString &bookId) {
    co_return co_await remoteCall(
        m_client, ApiRequest::get(QStringLiteral("book/transactions")).withQuery(QStringLiteral("id"), bookId),
        decode::reversedList(&BookTransaction::fromJson));
}
