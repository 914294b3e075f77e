#pragma once

#include "core/records/Bank.h"
#include "core/net/Result.h"

#include <QCoro/QCoroTask>
#include <memory>

class BankRemoteDataSource;

using BankListResult = Result<BankList>;

// Bank and cash accounts on the server. Never raises: a failure is the
// message to show ("خطای نامشخص" when the server gave none).
class BankRepository {
public:
    explicit BankRepository(std::shared_ptr<BankRemoteDataSource> dataSource);
    virtual ~BankRepository() = default;

    // Every account of the user, in the server's order.
    QCoro::Task<BankListResult> getBanks();

protected:
    std::shared_ptr<BankRemoteDataSource> m_dataSource;
};
