#pragma once

#include <QCoro/QCoroTask>
#include <memory>

class ApiClient;
struct User;

// The requests of the signed-in user's own account.
class UserRemoteDataSource {
public:
    explicit UserRemoteDataSource(std::shared_ptr<ApiClient> client);

    // GET "users": the whole user record. A connection that cannot be made or
    // breaks raises the VPN message with code 503.
    QCoro::Task<std::shared_ptr<User>> getUser();

protected:
    std::shared_ptr<ApiClient> m_client;
};
