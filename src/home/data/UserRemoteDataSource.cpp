#include "home/data/UserRemoteDataSource.h"

#include "core/net/RemoteCall.h"
#include "core/records/FastJson.h"
#include "core/records/User.h"
#include "home/data/TransactionOrder.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// The user record: read by the fast reader, or by Qt's when the fast one
// leaves the text to it (both give the same record and the same errors).
std::shared_ptr<User> UserRemoteDataSource::decodeUser(const QByteArray &body) {
    std::optional<std::shared_ptr<User>> fast = json::fastDecode<User>(body);
    std::shared_ptr<User> user = fast ? std::move(*fast) : User::fromJson(json::asObject(decode::parse(body)));
#if defined(__GLIBC__)
    // Qt's reader frees much memory in small pieces when it decodes a large
    // record, which the allocator would otherwise keep for the life of the
    // program. (A smaller one leaves little: its memory is kept for the next
    // decode. The fast reader keeps its few large buffers for the thread's
    // next text, and trimming after it would only hold the record back.)
    constexpr qsizetype largeBody = 16 << 20;
    if (!fast && body.size() >= largeBody)
        malloc_trim(0);
#endif
    // Each book's transactions newest first, as the pages show them: put in
    // order here, on the decoding thread, not by the first page that shows
    // them.
    if (user)
        for (const auto &book : user->bookList)
            if (book)
                sortNewestFirst(book->bookTransactions);
    return user;
}

UserRemoteDataSource::UserRemoteDataSource(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

QCoro::Task<std::shared_ptr<User>> UserRemoteDataSource::getUser() {
    RemoteCallOptions options;
    options.onSocketFailure = ServerException(QStringLiteral("برای استفاده از برنامه فیلترشکن خود را غیرفعال کنید"), 503);
    // The record of a busy user is large: it is parsed and decoded on a
    // worker thread, so the splash keeps moving meanwhile.
    options.decodeOffThread = true;
    return remoteCall(m_client, ApiRequest::get(QStringLiteral("users")), &UserRemoteDataSource::decodeUser, options);
}

std::shared_ptr<User> UserRemoteDataSource::profileFromJson(const QJsonObject &object) {
    json::requireString(object, QLatin1String("id"));
    auto user = std::make_shared<User>();
    user->name = json::requireString(object, QLatin1String("name"));
    user->phoneNumber = json::requireString(object, QLatin1String("phoneNumber"));
    user->cardNumber = json::optionalString(object, QLatin1String("cardNumber"));
    user->cardHolder = json::optionalString(object, QLatin1String("cardHolder"));
    user->smsCredit = json::requireInteger(object, QLatin1String("smsCredit"));
    return user;
}

QCoro::Task<std::shared_ptr<User>> UserRemoteDataSource::updateProfile(QString name, QString cardNumber,
                                                                       QString cardHolder) {
    const QJsonObject body{{QStringLiteral("name"), name},
                           {QStringLiteral("cardNumber"), cardNumber},
                           {QStringLiteral("cardHolder"), cardHolder}};
    return remoteCall(m_client, ApiRequest::patch(QStringLiteral("user")).withJson(body),
                      decode::object(&UserRemoteDataSource::profileFromJson));
}

QCoro::Task<bool> UserRemoteDataSource::logout() {
    try {
        co_return co_await remoteCall(m_client, ApiRequest::post(QStringLiteral("users/logout")), decode::fixed(true));
    } catch (const ServerException &error) {
        // 401: the server no longer knows the session, so it is already
        // ended there; the logout goes on as if the server had confirmed it.
        if (error.answered() && error.statusCode() == 401)
            co_return true;
        throw;
    }
}
