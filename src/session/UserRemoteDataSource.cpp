/*
 * Requests the signed-in user's record through the shared client and decodes the JSON object into
 * a User.
 */
#include "session/UserRemoteDataSource.h"

#include "core/RemoteCall.h"
#include "core/User.h"

UserRemoteDataSource::UserRemoteDataSource(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

QCoro::Task<std::shared_ptr<User>> UserRemoteDataSource::getUser() {
    RemoteCallOptions options;
    // Just this failure gets its own message; the other options keep their defaults.
    options.onSocketFailure = ServerException(QStringLiteral("برای استفاده از برنامه فیلترشکن خود را غیرفعال کنید"), 503);
    co_return co_await remoteCall(m_client, ApiRequest::get(QStringLiteral("users")), decode::object(&User::fromJson),
                                  options);
}
