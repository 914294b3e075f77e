#pragma once

#include "core/records/AccountParty.h"
#include "core/records/AccountPartyNote.h"
#include "core/net/Result.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>

class AccountPartyRemoteDataSource;

// Account parties. Never raises: a failure is the message to show.
class AccountPartyRepository {
public:
    explicit AccountPartyRepository(std::shared_ptr<AccountPartyRemoteDataSource> dataSource);

    // The parties of the current book (the book saved in "activeBook", read
    // when this is called), the server's last one first.
    QCoro::Task<Result<AccountPartyList>> getBookParties();
    // The same for the book with this id.
    QCoro::Task<Result<AccountPartyList>> getBookParties(const QString &bookId);
    // A new party of the book `bookId` (the book saved in "activeBook" when
    // empty).
    QCoro::Task<Result<std::shared_ptr<AccountParty>>> createAccountParty(QString name, QString phoneNumber,
                                                                          QString bookId = QString());

    // Changes the party's name and phone number in the current book.
    QCoro::Task<Result<std::shared_ptr<AccountParty>>> editAccountParty(QString partyId, QString name,
                                                                        QString phoneNumber);
    QCoro::Task<Result<std::shared_ptr<AccountParty>>> deleteAccountParty(QString partyId);
    // The party's notes, the server's last one first.
    QCoro::Task<Result<AccountPartyNoteList>> getNotes(QString partyId);
    QCoro::Task<Result<std::shared_ptr<AccountPartyNote>>> addNote(QString partyId, QString dateText, QString text);
    QCoro::Task<Result<std::shared_ptr<AccountPartyNote>>> deleteNote(QString noteId);

protected:
    std::shared_ptr<AccountPartyRemoteDataSource> m_dataSource;
};
