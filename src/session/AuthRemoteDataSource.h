#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>
#include <memory>

class ApiClient;
class LocalRecordStore;
struct User;

// The requests of the sign-in road. A successful login or code verification
// starts the session: the token and the user's contact details are saved,
// the local record store is closed and the service registry is filled anew,
// so every later request carries the new token.
class AuthRemoteDataSource {
public:
    // Takes the registry's HTTP client and local record store.
    AuthRemoteDataSource();
    AuthRemoteDataSource(std::shared_ptr<ApiClient> client, std::shared_ptr<LocalRecordStore> records);

    QCoro::Task<std::shared_ptr<User>> login(QString phoneNumber, QString password);
    QCoro::Task<bool> signup(QString name, QString phoneNumber, QString password);
    QCoro::Task<std::shared_ptr<User>> verifyCode(QString phoneNumber, QString code);
    QCoro::Task<bool> resendCode(QString phoneNumber);

    // What a login or verification answer must hold before anything is saved.
    struct SessionAnswer {
        QString token;
        std::shared_ptr<User> user;
    };
    // Throws json::DecodeError when a value is missing or of the wrong type.
    static SessionAnswer readSessionAnswer(const QJsonObject &answer);

private:
    QCoro::Task<std::shared_ptr<User>> startSession(QString path, QJsonObject body, QString phoneNumber);

    std::shared_ptr<ApiClient> m_client;
    std::shared_ptr<LocalRecordStore> m_records;
};
