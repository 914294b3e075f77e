#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>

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
// in the shapes the program reads, each with an "id"; "user" marks the
// owner and is never sent. Sums (a book's and a party's "debtSum" and
// "claimSum") are computed from the transactions when a record is sent.
class DevState {
public:
    using Records = QList<QJsonObject>;

    // A new id of letters and digits.
    QString newId();
    // The current time as the server writes dates.
    static QString now();

    DevUser &addUser(DevUser user);
    DevUser *userById(const QString &id);
    DevUser *userByPhone(const QString &phoneNumber);
    DevUser *userByToken(const QString &token);
    QString issueToken(const QString &userId);
    void revokeToken(const QString &token);
    // A new four-digit code for the phone number (printed, as the SMS would
    // bring it).
    QString newVerifyCode(DevUser &user);

    // The whole user record as "users", "users/login" and "users/verifyCode" answer it.
    QJsonObject userJson(const DevUser &user) const;
    // A book with its sums, parties and transactions.
    QJsonObject bookJson(const QJsonObject &book, bool withLists) const;
    // A party with its sums.
    QJsonObject partyJson(const QJsonObject &party) const;
    // A record without the owner mark.
    static QJsonObject publicJson(QJsonObject record);

    // A user's commodities are sent newest first (the reverse of their
    // order here).
    Records books, parties, transactions, banks, commodities;
    // Deposits and withdrawals of the banks: "bank" (bank id), "cost",
    // "ioType", "type", "date", "description", the image, and for one made
    // by a book transaction "accountParty" (party id) and "bookTransaction"
    // (that transaction's id).
    Records bankTransactions;

    // A bank as the server sends it: its "balance" is the stored opening
    // balance plus its deposits minus its withdrawals.
    QJsonObject bankJson(const QJsonObject &bank) const;
    // A bank transaction as the server sends it: "accountParty" becomes
    // {"id", "name", "book": {"name"}} and "bookTransaction" the linked
    // transaction itself (each left out when it is gone).
    QJsonObject bankTransactionJson(const QJsonObject &record) const;
    // Called when a book transaction is stored: when it names a bank of its
    // owner, records the linked bank transaction (same cost, direction,
    // payment kind, date, description and party) and writes its id into
    // the transaction as "bankTransaction"; a bank the owner does not have
    // is dropped from the transaction.
    void linkBankTransaction(QJsonObject &bookTransaction);
    // Called before a book transaction is deleted or replaced: removes the
    // bank transaction linked to it, if any.
    void unlinkBankTransaction(const QJsonObject &bookTransaction);
    // Called when a book transaction of the party is stored, replaced or
    // deleted: the party's "updatedAt" becomes now, as the program sets it
    // when it applies the change (the party list is ordered by it).
    void touchParty(const QString &userId, const QString &partyId);
    // Removes a bank with its deposits and withdrawals; book transactions
    // that named it keep their sums and lose the link.
    void removeBank(const QString &bankId);

    // Notes of parties: "accountParty", "text", "date".
    Records notes;

    // Manual stock entries and exits of commodities ("warehouse/io").
    Records stockMovements;

    // The stock of the commodities named by a book transaction's invoice
    // lines ("commodities"): an in line adds its quantity and sets the buy
    // price, an out line takes it away and sets the sell price; `revert`
    // gives the quantities back (prices stay). A line whose commodity is gone
    // moves nothing.
    void moveInvoiceStock(const QJsonObject &bookTransaction, bool revert = false);
    // The invoice lines of `userId`'s transactions that name the commodity,
    // each with "accountPartyName" and "bookName", as "warehouse/io" lists
    // them.
    QList<QJsonObject> invoiceLinesOf(const QString &userId, const QString &commodityId) const;

    // The records of a table that belong to `userId` (and, when given, whose
    // `key` equals `value`), in the order they were made.
    Records owned(const Records &table, const QString &userId, const QString &key = {},
                  const QString &value = {}) const;
    QJsonObject *find(Records &table, const QString &userId, const QString &id);
    // Adds a book of `userId`; returns the new record.
    const QJsonObject &addBook(const QString &userId, const QString &name, const QString &description,
                               const QString &currency);
    void removeWhere(Records &table, const std::function<bool(const QJsonObject &)> &match);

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
    QJsonObject sums(const QString &key, const QString &id, bool partySide) const;

    quint64 m_nextId = 1;
    QHash<QString, DevUser> m_users;
    QHash<QString, QString> m_sessions;  // token -> user id
    QHash<QString, QByteArray> m_images;  // "folder/fileName" -> bytes
};
