#pragma once

#include "core/net/Result.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>

class AuthRemoteDataSource;
struct User;

using AuthUserResult = Result<std::shared_ptr<User>>;

// The sign-in road. Never raises.
class AuthRepository {
public:
    explicit AuthRepository(std::shared_ptr<AuthRemoteDataSource> dataSource);

    // On success the user's current book is chosen (the saved one, else the
    // first) and saved.
    QCoro::Task<AuthUserResult> login(QString phoneNumber, QString password);
    // On success the first-run flag is set for the new user.
    QCoro::Task<Result<QString>> signup(QString name, QString phoneNumber, QString password);
    QCoro::Task<AuthUserResult> verifyCode(QString phoneNumber, QString code);
    QCoro::Task<Result<QString>> resendCode(QString phoneNumber);

private:
    std::shared_ptr<AuthRemoteDataSource> m_dataSource;
};
