/*
 * Turns the data source's requests into results that hold a value or a failure. A successful user
 * load also picks the current book, sets the SMS credit counter and saves the phone number, name
 * and card details; a profile update or a logout does none of this here.
 */
#include "home/data/UserRepository.h"

#include "core/CommonMessages.h"
#include "core/storage/Preferences.h"
#include "core/net/RepositoryCall.h"
#include "core/SmsCreditCounter.h"
#include "core/records/User.h"
#include "home/data/UserRemoteDataSource.h"

#include <utility>

UserRepository::UserRepository(std::shared_ptr<UserRemoteDataSource> dataSource)
    : m_dataSource(std::move(dataSource)) {}

void UserRepository::prefetchUser() {
    m_prefetched.emplace(m_dataSource->getUser());
}

QCoro::Task<UserResult> UserRepository::getUser() {
    // Empties the member before the first wait, so a prefetched answer serves one call and a later
    // or overlapping call sends its own request. Moving from the optional alone would leave it
    // set, holding a spent task.
    std::optional<QCoro::Task<std::shared_ptr<User>>> prefetched = std::exchange(m_prefetched, std::nullopt);
    std::optional<ServerException> failure;
    try {
        std::shared_ptr<User> user;
        if (prefetched)
            user = co_await std::move(*prefetched);
        else
            user = co_await m_dataSource->getUser();
        // The saved current book when the record has it (only the ledger
        // saves another one).
        if (!user->bookList.empty())
            user->selectActiveBook(readActiveBookId());
        smsCreditCounter::set(user->smsCredit);
        savePhoneNumber(user->phoneNumber);
        saveUserName(user->name);  // not awaited
        // Missing card details are saved as empty text, so they replace what an earlier load
        // saved.
        saveCardHolder(user->cardHolder.value_or(QString()));
        saveCardNumber(user->cardNumber.value_or(QString()));
        co_return UserResult::success(user);
    } catch (const ServerException &error) {
        failure = error;
    } catch (...) {
        failure = ServerException(messages::unknownError(), 400);
    }
    co_return UserResult::failure(*failure);
}

QCoro::Task<Result<std::shared_ptr<User>>> UserRepository::updateProfile(QString name, QString cardNumber,
                                                                        QString cardHolder) {
    // The lambda holds the data source itself, so it needs nothing of this repository.
    auto source = m_dataSource;
    return repositoryCall(
        [source, name, cardNumber, cardHolder] { return source->updateProfile(name, cardNumber, cardHolder); });
}

QCoro::Task<Result<QString>> UserRepository::logout() {
    auto source = m_dataSource;
    return repositoryCall([source]() -> QCoro::Task<QString> {
        co_await source->logout();
        co_return QStringLiteral("خروج از حساب با موفقیت انجام شد");
    });
}
