/*
 * Computes bank balances and keeps bank transactions in step with the book transactions that
 * caused them. The link runs both ways: the bank record holds the book transaction's id, and the
 * book transaction holds the bank record's id. linkBankTransaction sets both ends, and
 * unlinkBankTransaction removes the bank record by the id it holds. When a book transaction is
 * replaced, unlink has to come before link, since link does not look for an earlier bank record
 * and the cost would count twice.
 */
#include "DevState.h"

// The banks of the stand-in server and the link between a book transaction
// that names a bank and the bank transaction made for it.

namespace {

const QString idKey = QStringLiteral("id");
const QString userKey = QStringLiteral("user");
const QString bankKey = QStringLiteral("bank");
const QString linkKey = QStringLiteral("bankTransaction");
const QString bookTransactionKey = QStringLiteral("bookTransaction");
const QString partyKey = QStringLiteral("accountParty");

// Looks up by id without an owner, and works on const tables, which DevState::find can't take from
// a const method.
const QJsonObject *findIn(const DevState::Records &table, const QString &id) {
    for (const QJsonObject &record : table)
        if (record.value(idKey).toString() == id)
            return &record;
    return nullptr;
}

}  // namespace

QJsonObject DevState::bankJson(const QJsonObject &bank) const {
    QJsonObject out = publicJson(bank);
    const QString id = bank.value(idKey).toString();
    // Starts from the stored opening balance and replays the bank's records. An opening 1,000 with
    // 300 "in" and 200 "out" gives 1,100. The result goes into the copy alone; storing it back in
    // the bank would count those records again next time.
    qint64 balance = bank.value(QLatin1String("balance")).toInteger();
    for (const QJsonObject &record : bankTransactions) {
        if (record.value(bankKey).toString() != id)
            continue;
        const qint64 cost = record.value(QLatin1String("cost")).toInteger();
        balance += record.value(QLatin1String("ioType")).toString() == QLatin1String("in") ? cost : -cost;
    }
    out.insert(QStringLiteral("balance"), QJsonValue(balance));
    return out;
}

QJsonObject DevState::bankTransactionJson(const QJsonObject &record) const {
    QJsonObject out = publicJson(record);
    // Both fields hold bare ids in the stored record. They are removed first so that an id whose
    // target is gone doesn't reach the client as a string where an object is expected.
    out.remove(partyKey);
    out.remove(bookTransactionKey);
    if (const QJsonObject *party = findIn(parties, record.value(partyKey).toString())) {
        QJsonObject partyOut{{idKey, party->value(idKey)}, {QStringLiteral("name"), party->value(QLatin1String("name"))}};
        if (const QJsonObject *book = findIn(books, party->value(QLatin1String("book")).toString()))
            partyOut.insert(QStringLiteral("book"), QJsonObject{{QStringLiteral("name"), book->value(QLatin1String("name"))}});
        out.insert(partyKey, partyOut);
    }
    if (const QJsonObject *linked = findIn(transactions, record.value(bookTransactionKey).toString()))
        out.insert(bookTransactionKey, publicJson(*linked));
    return out;
}

// The transaction must already have its "id" and "user", as both are copied into the bank record.
// The changes are made to the object passed in, so a caller working on a copy has to store it
// afterwards.
void DevState::linkBankTransaction(QJsonObject &bookTransaction) {
    // Drops a link id carried over from an earlier state, so the early returns below leave no link
    // behind.
    bookTransaction.remove(linkKey);
    const QString bankId = bookTransaction.value(bankKey).toString();
    if (bankId.isEmpty()) {
        bookTransaction.remove(bankKey);
        return;
    }
    const QString userId = bookTransaction.value(userKey).toString();
    if (!find(banks, userId, bankId)) {
        bookTransaction.remove(bankKey);
        return;
    }
    QJsonObject record{{idKey, newId()},
                       {userKey, userId},
                       {bankKey, bankId},
                       {QStringLiteral("cost"), bookTransaction.value(QLatin1String("cost"))},
                       {QStringLiteral("ioType"), bookTransaction.value(QLatin1String("ioType"))},
                       {QStringLiteral("date"), bookTransaction.value(QLatin1String("date"))},
                       {partyKey, bookTransaction.value(partyKey)},
                       {bookTransactionKey, bookTransaction.value(idKey)}};
    // Optional fields are copied when present, so the bank record doesn't gain null entries for
    // them.
    for (const QString &key : {QStringLiteral("type"), QStringLiteral("description")})
        if (bookTransaction.contains(key))
            record.insert(key, bookTransaction.value(key));
    bookTransaction.insert(linkKey, record.value(idKey));
    bankTransactions.append(record);
}

void DevState::unlinkBankTransaction(const QJsonObject &bookTransaction) {
    const QString transactionId = bookTransaction.value(idKey).toString();
    removeWhere(bankTransactions, [&transactionId](const QJsonObject &record) {
        // Manual deposits and withdrawals have no book transaction, and their missing field reads
        // as an empty string. Without the test for an empty id, a transaction lacking an id would
        // match and delete all of them.
        return !transactionId.isEmpty() && record.value(bookTransactionKey).toString() == transactionId;
    });
}

// Takes no user id, so the caller has to establish that the bank belongs to the user before
// calling.
void DevState::removeBank(const QString &bankId) {
    removeWhere(bankTransactions,
                [&bankId](const QJsonObject &record) { return record.value(bankKey).toString() == bankId; });
    // Iterates by reference, so the stored transactions are edited themselves. Both ends of the
    // link go together, since the bank records were just deleted.
    for (QJsonObject &transaction : transactions) {
        if (transaction.value(bankKey).toString() == bankId) {
            transaction.remove(bankKey);
            transaction.remove(linkKey);
        }
    }
    removeWhere(banks, [&bankId](const QJsonObject &bank) { return bank.value(idKey).toString() == bankId; });
}
