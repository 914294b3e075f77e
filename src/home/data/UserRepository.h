#pragma once

#include "core/net/Result.h"
#include "core/net/ServerException.h"

#include <QCoro/QCoroTask>
#include <memory>
#include <optional>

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

    // Sends the request of getUser() now: the next getUser() takes its
    // answer instead of sending its own. The start sends it before it
    // builds its first page, whose session check then awaits it.
    void prefetchUser();

    // Sends the changed name and card details; the value carries them back.
    QCoro::Task<Result<std::shared_ptr<User>>> updateProfile(QString name, QString cardNumber, QString cardHolder);
    // Ends the session on the server; the value is the success text.
    QCoro::Task<Result<QString>> logout();

private:
    std::shared_ptr<UserRemoteDataSource> m_dataSource;
    // The request under way (or answered) that prefetchUser() sent. The
    // task holds all it needs: dropped, it ends on its own.
    std::optional<QCoro::Task<std::shared_ptr<User>>> m_prefetched;
};
