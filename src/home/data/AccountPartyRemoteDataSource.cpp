/*
 * Turns each account-party and party-note operation into one HTTP request, hands it to remoteCall
 * with the shared ApiClient, and gives back the task that yields the decoded reply. The pattern is
 * the same throughout: build the ApiRequest, pick a decoder for a single object or for a reversed
 * list, and add listCallOptions() where a list is expected. No reply is kept here; the client
 * pointer is the only state. Failures are not caught at this level, so they travel on to
 * AccountPartyRepository, which wraps these calls.
 */
#include "home/data/AccountPartyRemoteDataSource.h"

#include "core/net/RemoteCall.h"

AccountPartyRemoteDataSource::AccountPartyRemoteDataSource(std::shared_ptr<ApiClient> client)
    : m_client(std::move(client)) {}

QCoro::Task<AccountPartyList> AccountPartyRemoteDataSource::getBookParties(const QString &bookId) {
    // The query is filled from `bookId` before the task first suspends, so the referenced string
    // is not read again once the caller holds the task.
    co_return co_await remoteCall(m_client, ApiRequest::get(QStringLiteral("book/ap")).withQuery(QStringLiteral("id"), bookId),
                                  decode::reversedRecords<AccountParty>(), listCallOptions());
}

QCoro::Task<std::shared_ptr<AccountParty>> AccountPartyRemoteDataSource::createAccountParty(QString name,
                                                                                           QString bookId,
                                                                                           QString phoneNumber) {
    // The book's id goes under "bookId" here, while editAccountParty sends it as "book". Sharing
    // one body between the two would change the keys of one request.
    const QJsonObject body{{QStringLiteral("name"), name},
                           {QStringLiteral("bookId"), bookId},
                           {QStringLiteral("phoneNumber"), phoneNumber}};
    return remoteCall(m_client, ApiRequest::post(QStringLiteral("accountParty")).withJson(body),
                      decode::object(&AccountParty::fromJson));
}

QCoro::Task<std::shared_ptr<AccountParty>> AccountPartyRemoteDataSource::editAccountParty(QString partyId, QString name,
                                                                                        QString phoneNumber,
                                                                                        QString bookId) {
    // The query picks the party and the body holds its values. All three keys are sent every time,
    // so a caller that changes only the phone number must still pass the current name and book.
    return remoteCall(m_client,
                                  ApiRequest::patch(QStringLiteral("accountParty"))
                                      .withQuery(QStringLiteral("id"), partyId)
                                      .withJson(QJsonObject{{QStringLiteral("name"), name},
                                                            {QStringLiteral("phoneNumber"), phoneNumber},
                                                            {QStringLiteral("book"), bookId}}),
                                  decode::object(&AccountParty::fromJson));
}

QCoro::Task<std::shared_ptr<AccountParty>> AccountPartyRemoteDataSource::deleteAccountParty(QString partyId) {
    return remoteCall(
        m_client, ApiRequest::del(QStringLiteral("accountParty")).withQuery(QStringLiteral("id"), partyId),
        decode::object(&AccountParty::fromJson));
}

QCoro::Task<AccountPartyNoteList> AccountPartyRemoteDataSource::getNotes(QString partyId) {
    return remoteCall(
        m_client, ApiRequest::get(QStringLiteral("accountParty/note")).withQuery(QStringLiteral("id"), partyId),
        decode::reversedList(&AccountPartyNote::fromJson), listCallOptions());
}

QCoro::Task<std::shared_ptr<AccountPartyNote>> AccountPartyRemoteDataSource::addNote(QString partyId, QString dateText,
                                                                                   QString text) {
    // `dateText` goes out exactly as the caller formatted it; nothing here parses or converts it.
    return remoteCall(m_client,
                                  ApiRequest::post(QStringLiteral("accountParty/note"))
                                      .withJson(QJsonObject{{QStringLiteral("text"), text},
                                                            {QStringLiteral("accountParty"), partyId},
                                                            {QStringLiteral("date"), dateText}}),
                                  decode::object(&AccountPartyNote::fromJson));
}

QCoro::Task<std::shared_ptr<AccountPartyNote>> AccountPartyRemoteDataSource::deleteNote(QString noteId) {
    // The note's id alone identifies it; the party it belongs to is not part of the request.
    return remoteCall(
        m_client, ApiRequest::del(QStringLiteral("accountParty/note")).withQuery(QStringLiteral("id"), noteId),
        decode::object(&AccountPartyNote::fromJson));
}
