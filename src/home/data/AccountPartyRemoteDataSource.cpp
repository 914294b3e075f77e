#include "home/data/AccountPartyRemoteDataSource.h"

#include "core/net/RemoteCall.h"

AccountPartyRemoteDataSource::AccountPartyRemoteDataSource(std::shared_ptr<ApiClient> client)
    : m_client(std::move(client)) {}

QCoro::Task<AccountPartyList> AccountPartyRemoteDataSource::getBookParties(const QString &bookId) {
    co_return co_await remoteCall(m_client, ApiRequest::get(QStringLiteral("book/ap")).withQuery(QStringLiteral("id"), bookId),
                                  decode::reversedList(&AccountParty::fromJson));
}

QCoro::Task<std::shared_ptr<AccountParty>> AccountPartyRemoteDataSource::createAccountParty(QString name,
                                                                                           QString bookId,
                                                                                           QString phoneNumber) {
    const QJsonObject body{{QStringLiteral("name"), name},
                           {QStringLiteral("bookId"), bookId},
                           {QStringLiteral("phoneNumber"), phoneNumber}};
    return remoteCall(m_client, ApiRequest::post(QStringLiteral("accountParty")).withJson(body),
                      decode::object(&AccountParty::fromJson));
}
