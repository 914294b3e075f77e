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

    // The parties of the book `bookId`, the server's last one first. The
    // book, here and below, is the caller's: the one its request was made
    // for.
    QCoro::Task<Result<AccountPartyList>> getBookParties(const QString &bookId);
    // A new party of the book `bookId`.
    QCoro::Task<Result<std::shared_ptr<AccountParty>>> createAccountParty(QString name, QString phoneNumber,
                                                                          QString bookId);

    // Changes the party's name and phone number in the book `bookId`.
    QCoro::Task<Result<std::shared_ptr<AccountParty>>> editAccountParty(QString partyId, QString name,
                                                                        QString phoneNumber, QString bookId);
    QCoro::Task<Result<std::shared_ptr<AccountParty>>> deleteAccountParty(QString partyId);
    // The party's notes, the server's last one first.
    QCoro::Task<Result<AccountPartyNoteList>> getNotes(QString partyId);
    QCoro::Task<Result<std::shared_ptr<AccountPartyNote>>> addNote(QString partyId, QString dateText, QString text);
    QCoro::Task<Result<std::shared_ptr<AccountPartyNote>>> deleteNote(QString noteId);

protected:
    std::shared_ptr<AccountPartyRemoteDataSource> m_dataSource;
};
