#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// A user account of the stand-in server.
struct DevUser {
    QString id;
    QString name;
    QString phoneNumber;
    QString password;
    QString cardNumber;  // empty: none
    QString cardHolder;  // empty: none
    qint64 smsCredit = 100;
    bool verified = true;
    QString verifyCode;
};

// The stand-in server's data, in memory. Business records are JSON objects
// in the shapes the program reads, each with an "id"; "user" marks the owner.
class DevState {
public:
    // A new id of letters and digits.
    QString newId();

    DevUser &addUser(DevUser user);
    DevUser *userById(const QString &id);
    DevUser *userByPhone(const QString &phoneNumber);
    DevUser *userByToken(const QString &token);
    QString issueToken(const QString &userId);
    void revokeToken(const QString &token);

    // The whole user record as "users" answers it.
    QJsonObject userJson(const DevUser &user) const;

    // Records of one owner, in the order they were made.
    QList<QJsonObject> &books() { return m_books; }
    const QList<QJsonObject> &books() const { return m_books; }
    QJsonObject *bookById(const QString &userId, const QString &bookId);

    // Stored images, by folder ("commodity" or "transaction") and file name
    // (id + type). An upload route stores the picked file here.
    void putImage(const QString &folder, const QString &fileName, QByteArray bytes);
    const QByteArray *image(const QString &folder, const QString &fileName) const;
    void removeImage(const QString &folder, const QString &fileName);

    // Fills the demo account that scripts/run prints at start.
    void seedDemo();

    static QString demoPhoneNumber() { return QStringLiteral("09120000000"); }
    static QString demoPassword() { return QStringLiteral("123456"); }

private:
    quint64 m_nextId = 1;
    QHash<QString, DevUser> m_users;
    QHash<QString, QString> m_sessions;  // token -> user id
    QList<QJsonObject> m_books;
    QHash<QString, QByteArray> m_images;  // "folder/fileName" -> bytes
};
