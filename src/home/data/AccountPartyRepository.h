#pragma once

#include "core/records/AccountParty.h"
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
    // A new party of the current book (the book saved in "activeBook").
    QCoro::Task<Result<std::shared_ptr<AccountParty>>> createAccountParty(QString name, QString phoneNumber);

protected:
    std::shared_ptr<AccountPartyRemoteDataSource> m_dataSource;
};
