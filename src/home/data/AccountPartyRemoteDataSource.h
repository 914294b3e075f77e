#pragma once

#include "core/records/AccountParty.h"
#include "core/records/AccountPartyNote.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>

class ApiClient;

// The requests about account parties.
class AccountPartyRemoteDataSource {
public:
    explicit AccountPartyRemoteDataSource(std::shared_ptr<ApiClient> client);

    // GET "book/ap" with "id" = the book's id: the book's parties, the
    // server's last one first. Raises ServerException.
    QCoro::Task<AccountPartyList> getBookParties(const QString &bookId);
    // POST "accountParty" with {"name", "bookId", "phoneNumber"}: the new
    // party. Raises ServerException.
    QCoro::Task<std::shared_ptr<AccountParty>> createAccountParty(QString name, QString bookId, QString phoneNumber);

    // PATCH "accountParty" with "id" = the party's id; JSON body "name",
    // "phoneNumber", "book". Answers the edited party.
    QCoro::Task<std::shared_ptr<AccountParty>> editAccountParty(QString partyId, QString name, QString phoneNumber,
                                                                QString bookId);
    // DELETE "accountParty" with "id" = the party's id. Answers the deleted party.
    QCoro::Task<std::shared_ptr<AccountParty>> deleteAccountParty(QString partyId);
    // GET "accountParty/note" with "id" = the party's id: the party's notes,
    // the server's last one first.
    QCoro::Task<AccountPartyNoteList> getNotes(QString partyId);
    // POST "accountParty/note"; JSON body "text", "accountParty", "date".
    QCoro::Task<std::shared_ptr<AccountPartyNote>> addNote(QString partyId, QString dateText, QString text);
    // DELETE "accountParty/note" with "id" = the note's id.
    QCoro::Task<std::shared_ptr<AccountPartyNote>> deleteNote(QString noteId);

protected:
    std::shared_ptr<ApiClient> m_client;
};
