#pragma once

#include "core/records/AccountParty.h"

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

protected:
    std::shared_ptr<ApiClient> m_client;
};
