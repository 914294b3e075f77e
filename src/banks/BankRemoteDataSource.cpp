/*
 * Fetches the accounts with one GET request, each element of the answer decoded by Bank::fromJson.
 */
#include "banks/BankRemoteDataSource.h"

#include "core/net/RemoteCall.h"

BankRemoteDataSource::BankRemoteDataSource(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

QCoro::Task<BankList> BankRemoteDataSource::getBanks() {
    co_return co_await remoteCall(m_client, ApiRequest::get(QStringLiteral("bank")), decode::list(&Bank::fromJson));
}
