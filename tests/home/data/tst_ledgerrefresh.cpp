// The ledger's refresh against the stand-in server: the user record, then
// the current book's parties and transactions, with failures, a user without
// books, a book picked while the refresh waits, and a controller closed
// before the refresh ends. Also where the registry keeps the controller.

#include "core/records/FindById.h"
#include "core/storage/Preferences.h"
#include "core/ServiceRegistry.h"
#include "home/data/AccountPartyRemoteDataSource.h"
#include "home/data/AccountPartyRepository.h"
#include "home/data/LedgerController.h"
#include "home/data/TransactionRemoteDataSource.h"
#include "home/data/TransactionRepository.h"
#include "support/Await.h"
#include "support/StateRecorder.h"
#include "support/TestEnvironment.h"

#include <QTest>

namespace {

using Recorder = StateRecorder<LedgerController>;

QStringList namesOf(const AccountPartyList &parties) {
    QStringList names;
    for (const auto &p : parties)
        names << p->name;
    return names;
}

QStringList descriptionsOf(const BookTransactionList &transactions) {
    QStringList texts;
    for (const auto &t : transactions)
        texts << t->description.value_or(QString());
    return texts;
}

}  // namespace

class LedgerRefreshTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> env;
    QString userId;
    QString bookA;
    QString bookB;

    DevState &server() { return env->server().state(); }

    QString addBook(const QString &name) {
        const QString id = server().newId();
        server().books.append(QJsonObject{{"id", id}, {"user", userId}, {"name", name}, {"currency", "ریال"}});
        return id;
    }

    // Each party changed a minute after the one added before it.
    QString addParty(const QString &book, const QString &name) {
        const QString id = server().newId();
        const QDateTime changed = QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC).addSecs(60 * partiesAdded++);
        server().parties.append(QJsonObject{{"id", id},
                                            {"user", userId},
                                            {"book", book},
                                            {"name", name},
                                            {"updatedAt", changed.toString(Qt::ISODateWithMs)}});
        return id;
    }
    int partiesAdded = 0;

    // A transaction of `book` dated `daysAgo` days back, named by its description.
    void addTransaction(const QString &book, const QString &party, const QString &name, int daysAgo) {
        server().transactions.append(QJsonObject{
            {"id", server().newId()},
            {"user", userId},
            {"book", book},
            {"accountParty", party},
            {"cost", 1000},
            {"ioType", "in"},
            {"description", name},
            {"date", QDateTime::currentDateTimeUtc().addDays(-daysAgo).toString(Qt::ISODateWithMs)}});
    }

    // A user with two books: A (parties A1, A2, A3; transactions made in the
    // order a2, a5, a1, counted in days ago) and B (party B1, transaction b).
    void seedTwoBooks() {
        bookA = addBook("A");
        const QString a1 = addParty(bookA, "A1");
        addParty(bookA, "A2");
        addParty(bookA, "A3");
        addTransaction(bookA, a1, "a2", 2);
        addTransaction(bookA, a1, "a5", 5);
        addTransaction(bookA, a1, "a1", 1);
        bookB = addBook("B");
        addTransaction(bookB, addParty(bookB, "B1"), "b", 3);
    }

    std::shared_ptr<User> refresh(const std::shared_ptr<LedgerController> &ledger, Recorder &recorder) {
        ledger->add<LedgerRefreshEvent>();
        if (!recorder.waitFor<LedgerRefreshedState>())
            return nullptr;
        const auto *state = recorder.last<LedgerRefreshedState>();
        return state->result.isSuccess() ? state->result.value() : nullptr;
    }

    int requestCount(const QString &path) { return env->server().requestsTo("GET", path).size(); }

    QString requestedBook(const QString &path) {
        const auto requests = env->server().requestsTo("GET", path);
        return requests.isEmpty() ? QString() : requests.last().query.queryItemValue("id");
    }

private Q_SLOTS:
    void init() {
        env = std::make_unique<TestEnvironment>();
        partiesAdded = 0;
        env->fillRegistry();
        DevUser account;
        account.name = "کاربر آزمون";
        account.phoneNumber = "09121234567";
        userId = server().addUser(account).id;
        saveToken(server().issueToken(userId));
        env->fillRegistry();
        env->server().clearRequests();
    }
    void cleanup() { env.reset(); }

    void registryHoldsTheLedgerAndItsRepositories() {
        ServiceRegistry &registry = serviceRegistry();
        QVERIFY(registry.has<AccountPartyRemoteDataSource>());
        QVERIFY(registry.has<TransactionRemoteDataSource>());
        QVERIFY(registry.has<AccountPartyRepository>());
        QVERIFY(registry.has<TransactionRepository>());
        const auto ledger = registry.get<LedgerController>();
        ledger->dispatch(std::make_shared<LedgerShowMainPageEvent>());
        env->fillRegistry();
        const auto renewed = registry.get<LedgerController>();
        QVERIFY(renewed != ledger);
        QVERIFY(stateAs<LedgerInitialState>(renewed->state()));
    }

    void refreshLoadsTheCurrentBooksLists() {
        seedTwoBooks();
        auto ledger = makeController<LedgerController>();
        Recorder recorder(ledger);
        const auto user = refresh(ledger, recorder);
        QVERIFY(user);
        QCOMPARE(recorder.count(), 1);
        QCOMPARE(user->activeBook->id, bookA);
        QCOMPARE(readActiveBookId(), bookA);
        QCOMPARE(requestedBook("book/ap"), bookA);
        QCOMPARE(requestedBook("book/transactions"), bookA);
        // The server's last party first; transactions newest first.
        QCOMPARE(namesOf(user->activeBook->accountPartyList), (QStringList{"A3", "A2", "A1"}));
        QCOMPARE(descriptionsOf(user->activeBook->bookTransactions), (QStringList{"a1", "a2", "a5"}));
        // The other book keeps what came with the user record.
        QCOMPARE(descriptionsOf(user->bookList[1]->bookTransactions), QStringList{"b"});
    }

    void failedUserLoadMakesNoListRequest() {
        seedTwoBooks();
        env->server().failNext("GET", "users", DevResponse::message(500, "سرور در دسترس نیست"));
        auto ledger = makeController<LedgerController>();
        Recorder recorder(ledger);
        ledger->add<LedgerRefreshEvent>();
        QVERIFY(recorder.waitFor<LedgerRefreshedState>());
        QTest::qWait(100);
        QCOMPARE(recorder.count(), 1);
        const UserResult &result = recorder.last<LedgerRefreshedState>()->result;
        QVERIFY(result.isFailure());
        QCOMPARE(result.error().message(), std::optional<QString>("سرور در دسترس نیست"));
        QCOMPARE(result.error().statusCode(), std::optional<int>(500));
        QCOMPARE(requestCount("book/ap"), 0);
        QCOMPARE(requestCount("book/transactions"), 0);
    }

    void failedListKeepsTheRecordsList_data() {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QStringList>("parties");
        QTest::addColumn<QStringList>("transactions");

        // The ledger keeps the parties by their change time and a book's
        // transactions by their date, newest first, whether the user record
        // or a list read brought them.
        QTest::newRow("parties fail") << "book/ap" << QStringList{"A3", "A2", "A1"}
                                      << QStringList{"a1", "a2", "a5"};
        QTest::newRow("transactions fail")
            << "book/transactions" << QStringList{"A3", "A2", "A1"} << QStringList{"a1", "a2", "a5"};
        QTest::newRow("transactions do not decode")
            << "book/transactions" << QStringList{"A3", "A2", "A1"} << QStringList{"a1", "a2", "a5"};
    }
    void failedListKeepsTheRecordsList() {
        QFETCH(QString, failing);
        QFETCH(QStringList, parties);
        QFETCH(QStringList, transactions);
        seedTwoBooks();
        if (QByteArray(QTest::currentDataTag()).contains("decode"))
            env->server().failNext("GET", failing, DevResponse::json(QJsonArray{QJsonObject{{"id", 1}}}));
        else
            env->server().failNext("GET", failing, DevResponse::message(500, "خطا"));
        auto ledger = makeController<LedgerController>();
        Recorder recorder(ledger);
        const auto user = refresh(ledger, recorder);
        QVERIFY(user);
        QCOMPARE(namesOf(user->activeBook->accountPartyList), parties);
        QCOMPARE(descriptionsOf(user->activeBook->bookTransactions), transactions);
        QCOMPARE(requestCount("book/ap"), 1);
        QCOMPARE(requestCount("book/transactions"), 1);
    }

    // A record without books asks for no book's lists (there is no book to
    // name).
    void userWithoutBooksAsksForNoList() {
        saveActiveBookId("gone");
        auto ledger = makeController<LedgerController>();
        Recorder recorder(ledger);
        const auto user = refresh(ledger, recorder);
        QVERIFY(user);
        QVERIFY(!user->activeBook);
        QCOMPARE(requestCount("book/ap"), 0);
        QCOMPARE(requestCount("book/transactions"), 0);
    }

    void bookPickedWhileListsLoadIsTheCurrentBook() {
        seedTwoBooks();
        auto ledger = makeController<LedgerController>();
        Recorder recorder(ledger);
        env->server().holdAnswers(QStringLiteral("GET"), QStringLiteral("book/ap"));
        ledger->add<LedgerRefreshEvent>();
        QTRY_COMPARE_WITH_TIMEOUT(env->server().heldCount(), 1, 10000);
        // The user picks book B while the party list is on its way.
        auto b = std::make_shared<Book>();
        b->id = bookB;
        ledger->dispatch(std::make_shared<LedgerBookSelectedEvent>(b));
        // The read out for A is not taken: the refresh is asked again for B.
        QVERIFY(QTest::qWaitFor([&] {
            env->server().releaseHeld();
            return recorder.last<LedgerRefreshedState>() != nullptr;
        }, 10000));

        QCOMPARE(requestedBook("book/ap"), bookB);
        QCOMPARE(requestedBook("book/transactions"), bookB);
        // The record, the preferences and every later request agree on the
        // newer choice.
        const auto user = recorder.last<LedgerRefreshedState>()->result.value();
        QCOMPARE(user->activeBook->id, bookB);
        QCOMPARE(user->activeBook, user->bookList[1]);
        QCOMPARE(readActiveBookId(), bookB);
        // A's parties are not put into B, which keeps those of the user
        // record; B's transactions were asked for B and are used.
        QCOMPARE(namesOf(user->activeBook->accountPartyList), QStringList{"B1"});
        QCOMPARE(descriptionsOf(user->activeBook->bookTransactions), QStringList{"b"});
        QCOMPARE(descriptionsOf(user->bookList[0]->bookTransactions), (QStringList{"a1", "a2", "a5"}));

        // Picking B again changes nothing: it is already the current book.
        recorder.clear();
        ledger->dispatch(std::make_shared<LedgerBookSelectedEvent>(b));
        QCOMPARE(recorder.count(), 0);
    }

    void bookPickedWhileTheUserLoadsIsTheOneLoaded() {
        seedTwoBooks();
        auto ledger = makeController<LedgerController>();
        Recorder recorder(ledger);
        env->server().holdAnswers(QStringLiteral("GET"), QStringLiteral("users"));
        ledger->add<LedgerRefreshEvent>();
        QTRY_COMPARE_WITH_TIMEOUT(env->server().heldCount(), 1, 10000);
        auto b = std::make_shared<Book>();
        b->id = bookB;
        ledger->dispatch(std::make_shared<LedgerBookSelectedEvent>(b));
        env->server().releaseHeld();
        QVERIFY(recorder.waitFor<LedgerRefreshedState>());
        const auto user = recorder.last<LedgerRefreshedState>()->result.value();
        QCOMPARE(user->activeBook->id, bookB);
        QCOMPARE(namesOf(user->activeBook->accountPartyList), QStringList{"B1"});
        QCOMPARE(descriptionsOf(user->activeBook->bookTransactions), QStringList{"b"});
    }

    // A receipt answered while a refresh is between its reads (the
    // transaction list already read) reaches the record the refresh builds:
    // once all answers are in, the record equals a fresh load.
    void changeAnsweredDuringTheRefreshReachesTheNewRecord() {
        seedTwoBooks();
        auto ledger = makeController<LedgerController>();
        Recorder recorder(ledger);
        const auto old = refresh(ledger, recorder);
        QVERIFY(old);
        const auto a1 = old->activeBook->accountPartyList.back();
        QCOMPARE(a1->name, QStringLiteral("A1"));

        env->server().setAnswerDelay(200);
        ledger->add<LedgerRefreshEvent>();
        QTRY_COMPARE_WITH_TIMEOUT(requestCount("book/transactions"), 2, 10000);
        // The receipt: the server holds it, its answer reaches the ledger now.
        const QString receiptId = server().newId();
        const QString date = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
        server().transactions.append(QJsonObject{{"id", receiptId}, {"user", userId}, {"book", bookA},
                                                 {"accountParty", a1->id}, {"cost", 25000}, {"ioType", "in"},
                                                 {"description", "receipt"}, {"date", date}});
        auto receipt = std::make_shared<BookTransaction>();
        receipt->id = receiptId;
        receipt->book = bookA;
        receipt->accountParty = a1->id;
        receipt->cost = 25000;
        receipt->ioType = BookTransActionType::income;
        receipt->description = QStringLiteral("receipt");
        receipt->date = QDateTime::fromString(date, Qt::ISODateWithMs);
        ledger->dispatch(std::make_shared<LedgerTransactionAddedEvent>(receipt, ledger->request(a1->id)));
        QVERIFY(recorder.waitFor<LedgerRefreshedState>());
        const auto built = recorder.last<LedgerRefreshedState>()->result.value();
        QCOMPARE(ledger->user(), built);

        env->server().setAnswerDelay(0);
        const auto fresh = refresh(ledger, recorder);
        QVERIFY(fresh);
        QCOMPARE(descriptionsOf(built->activeBook->bookTransactions),
                 descriptionsOf(fresh->activeBook->bookTransactions));
        QCOMPARE(descriptionsOf(built->activeBook->bookTransactions).count("receipt"), 1);
        QCOMPARE(namesOf(built->activeBook->accountPartyList), namesOf(fresh->activeBook->accountPartyList));
        for (size_t i = 0; i < fresh->activeBook->accountPartyList.size(); ++i) {
            QCOMPARE(built->activeBook->accountPartyList[i]->claimSum, fresh->activeBook->accountPartyList[i]->claimSum);
            QCOMPARE(built->activeBook->accountPartyList[i]->debtSum, fresh->activeBook->accountPartyList[i]->debtSum);
        }
        QCOMPARE(findById(built->activeBook->accountPartyList, a1->id)->claimSum, 25000 + 3000);
    }

    void closedControllerEmitsNothingWhenTheRefreshEnds() {
        seedTwoBooks();
        auto ledger = makeController<LedgerController>();
        std::weak_ptr<LedgerController> weak = ledger;
        Recorder recorder(ledger);
        env->server().holdAnswers(QStringLiteral("GET"), QStringLiteral("users"));
        ledger->add<LedgerRefreshEvent>();
        QTRY_COMPARE_WITH_TIMEOUT(env->server().heldCount(), 1, 10000);
        ledger->close();
        ledger.reset();
        // The running refresh keeps the controller alive until it has ended.
        QVERIFY(!weak.expired());
        env->server().releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(weak.expired(), 10000);
        QCOMPARE(requestCount("book/transactions"), 1);
        QCOMPARE(recorder.count(), 0);
    }
};

QTEST_GUILESS_MAIN(LedgerRefreshTest)
#include "tst_ledgerrefresh.moc"
