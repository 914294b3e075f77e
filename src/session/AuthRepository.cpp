/*
 * Wraps each request of the data source in repositoryCall, so that callers get a Result. Login
 * also picks the user's book, and signup sets a flag, both only after the request has succeeded.
 */
#include "session/AuthRepository.h"

#include "core/storage/Preferences.h"
#include "core/net/RepositoryCall.h"
#include "core/records/User.h"
#include "session/AuthRemoteDataSource.h"

AuthRepository::AuthRepository(std::shared_ptr<AuthRemoteDataSource> dataSource)
    : m_dataSource(std::move(dataSource)) {}

QCoro::Task<AuthUserResult> AuthRepository::login(QString phoneNumber, QString password) {
    // The lambda captures this copy and not `this`, so the request does not depend on the
    // repository staying alive.
    auto source = m_dataSource;
    return repositoryCall([source, phoneNumber, password]() -> QCoro::Task<std::shared_ptr<User>> {
        std::shared_ptr<User> user = co_await source->login(phoneNumber, password);
        // The saved current book when the record has it (only the ledger
        // saves another one).
        if (!user->bookList.empty())
            user->selectActiveBook(readActiveBookId());
        co_return user;
    });
}

QCoro::Task<Result<QString>> AuthRepository::signup(QString name, QString phoneNumber, QString password) {
    auto source = m_dataSource;
    return repositoryCall([source, name, phoneNumber, password]() -> QCoro::Task<QString> {
        co_await source->signup(name, phoneNumber, password);
        // Not reached when signup throws, so a failed signup leaves the flag untouched.
        saveNewUserFlag(true);
        co_return QStringLiteral("ثبت نام با موفقیت انجام شد");
    });
}

QCoro::Task<AuthUserResult> AuthRepository::verifyCode(QString phoneNumber, QString code) {
    auto source = m_dataSource;
    // Passes the user on unchanged; unlike login, it selects no book.
    return repositoryCall([source, phoneNumber, code] { return source->verifyCode(phoneNumber, code); });
}

QCoro::Task<Result<QString>> AuthRepository::resendCode(QString phoneNumber) {
    auto source = m_dataSource;
    return repositoryCall([source, phoneNumber]() -> QCoro::Task<QString> {
        // The bool is dropped, since a failure comes as an exception.
        co_await source->resendCode(phoneNumber);
        co_return QStringLiteral("کد با موفقیت ارسال شد");
    });
}
