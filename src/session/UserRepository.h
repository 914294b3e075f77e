#pragma once

#include "core/Result.h"
#include "core/ServerException.h"

#include <QCoro/QCoroTask>
#include <memory>

class UserRemoteDataSource;
struct User;

using UserResult = Result<std::shared_ptr<User>, ServerException>;

// The signed-in user's account. Never raises.
class UserRepository {
public:
    explicit UserRepository(std::shared_ptr<UserRemoteDataSource> dataSource);

    // Loads the user record, chooses its current book (the saved one, else
    // the first), and brings the preferences and the SMS credit up to date.
    // The failure is the whole ServerException.
    QCoro::Task<UserResult> getUser();

private:
    std::shared_ptr<UserRemoteDataSource> m_dataSource;
};
