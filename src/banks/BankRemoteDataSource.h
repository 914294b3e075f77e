#pragma once

#include "core/records/Bank.h"

#include <QCoro/QCoroTask>
#include <memory>

class ApiClient;

// The requests about bank and cash accounts.
class BankRemoteDataSource {
public:
    explicit BankRemoteDataSource(std::shared_ptr<ApiClient> client);
    virtual ~BankRemoteDataSource() = default;

    // GET "bank": every account of the user, in the server's order. Raises
    // ServerException.
    QCoro::Task<BankList> getBanks();

protected:
    std::shared_ptr<ApiClient> m_client;
};
