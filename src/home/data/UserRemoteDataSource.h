#pragma once

#include <QCoro/QCoroTask>
#include <QByteArray>
#include <QJsonObject>
#include <QString>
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

    // PATCH "user": the answer carries only the account's own values (name,
    // phone number, card details, SMS credit); books, banks and warehouse
    // stay empty.
    QCoro::Task<std::shared_ptr<User>> updateProfile(QString name, QString cardNumber, QString cardHolder);

    // POST "users/logout"; the answer is not read (true once it came). A 401
    // answer also gives true: the server has no such session any more.
    QCoro::Task<bool> logout();

    // The record of the "users" answer's body, as getUser() decodes it (on
    // its worker thread): by the fast reader, else by Qt's; the same record
    // and the same errors either way. Throws json::DecodeError.
    static std::shared_ptr<User> decodeUser(const QByteArray &body);

    // The record of the "user" answer.
    static std::shared_ptr<User> profileFromJson(const QJsonObject &object);

protected:
    std::shared_ptr<ApiClient> m_client;
};
