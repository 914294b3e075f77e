/*
 * Checks LocalRecordStore against real SQLite files in a temporary folder. Before each test, init
 * opens a store in an empty folder; the test works on it through m_store, and cleanup closes it
 * and removes the folder. Opening and closing are tasks that have to be awaited, while the record
 * calls in between return directly. The later tests damage or block the store file while m_store
 * is closed, then open a second store on the same folder or start the program's services through
 * the registry.
 */
#include "core/ServiceRegistry.h"
#include "core/storage/LocalRecordStore.h"
#include "support/Await.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Leaves id at its unset value, so put has to assign one. The transaction id is always present in
// the result, even when the text is empty; only smsId can be absent, by passing std::nullopt.
RegisterdSMS smsRecord(const QString &transactionId, std::optional<qint64> smsId) {
    RegisterdSMS record;
    record.bookTransactionId = transactionId;
    record.smsId = smsId;
    return record;
}

}  // namespace

class LocalRecordStoreTest : public QObject {
    Q_OBJECT

private:
    // Deletes the folder when destroyed. It is declared before m_store so that, on destruction in
    // reverse order, the store goes first.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<LocalRecordStore> m_store;

    // Needs m_dir to exist. A store already in m_store is destroyed by the assignment, so a test
    // that reopens has to close it first.
    void openStore() {
        m_store = std::make_unique<LocalRecordStore>();
        awaitTask(m_store->open(m_dir->path()));
    }

private slots:
    // Qt Test calls this before each test function and again for each data row, so no row sees
    // records left by another.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        openStore();
    }
    // Also runs after a failed check has left the test early. The store is closed before its
    // folder is deleted, and for tests that closed it themselves this is a second close, which
    // closingTwiceIsHarmless covers.
    void cleanup() {
        if (m_store)
            awaitTask(m_store->close());
        m_store.reset();
        m_dir.reset();
    }

    void storeFileLivesInTheFolder() {
        QVERIFY(m_store->isOpen());
        // The left side is the folder that holds the store file, the right side the temporary
        // folder itself, both made absolute so that they compare as equal text.
        QCOMPARE(QFileInfo(m_store->filePath()).absolutePath(), QFileInfo(m_dir->path()).absoluteFilePath());
        QCOMPARE(QFileInfo(m_store->filePath()).completeBaseName(), QStringLiteral("default"));
        QVERIFY(QFileInfo::exists(m_store->filePath()));
    }

    void putGivesANewId() {
        RegisterdSMS record = smsRecord(QStringLiteral("t1"), 41);
        QCOMPARE(record.id, RegisterdSMS::unsetId);
        const qint64 first = m_store->put(record);
        const qint64 second = m_store->put(smsRecord(QStringLiteral("t2"), 42));
        QVERIFY(first != RegisterdSMS::unsetId);
        QVERIFY(second != first);
        const auto all = m_store->findAll();
        QCOMPARE(all.size(), size_t(2));
        // The checks by position rely on findAll returning records in the order they were put.
        QCOMPARE(all[0].id, first);
        QCOMPARE(all[0].bookTransactionId, std::optional<QString>(QStringLiteral("t1")));
        QCOMPARE(all[0].smsId, std::optional<qint64>(41));
        QCOMPARE(all[1].id, second);
    }

    // The refused put must leave the first record as it was: smsId stays 1 and is not replaced by
    // 2.
    void secondRecordForATransactionIsRefused() {
        m_store->put(smsRecord(QStringLiteral("t1"), 1));
        QVERIFY_THROWS_EXCEPTION(LocalRecordStore::DuplicateError, m_store->put(smsRecord(QStringLiteral("t1"), 2)));
        QCOMPARE(m_store->findAll().size(), size_t(1));
        QCOMPARE(m_store->findAll()[0].smsId, std::optional<qint64>(1));
        // The index compares exactly: another case is another transaction.
        m_store->put(smsRecord(QStringLiteral("T1"), 3));
        QCOMPARE(m_store->findAll().size(), size_t(2));
    }

    void recordsSurviveCloseAndReopen() {
        const qint64 id = m_store->put(smsRecord(QStringLiteral("t1"), 7));
        awaitTask(m_store->close());
        QVERIFY(!m_store->isOpen());
        openStore();
        const auto all = m_store->findAll();
        QCOMPARE(all.size(), size_t(1));
        QCOMPARE(all[0].id, id);
        QCOMPARE(all[0].smsId, std::optional<qint64>(7));
        // Ids keep counting up after a reopen.
        QVERIFY(m_store->put(smsRecord(QStringLiteral("t2"), 8)) > id);
        // The unique index is still there.
        QVERIFY_THROWS_EXCEPTION(LocalRecordStore::DuplicateError, m_store->put(smsRecord(QStringLiteral("t1"), 9)));
    }

    void closingTwiceIsHarmless() {
        awaitTask(m_store->close());
        awaitTask(m_store->close());
        QVERIFY(!m_store->isOpen());
        // A closed store throws instead of returning an empty list, so a caller cannot mistake it
        // for a store without records.
        QVERIFY_THROWS_EXCEPTION(LocalRecordStore::StoreError, m_store->findAll());
    }

    void closingReleasesTheConnection() {
        // Qt keeps connections by name in a list for the whole process. Closing has to take the
        // store's name off that list, not merely close the database behind it.
        const QStringList before = QSqlDatabase::connectionNames();
        awaitTask(m_store->close());
        QVERIFY(QSqlDatabase::connectionNames().size() < before.size());
    }

    void absentValuesReadBackAbsent() {
        m_store->put(smsRecord(QStringLiteral("t1"), std::nullopt));
        // Built by hand because smsRecord would always set a transaction id. The default record
        // has none, and it must come back as absent, not as empty text.
        RegisterdSMS noTransaction;
        noTransaction.smsId = 5;
        m_store->put(noTransaction);
        const auto all = m_store->findAll();
        QCOMPARE(all.size(), size_t(2));
        QVERIFY(!all[0].smsId.has_value());
        QVERIFY(!all[1].bookTransactionId.has_value());
        QCOMPARE(all[1].smsId, std::optional<qint64>(5));
    }

    // 0 and -1 are ordinary values and must not be taken for an absent id. The largest qint64
    // would come back changed if it passed through a 32-bit integer or a double on its way.
    void smsIdExtremesAreKept() {
        m_store->put(smsRecord(QStringLiteral("t1"), 0));
        m_store->put(smsRecord(QStringLiteral("t2"), std::numeric_limits<qint64>::max()));
        m_store->put(smsRecord(QStringLiteral("t3"), -1));
        const auto all = m_store->findAll();
        QCOMPARE(all[0].smsId, std::optional<qint64>(0));
        QCOMPARE(all[1].smsId, std::optional<qint64>(std::numeric_limits<qint64>::max()));
        QCOMPARE(all[2].smsId, std::optional<qint64>(-1));
    }

    void whereTransactionIdEquals() {
        m_store->put(smsRecord(QStringLiteral("t1"), 1));
        m_store->put(smsRecord(QStringLiteral("t2"), 2));
        const auto found = m_store->whereBookTransactionIdEquals(QStringLiteral("t2"));
        QCOMPARE(found.size(), size_t(1));
        QCOMPARE(found[0].smsId, std::optional<qint64>(2));
        // The match is on the whole text and its case: "T2" differs from "t2" only in case, and
        // "t" is only its beginning, so neither finds a record.
        QVERIFY(m_store->whereBookTransactionIdEquals(QStringLiteral("T2")).empty());
        QVERIFY(m_store->whereBookTransactionIdEquals(QStringLiteral("t")).empty());
    }

    void deletingATransactionsRecords() {
        m_store->put(smsRecord(QStringLiteral("t1"), 1));
        m_store->put(smsRecord(QStringLiteral("t2"), 2));
        // The result is the number of records removed, here 1 of the 2 stored.
        QCOMPARE(m_store->deleteWhereBookTransactionIdEquals(QStringLiteral("t1")), 1);
        QCOMPARE(m_store->findAll().size(), size_t(1));
        QCOMPARE(m_store->findAll()[0].bookTransactionId, std::optional<QString>(QStringLiteral("t2")));
        // The transaction can be registered again afterwards.
        m_store->put(smsRecord(QStringLiteral("t1"), 3));
    }

    void deletingATransactionWithoutRecordsSucceeds() {
        m_store->put(smsRecord(QStringLiteral("t1"), 1));
        // Nothing to delete is a normal outcome: the count is 0, nothing is thrown and the other
        // record stays.
        QCOMPARE(m_store->deleteWhereBookTransactionIdEquals(QStringLiteral("none")), 0);
        QCOMPARE(m_store->findAll().size(), size_t(1));
    }

    void transactionIdsAreData_data() {
        QTest::addColumn<QString>("transactionId");
        QTest::newRow("quote") << QStringLiteral("it's");
        // Pasted into a statement, this text would close the literal and drop the table. As a
        // bound value it is only an odd transaction id.
        QTest::newRow("drop table") << QStringLiteral("'; DROP TABLE RegisterdSMS; --");
        QTest::newRow("double quote") << QStringLiteral("\"x\" OR 1=1");
        // In a LIKE pattern these two characters match any text that is not empty, so the search
        // would return "other" as well and give 2 records instead of 1.
        QTest::newRow("wildcards") << QStringLiteral("%_");
        QTest::newRow("persian") << QStringLiteral("تراکنش ۱");
    }
    void transactionIdsAreData() {
        QFETCH(QString, transactionId);
        // The record that must stay untouched: it shows up in the search or vanishes in the delete
        // if the id under test is read as anything but plain text.
        m_store->put(smsRecord(QStringLiteral("other"), 1));
        m_store->put(smsRecord(transactionId, 2));
        const auto found = m_store->whereBookTransactionIdEquals(transactionId);
        QCOMPARE(found.size(), size_t(1));
        QCOMPARE(found[0].bookTransactionId, std::optional<QString>(transactionId));
        QCOMPARE(m_store->deleteWhereBookTransactionIdEquals(transactionId), 1);
        const auto rest = m_store->findAll();
        QCOMPARE(rest.size(), size_t(1));
        QCOMPARE(rest[0].bookTransactionId, std::optional<QString>(QStringLiteral("other")));
    }

    void unusableFolderFailsToOpen() {
        LocalRecordStore store;
        // Without a folder there is no place for a fresh store, so this is an error for the
        // caller, unlike an unusable store file, which is moved aside.
        QVERIFY_THROWS_EXCEPTION(LocalRecordStore::StoreError, awaitTask(store.open(QString())));
        QVERIFY(!store.isOpen());
    }

    // A store file that cannot be used never stops the program: it is kept
    // under another name next to it, and a fresh store takes its place.
    void unusableStoreIsMovedAside_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("not a store") << QStringLiteral("garbage");
        QTest::newRow("cut off") << QStringLiteral("truncated");
        QTest::newRow("another schema") << QStringLiteral("schema");
        QTest::newRow("locked by another process") << QStringLiteral("locked");
        QTest::newRow("a folder in its place") << QStringLiteral("folder");
    }
    // Goes through four steps for each kind: spoil the closed store file, remember its bytes, open
    // a second store on the same folder, then check that the new store is empty and usable and the
    // old file was kept.
    void unusableStoreIsMovedAside() {
        QFETCH(QString, kind);
        const QString path = m_store->filePath();
        m_store->put(smsRecord(QStringLiteral("transaction-0"), 0));
        // The file must be released before it is altered below. m_store stays closed for the rest
        // of the test.
        awaitTask(m_store->close());

        // Set only for the "schema" and "locked" kinds, whose connection has to stay open while
        // the new store opens.
        std::optional<QSqlDatabase> holder;
        const QString holderName = QStringLiteral("test-holder");
        if (kind == QLatin1String("truncated")) {
            // A file of several pages, so the cut leaves a damaged store:
            // its records written in one transaction.
            QSqlDatabase writer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test-writer"));
            writer.setDatabaseName(path);
            QVERIFY(writer.open());
            QVERIFY(writer.transaction());
            QSqlQuery insert(writer);
            QVERIFY(insert.prepare(
                QStringLiteral("INSERT INTO RegisterdSMS (bookTransactionId, smsId) VALUES (?, ?)")));
            // Starts at 1 because transaction-0 was put above and transaction ids are unique.
            for (int i = 1; i < 300; ++i) {
                insert.addBindValue(QStringLiteral("transaction-%1").arg(i));
                insert.addBindValue(i);
                QVERIFY(insert.exec());
            }
            QVERIFY(writer.commit());
            // The query and the database handle must both let go of the connection before
            // removeDatabase, or Qt warns that it is still in use.
            insert = QSqlQuery();
            writer.close();
            writer = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("test-writer"));
        }
        if (kind == QLatin1String("garbage")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray(4096, 'x'));
        } else if (kind == QLatin1String("truncated")) {
            QVERIFY(QFileInfo(path).size() > 3 * 4096);
            // Keeps 4196 bytes of a file checked to be over 12288. SQLite's header at the start
            // survives, so the file still looks like a database although most of its content is
            // gone.
            QVERIFY(QFile::resize(path, 4096 + 100));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QFile::remove(path));
            // Puts a folder under the store file's name, with a subfolder in it so that it is not
            // empty.
            QVERIFY(QDir().mkpath(QDir(path).filePath(QStringLiteral("inside"))));
        } else {
            holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holderName);
            holder->setDatabaseName(path);
            QVERIFY(holder->open());
            QSqlQuery query(*holder);
            if (kind == QLatin1String("schema")) {
                QVERIFY(query.exec(QStringLiteral("DROP TABLE RegisterdSMS")));
                // The new table has the old name but other columns, so finding a table of that
                // name is not enough to accept the file.
                QVERIFY(query.exec(QStringLiteral("CREATE TABLE RegisterdSMS (id INTEGER PRIMARY KEY, note TEXT)")));
            } else {
                // The lock belongs to the connection and lasts after the query object is gone,
                // until holder is closed. SQLite locks between connections, so a second one in
                // this process can stand for another program.
                QVERIFY(query.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            }
        }
        // Read after the damage and before the new store opens. It stays empty for the folder,
        // which has no bytes to read, and the comparison further down is then skipped.
        const QByteArray before = kind == QLatin1String("folder") ? QByteArray() : [&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        // Taken once holder exists, so its connection counts on both sides of the comparison
        // below. A connection left over from a failed attempt to open the old file would make the
        // difference 2.
        const QStringList connectionsBefore = QSqlDatabase::connectionNames();

        LocalRecordStore store;
        awaitTask(store.open(m_dir->path()));
        QVERIFY(store.isOpen());
        QVERIFY(store.findAll().empty());
        store.put(smsRecord(QStringLiteral("t1"), 1));
        QCOMPARE(store.findAll().size(), size_t(1));
        // Only the fresh store's own connection was added.
        QCOMPARE(QSqlDatabase::connectionNames().size(), connectionsBefore.size() + 1);

        // Dirs is needed for the "folder" kind, where the thing kept is itself a folder.
        const QStringList kept = QDir(m_dir->path()).entryList({QStringLiteral("default.sqlite.unreadable-*")},
                                                              QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(kept.size(), 1);
        if (!before.isEmpty() && kind != QLatin1String("locked")) {
            QFile file(QDir(m_dir->path()).filePath(kept.first()));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), before);
        }
        awaitTask(store.close());
        if (holder) {
            holder->close();
            // The handle is dropped before removeDatabase for the same reason as with the writer
            // above.
            holder.reset();
            QSqlDatabase::removeDatabase(holderName);
        }
    }

    // The program starts in every case the store can be made anew: with an
    // unusable store file, and with a file where its folder should be.
    void programStartsWithAnUnusableStore_data() {
        QTest::addColumn<bool>("folderIsAFile");
        QTest::newRow("store file that is no store") << false;
        QTest::newRow("documents folder that is a file") << true;
    }
    void programStartsWithAnUnusableStore() {
        QFETCH(bool, folderIsAFile);
        awaitTask(m_store->close());
        TestEnvironment env;
        const QString documents = env.documentsFolder();
        // The item that is spoiled is either the documents folder itself or the store file inside
        // it.
        const QString broken = folderIsAFile ? documents : QDir(documents).filePath(QStringLiteral("default.sqlite"));
        // The folder has to go first, since a file cannot be created under a name that a folder
        // holds.
        if (folderIsAFile)
            QDir(documents).removeRecursively();
        QVERIFY(QDir().mkpath(QFileInfo(broken).absolutePath()));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a store");
        file.close();

        env.fillRegistry();
        const auto store = serviceRegistry().get<LocalRecordStore>();
        QVERIFY(store && store->isOpen());
        QVERIFY(QFileInfo(documents).isDir());
        QVERIFY(store->findAll().empty());
        // Looks next to the spoiled item. For the store file that means
        // default.sqlite.unreadable-* inside the documents folder; for the folder it means the
        // folder's own name with that ending, in its parent.
        const QStringList kept =
            QFileInfo(broken).absoluteDir().entryList({QFileInfo(broken).fileName() + QStringLiteral(".unreadable-*")});
        QCOMPARE(kept.size(), 1);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(LocalRecordStoreTest)
#include "tst_localrecordstore.moc"
