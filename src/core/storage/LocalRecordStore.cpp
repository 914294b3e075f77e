/*
 * Keeps the records in one SQLite file behind a named Qt SQL connection, and that name doubles as
 * the open or closed state. open() checks the file and, when the check fails, sets it aside and
 * starts over with a new one. The record calls look the connection up by name and throw StoreError
 * on a closed store. Each insert or delete runs in its own transaction, which is rolled back when
 * the statement or the commit fails.
 */
#include "core/storage/LocalRecordStore.h"

#include "core/AppLog.h"
#include "core/storage/SetAside.h"

#include <QAtomicInt>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Qt registers connections by name for the whole process, and adding a name twice replaces the
// earlier connection. The counter gives each attempt its own name: the first is nivaro-records-0,
// and a retry in open() takes the next number.
QString nextConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("nivaro-records-%1").arg(counter.fetchAndAddRelaxed(1));
}

// Puts the step in front of the driver's text, as in "create table: ...", so the reason that
// openStoreFile() returns tells which check failed.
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
        // The text is taken before rollback(), which may replace the connection's last error.
        const std::string reason = db.lastError().text().toStdString();
        db.rollback();
        throw LocalRecordStore::StoreError("cannot commit a write: " + reason);
    }
}

// Opens the store file on a new connection of that name and checks that it
// is a store of ours that can be read and written. Returns why not (the
// connection is then removed again), or nothing.
std::optional<std::string> openStoreFile(const QString &connectionName, const QString &filePath) {
    std::optional<std::string> failure;
    {
        // The inner block ends the life of this handle and its queries before removeDatabase()
        // runs below; Qt requires that no handle or query on a connection is left when it is
        // removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(filePath);
        // Another process's lock is waited for this long, then counts as a failure.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
        if (!db.open()) {
            failure = "cannot be opened: " + db.lastError().text().toStdString();
        } else {
            try {
                QSqlQuery query(db);
                // SQLite reads the file only now: a file that is no store, a
                // damaged or cut-off one, or one locked elsewhere fails here.
                query.prepare(QStringLiteral("PRAGMA quick_check"));
                exec(query, "check");
                // A sound database answers with the single row "ok"; otherwise the rows describe
                // problems, and the first one goes into the message.
                if (!query.next() || query.value(0).toString() != QLatin1String("ok"))
                    throw LocalRecordStore::StoreError("damaged: " + query.value(0).toString().toStdString());
                // Ends the reading statement so that it does not stay active while the schema is
                // changed.
                query.finish();
                query.prepare(QStringLiteral(
                    "CREATE TABLE IF NOT EXISTS RegisterdSMS ("
                    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                    " bookTransactionId TEXT,"
                    " smsId INTEGER)"));
                exec(query, "create table");
                // Creating the index also fails when an existing table lacks the column or already
                // holds duplicate ids, and the file then counts as unusable. SQLite treats NULLs
                // as distinct, so many records without a transaction id can coexist.
                query.prepare(QStringLiteral(
                    "CREATE UNIQUE INDEX IF NOT EXISTS RegisterdSMS_bookTransactionId"
                    " ON RegisterdSMS (bookTransactionId)"));
                exec(query, "create index");
                // A table of another shape under the same name is no store of ours.
                query.prepare(QStringLiteral("SELECT name FROM pragma_table_info('RegisterdSMS')"));
                exec(query, "read the table's columns");
                QStringList columns;
                while (query.next())
                    columns << query.value(0).toString();
                query.finish();
                // Extra columns are accepted; only a missing one rejects the file.
                for (const char *column : {"id", "bookTransactionId", "smsId"})
                    if (!columns.contains(QLatin1String(column)))
                        throw LocalRecordStore::StoreError("another schema: no column " + std::string(column));
                // The store must take writes too.
                query.prepare(QStringLiteral("BEGIN IMMEDIATE"));
                // BEGIN IMMEDIATE asks for the write lock at once, so a file that another process
                // is writing to fails here after the busy timeout and not at the first put(). The
                // ROLLBACK gives the lock back with nothing changed.
                exec(query, "start a write");
                query.prepare(QStringLiteral("ROLLBACK"));
                exec(query, "end a write");
            } catch (const LocalRecordStore::StoreError &error) {
                failure = error.what();
            }
        }
        if (failure)
            db.close();
    }
    if (failure)
        QSqlDatabase::removeDatabase(connectionName);
    return failure;
}

// Depends on the column order id, bookTransactionId, smsId, so every SELECT passed here must keep
// it. NULL becomes an empty optional, which stays distinct from an empty text or the number 0.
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

// Does the work of close() directly, because a destructor cannot await. The false argument keeps
// database() from reopening the connection during the lookup.
LocalRecordStore::~LocalRecordStore() {
    if (isOpen()) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

// There is no co_await inside, so the check and the retry run in one go on the calling thread. An
// exception is held in the task and reaches the caller when the task is awaited.
QCoro::Task<> LocalRecordStore::open(const QString &folder, const QString &instanceName) {
    // An open store stays as it is even when another folder or instance name is passed; close()
    // has to come first to switch files.
    if (isOpen())
        co_return;
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw StoreError("the documents folder cannot be used");
    const QString filePath = QDir(folder).filePath(instanceName + QStringLiteral(".sqlite"));
    QString connectionName = nextConnectionName();
    std::optional<std::string> failure = openStoreFile(connectionName, filePath);
    if (failure) {
        // A store that cannot be used never stops the program: it is kept
        // under another name, and a fresh one takes its place.
        const QString movedTo = setAside(filePath);
        // Without the move a fresh store would meet the same bad file, so the first reason is
        // reported.
        if (movedTo.isEmpty())
            throw StoreError(*failure);
        // SQLite's side files have to go too: an old journal or log left beside a new database of
        // the same name could be applied to it. Those that do not exist are skipped by setAside().
        for (const char *companion : {"-journal", "-wal", "-shm"})
            setAside(filePath + QLatin1String(companion));
        qCWarning(appLog).noquote() << "the record store could not be used (" << QString::fromStdString(*failure)
                                    << "); it was moved to" << movedTo << "and a fresh store was started";
        connectionName = nextConnectionName();
        failure = openStoreFile(connectionName, filePath);
        if (failure)
            throw StoreError(*failure);
    }
    // Set only after success, so isOpen() stays false when open() throws.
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
    // Only the connection name is cleared; filePath() still gives the last file after closing.
    m_connectionName.clear();
}

bool LocalRecordStore::isOpen() const {
    return !m_connectionName.isEmpty();
}

void LocalRecordStore::requireOpen() const {
    if (!isOpen())
        throw StoreError("the record store is closed");
}

// The id in the given record is ignored, because SQLite assigns one. AUTOINCREMENT does not hand
// out ids of deleted rows again, which lets findAll() order by id to get the order of storing.
// Records without a transaction id skip the duplicate check.
qint64 LocalRecordStore::put(const RegisterdSMS &record) {
    requireOpen();
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    // The unique index would refuse it too; asking first tells the two failures apart.
    if (record.bookTransactionId && !whereBookTransactionIdEquals(*record.bookTransactionId).empty())
        throw DuplicateError("a record for this transaction exists");
    beginWrite(db);
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO RegisterdSMS (bookTransactionId, smsId) VALUES (?, ?)"));
    // An empty optional is bound as a typed null, which is stored as NULL and comes back from
    // recordFrom() as an empty optional.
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

// The unique index allows one row per transaction id, so the result is empty or holds a single
// record. put() uses it as its duplicate check.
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
    // Zero when nothing matched; that is not an error, and the empty transaction is still
    // committed.
    const int deleted = query.numRowsAffected();
    commitWrite(db);
    return deleted;
}
