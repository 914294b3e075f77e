#include "core/storage/LocalRecordStore.h"

#include <QAtomicInt>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

QString nextConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("nivaro-records-%1").arg(counter.fetchAndAddRelaxed(1));
}

void exec(QSqlQuery &query, const char *what) {
    if (!query.exec())
        throw LocalRecordStore::StoreError(std::string(what) + ": " +
                                           query.lastError().text().toStdString());
}

void beginWrite(QSqlDatabase &db) {
    if (!db.transaction())
        throw LocalRecordStore::StoreError("cannot start a write: " + db.lastError().text().toStdString());
}

// A write counts only once it is committed.
void commitWrite(QSqlDatabase &db) {
    if (!db.commit()) {
        const std::string reason = db.lastError().text().toStdString();
        db.rollback();
        throw LocalRecordStore::StoreError("cannot commit a write: " + reason);
    }
}

RegisterdSMS recordFrom(const QSqlQuery &query) {
    RegisterdSMS record;
    record.id = query.value(0).toLongLong();
    if (!query.value(1).isNull())
        record.bookTransactionId = query.value(1).toString();
    if (!query.value(2).isNull())
        record.smsId = query.value(2).toLongLong();
    return record;
}

}  // namespace

LocalRecordStore::~LocalRecordStore() {
    if (isOpen()) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

QCoro::Task<> LocalRecordStore::open(const QString &folder, const QString &instanceName) {
    if (isOpen())
        co_return;
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw StoreError("the documents folder cannot be used");
    const QString connectionName = nextConnectionName();
    const QString filePath = QDir(folder).filePath(instanceName + QStringLiteral(".sqlite"));
    std::optional<std::string> failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(filePath);
        if (!db.open()) {
            failure = "the record store cannot be opened: " + db.lastError().text().toStdString();
        } else {
            // SQLite reads the file only now: a file that is no store fails here.
            QSqlQuery query(db);
            try {
                query.prepare(QStringLiteral(
                    "CREATE TABLE IF NOT EXISTS RegisterdSMS ("
                    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                    " bookTransactionId TEXT,"
                    " smsId INTEGER)"));
                exec(query, "create table");
                query.prepare(QStringLiteral(
                    "CREATE UNIQUE INDEX IF NOT EXISTS RegisterdSMS_bookTransactionId"
                    " ON RegisterdSMS (bookTransactionId)"));
                exec(query, "create index");
            } catch (const StoreError &error) {
                failure = error.what();
            }
        }
        if (failure)
            db.close();
    }
    if (failure) {
        // Nothing of a store that failed to open stays connected.
        QSqlDatabase::removeDatabase(connectionName);
        throw StoreError(*failure);
    }
    m_connectionName = connectionName;
    m_filePath = filePath;
}

QCoro::Task<> LocalRecordStore::close() {
    if (!isOpen())
        co_return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
}

bool LocalRecordStore::isOpen() const {
    return !m_connectionName.isEmpty();
}

void LocalRecordStore::requireOpen() const {
    if (!isOpen())
        throw StoreError("the record store is closed");
}

qint64 LocalRecordStore::put(const RegisterdSMS &record) {
    requireOpen();
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    // The unique index would refuse it too; asking first tells the two failures apart.
    if (record.bookTransactionId && !whereBookTransactionIdEquals(*record.bookTransactionId).empty())
        throw DuplicateError("a record for this transaction exists");
    beginWrite(db);
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO RegisterdSMS (bookTransactionId, smsId) VALUES (?, ?)"));
    query.addBindValue(record.bookTransactionId ? QVariant(*record.bookTransactionId)
                                                : QVariant(QMetaType::fromType<QString>()));
    query.addBindValue(record.smsId ? QVariant(*record.smsId) : QVariant(QMetaType::fromType<qint64>()));
    if (!query.exec()) {
        db.rollback();
        throw StoreError(query.lastError().text().toStdString());
    }
    const qint64 id = query.lastInsertId().toLongLong();
    commitWrite(db);
    return id;
}

std::vector<RegisterdSMS> LocalRecordStore::findAll() const {
    requireOpen();
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT id, bookTransactionId, smsId FROM RegisterdSMS ORDER BY id"));
    exec(query, "find all");
    std::vector<RegisterdSMS> records;
    while (query.next())
        records.push_back(recordFrom(query));
    return records;
}

std::vector<RegisterdSMS> LocalRecordStore::whereBookTransactionIdEquals(const QString &bookTransactionId) const {
    requireOpen();
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    // "=" on TEXT compares exactly (case-sensitive) in SQLite.
    query.prepare(QStringLiteral(
        "SELECT id, bookTransactionId, smsId FROM RegisterdSMS WHERE bookTransactionId = ? ORDER BY id"));
    query.addBindValue(bookTransactionId);
    exec(query, "find by transaction");
    std::vector<RegisterdSMS> records;
    while (query.next())
        records.push_back(recordFrom(query));
    return records;
}

int LocalRecordStore::deleteWhereBookTransactionIdEquals(const QString &bookTransactionId) {
    requireOpen();
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    beginWrite(db);
    QSqlQuery query(db);
    query.prepare(QStringLiteral("DELETE FROM RegisterdSMS WHERE bookTransactionId = ?"));
    query.addBindValue(bookTransactionId);
    if (!query.exec()) {
        db.rollback();
        throw StoreError(query.lastError().text().toStdString());
    }
    const int deleted = query.numRowsAffected();
    commitWrite(db);
    return deleted;
}
