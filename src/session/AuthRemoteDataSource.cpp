/*
 * Sends the four sign-in requests. Login and code verification differ only in path and body and
 * share startSession, which reads the answer, saves the session and refills the services in a
 * fixed order. Signup and resending the code save nothing here and report a plain true. Failures
 * leave as exceptions.
 */
#include "session/AuthRemoteDataSource.h"

#include "home/EntryPoints.h"
#include "core/storage/LocalRecordStore.h"
#include "core/storage/Preferences.h"
#include "core/net/RemoteCall.h"
#include "core/ServiceRegistry.h"
#include "core/SmsCreditCounter.h"
#include "core/records/User.h"

AuthRemoteDataSource::AuthRemoteDataSource()
    : AuthRemoteDataSource(serviceRegistry().get<ApiClient>(), serviceRegistry().get<LocalRecordStore>()) {}

AuthRemoteDataSource::AuthRemoteDataSource(std::shared_ptr<ApiClient> client, std::shared_ptr<LocalRecordStore> records)
    : m_client(std::move(client)), m_records(std::move(records)) {}

AuthRemoteDataSource::SessionAnswer AuthRemoteDataSource::readSessionAnswer(const QJsonObject &answer) {
    // The whole answer is read before anything is saved: an answer with a
    // token but without a name must not leave a session behind.
    SessionAnswer session;
    session.token = json::requireString(answer, QLatin1String("token"));
    session.user = User::fromJson(answer);
    return session;
}

// The arguments are taken by value because the coroutine still uses them after it has been
// suspended, when the caller's own strings may be gone.
QCoro::Task<std::shared_ptr<User>> AuthRemoteDataSource::startSession(QString path, QJsonObject body,
                                                                      QString phoneNumber) {
    const ApiRequest request = ApiRequest::post(path).withJson(body);
    const SessionAnswer answer = co_await remoteCall(m_client, request, decode::object(&readSessionAnswer));
    // Only the saving steps are inside the try: an error from the request or from reading the
    // answer leaves unchanged, with nothing saved yet.
    try {
        saveToken(answer.token);
        savePhoneNumber(phoneNumber);  // the number that was sent, not one from the answer
        co_await saveUserName(answer.user->name);
        // A missing card value is saved as an empty string and not skipped, so that the value of
        // an earlier user does not stay behind.
        saveCardHolder(answer.user->cardHolder.value_or(QString()));
        saveCardNumber(answer.user->cardNumber.value_or(QString()));
        // The order matters: the token is saved and the old store closed before the services are
        // filled anew.
        co_await m_records->close();
        // The hook is optional. It is held in a local variable for as long as the call is awaited.
        if (const auto fill = entryPoints().fillServices)
            co_await fill();
        smsCreditCounter::set(answer.user->smsCredit);
    } catch (const std::exception &) {
        // Any standard exception from the steps above reaches the caller as this one type, with
        // code 0.
        throw ServerException(messages::noContent(), 0);
    }
    co_return answer.user;
}

QCoro::Task<std::shared_ptr<User>> AuthRemoteDataSource::login(QString phoneNumber, QString password) {
    QJsonObject body;
    body.insert(QStringLiteral("phoneNumber"), phoneNumber);
    body.insert(QStringLiteral("password"), password);
    // No co_await is needed: the task of startSession is handed straight to the caller.
    return startSession(QStringLiteral("users/login"), body, phoneNumber);
}

QCoro::Task<bool> AuthRemoteDataSource::signup(QString name, QString phoneNumber, QString password) {
    QJsonObject body;
    body.insert(QStringLiteral("name"), name);
    body.insert(QStringLiteral("phoneNumber"), phoneNumber);
    body.insert(QStringLiteral("password"), password);
    body.insert(QStringLiteral("gateWay"), QStringLiteral("Direct"));
    // The caller gets the fixed value true; nothing is taken from the answer's content.
    return remoteCall(m_client, ApiRequest::post(QStringLiteral("users/signup")).withJson(body), decode::fixed(true));
}

QCoro::Task<std::shared_ptr<User>> AuthRemoteDataSource::verifyCode(QString phoneNumber, QString code) {
    QJsonObject body;
    body.insert(QStringLiteral("phoneNumber"), phoneNumber);
    body.insert(QStringLiteral("verifyCode"), code);
    return startSession(QStringLiteral("users/verifyCode"), body, phoneNumber);
}

QCoro::Task<bool> AuthRemoteDataSource::resendCode(QString phoneNumber) {
    QJsonObject body;
    body.insert(QStringLiteral("phoneNumber"), phoneNumber);
    return remoteCall(m_client, ApiRequest::post(QStringLiteral("users/resendCode")).withJson(body), decode::fixed(true));
}
