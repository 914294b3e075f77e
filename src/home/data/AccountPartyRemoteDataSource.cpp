#include "home/data/AccountPartyRemoteDataSource.h"

#include "core/net/RemoteCall.h"

AccountPartyRemoteDataSource::AccountPartyRemoteDataSource(std::shared_ptr<ApiClient> client)
    : m_client(std::move(client)) {}

QCoro::Task<AccountPartyList> AccountPartyRemoteDataSource::getBookParties(const QString &bookId) {
    co_return co_await remoteCall(m_client, ApiRequest::get(QStringLiteral("book/ap")).withQuery(QStringLiteral("id"), bookId),
                                  decode::reversedList(&AccountParty::fromJson));
}
