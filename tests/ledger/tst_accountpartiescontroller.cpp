// AccountPartiesController against the stand-in server: loading with its
// tutorial gate, adding a party, and the answers that need no server.

#include "core/storage/Preferences.h"
#include "ledger/AccountPartiesController.h"
#include "support/LedgerFixture.h"
#include "support/StateRecorder.h"
#include "support/TestEnvironment.h"

#include <QJsonDocument>
#include <QTest>

class AccountPartiesControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // Not owned: the address of what signIn returned, replaced by the next init. The seeding code
    // reads the user's id from it.
    DevUser *user = nullptr;
    // Shared by the seeding and by forBook, so that stored parties and the requests for them name
    // the same book.
    QString bookId;

    // Appends to the server's list directly, so seeding leaves no POST in the log that partyPosts
    // reads. Call order matters: a party added later stands later in that list, and the load test
    // expects the reverse order back.
    QString addParty(const QString &name, const QString &phone = {}) {
        const QString id = env->server().state().newId();
        env->server().state().parties.append(QJsonObject{{QStringLiteral("id"), id},
                                                         {QStringLiteral("user"), user->id},
                                                         {QStringLiteral("book"), bookId},
                                                         {QStringLiteral("name"), name},
                                                         {QStringLiteral("phoneNumber"), phone},
                                                         {QStringLiteral("updatedAt"), DevState::now()}});
        return id;
    }

    // What a page of the book sends with its requests.
    LedgerRequest forBook() const {
        // Both arguments are null, which gives a request without a book; noBookAsksNothing uses it
        // in that form. Here the id is filled in by hand, so no Book object is needed to name the
        // server's book.
        LedgerRequest request = LedgerRequest::forBook(nullptr, nullptr);
        request.bookId = bookId;
        return request;
    }

    // Serves two kinds of check: that a refused name sent nothing, and that an accepted one sent
    // one request with the expected body.
    QList<DevRequest> partyPosts() const {
        return env->server().requestsTo(QStringLiteral("POST"), QStringLiteral("accountParty"));
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and before each data row, so rows share neither
    // server state nor request log. The order is fixed by the data: the book needs the user's id,
    // and the saved active id needs the book.
    void init() {
        env = std::make_unique<TestEnvironment>();
        user = &env->signIn();
        bookId = env->addBook(user->id, QStringLiteral("دفتر"));
        saveActiveBookId(bookId);
    }
    // Dropping the environment after each row lets the next one count requests from zero, which
    // checks such as "one GET" depend on.
    void cleanup() { env.reset(); }

    // ---- load ----

    void loadListsTheBooksPartiesLastFirst() {
        // Stored in the order first, second; the answer below must have second at index 0 and
        // first at index 1.
        const QString first = addParty(QStringLiteral("اول"));
        const QString second = addParty(QStringLiteral("دوم"));
        auto controller = makeController<AccountPartiesController>();
        StateRecorder<AccountPartiesController> states(controller);
        controller->add<AccountPartiesLoadEvent>(forBook());
        QVERIFY(states.waitFor<AccountPartiesLoadedState>());
        // The busy state has to come before the answer, since a page shows its progress from it.
        QVERIFY(stateAs<AccountPartiesBusyState>(states.states().front()));
        const auto &result = states.last<AccountPartiesLoadedState>()->result;
        QVERIFY(result.isSuccess());
        QCOMPARE(result.value().size(), size_t(2));
        QCOMPARE(result.value()[0]->id, second);
        QCOMPARE(result.value()[1]->id, first);
        const DevRequest sent = env->server().requestsTo(QStringLiteral("GET"), QStringLiteral("book/ap")).first();
        QCOMPARE(sent.query.queryItemValue(QStringLiteral("id")), bookId);
    }

    // A request without a book (the last one was deleted) sends nothing;
    // the next one for a book is answered as usual.
    void noBookAsksNothing() {
        auto controller = makeController<AccountPartiesController>();
        StateRecorder<AccountPartiesController> states(controller);
        // Carries no book id. Both bookless events go in ahead of the real ones, so the test also
        // shows that they do not block what follows.
        const LedgerRequest noBook = LedgerRequest::forBook(nullptr, nullptr);
        controller->add<AccountPartiesLoadEvent>(noBook);
        controller->add<AccountPartiesTransactionsLoadEvent>(noBook);
        const LedgerRequest request = forBook();
        controller->add<AccountPartiesLoadEvent>(request);
        controller->add<AccountPartiesTransactionsLoadEvent>(request);
        // Looks for answers by their request, not by their type alone, so a state that answered
        // the bookless request would not count. The two flags are collected separately because the
        // two loads may answer in either order.
        const auto answered = [&] {
            bool parties = false;
            bool transactions = false;
            for (const auto &state : states.states()) {
                if (const auto *loaded = stateAs<AccountPartiesLoadedState>(state))
                    parties = parties || loaded->request == request;
                if (const auto *loaded = stateAs<AccountPartiesTransactionsLoadedState>(state))
                    transactions = transactions || loaded->request == request;
            }
            return parties && transactions;
        };
        QTRY_VERIFY(answered());
        // Two events of each kind were added, yet each path has one GET, and that one names the
        // book: the bookless pair left no trace on the server.
        for (const char *path : {"book/ap", "book/transactions"}) {
            const auto sent = env->server().requestsTo(QStringLiteral("GET"), QString::fromLatin1(path));
            QCOMPARE(sent.size(), 1);
            QCOMPARE(sent.first().query.queryItemValue(QStringLiteral("id")), bookId);
        }
    }

    // The tutorial is due in one case: the dashboard guide has been shown and the main one has
    // not. In the other two rows the load goes straight to the server.
    void tutorialGate_data() {
        QTest::addColumn<bool>("dashboardShown");
        QTest::addColumn<bool>("mainShown");
        QTest::addColumn<bool>("tutorial");
        QTest::newRow("after the first-run guide, once") << true << false << true;
        QTest::newRow("already shown") << true << true << false;
        QTest::newRow("before the first-run guide") << false << false << false;
    }
    void tutorialGate() {
        QFETCH(bool, dashboardShown);
        QFETCH(bool, mainShown);
        QFETCH(bool, tutorial);
        saveDashboardTutorialFlag(dashboardShown);
        // Written just when true. The other rows rely on a new environment starting with this flag
        // unset.
        if (mainShown)
            saveMainTutorialFlag(true);
        auto controller = makeController<AccountPartiesController>();
        StateRecorder<AccountPartiesController> states(controller);
        controller->add<AccountPartiesLoadEvent>(forBook());
        if (tutorial) {
            QVERIFY(states.waitFor<AccountPartiesTutorialState>());
            // One state in all: the gate answers before any busy state, unlike a load that goes to
            // the server.
            QCOMPARE(states.count(), 1);
            // The load itself stored the flag; nothing in the test did. That is what makes the
            // second load pass the gate.
            QVERIFY(readMainTutorialFlag());
            // An absent request can't be waited for, so this leaves time for a stray one to arrive
            // before the log is checked.
            QTest::qWait(50);
            QVERIFY(env->server().requestsTo(QStringLiteral("GET"), QStringLiteral("book/ap")).isEmpty());
            // Only once: the next load asks the server.
            controller->add<AccountPartiesLoadEvent>(forBook());
        }
        // In the tutorial row this is the answer to the second load, in the others to the first.
        // Either way one GET is on record at the end.
        QVERIFY(states.waitFor<AccountPartiesLoadedState>());
        QCOMPARE(states.countOf<AccountPartiesTutorialState>(), tutorial ? 1 : 0);
        QCOMPARE(env->server().requestsTo(QStringLiteral("GET"), QStringLiteral("book/ap")).size(), 1);
    }

    // The second body is valid JSON without a "message" key, so the controller has to fall back to
    // its own text for an unknown error.
    void failedLoadCarriesTheMessage_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("the server's message") << QByteArray(R"({"message":"دفتر پیدا نشد"})") << QStringLiteral("دفتر پیدا نشد");
        QTest::newRow("no message") << QByteArray("{}") << QStringLiteral("خطای نامشخص");
    }
    void failedLoadCarriesTheMessage() {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        // Set up before the event is added, because it applies to the next matching request.
        env->server().failNext(QStringLiteral("GET"), QStringLiteral("book/ap"),
                               DevResponse::raw(404, body, "application/json"));
        auto controller = makeController<AccountPartiesController>();
        StateRecorder<AccountPartiesController> states(controller);
        controller->add<AccountPartiesLoadEvent>(forBook());
        // A failure arrives in the same state type as a success; the difference is in its result,
        // which then holds an error in place of the list.
        QVERIFY(states.waitFor<AccountPartiesLoadedState>());
        QCOMPARE(states.last<AccountPartiesLoadedState>()->result.error(), message);
    }

    void anEqualResultIsNotEmittedTwiceInARow() {
        // Serves just for its id in the comparison below. The server answers from the JSON record
        // that follows, which carries the same id "t1".
        auto tx = fixture::transaction({QStringLiteral("t1"), 500, fixture::in, QStringLiteral("p1"), fixture::day(0)});
        env->server().state().transactions.append(
            QJsonObject{{QStringLiteral("id"), QStringLiteral("t1")}, {QStringLiteral("user"), user->id},
                        {QStringLiteral("book"), bookId}, {QStringLiteral("accountParty"), QStringLiteral("p1")},
                        {QStringLiteral("cost"), 500}, {QStringLiteral("ioType"), QStringLiteral("in")},
                        {QStringLiteral("date"), DevState::now()}});
        auto controller = makeController<AccountPartiesController>();
        StateRecorder<AccountPartiesController> states(controller);
        // One request object for both loads: the request is part of the state, so it has to be
        // equal too for the second state to count as a repeat.
        const LedgerRequest request = forBook();
        controller->add<AccountPartiesTransactionsLoadEvent>(request);
        QVERIFY(states.waitFor<AccountPartiesTransactionsLoadedState>());
        QCOMPARE(states.last<AccountPartiesTransactionsLoadedState>()->result.value().front()->id, tx->id);
        // The same transactions again for the same request: the same state,
        // not emitted.
        controller->add<AccountPartiesTransactionsLoadEvent>(request);
        // Waiting for the second GET proves that the second load really ran, so the missing state
        // comes from the comparison and not from a skipped request.
        QTRY_COMPARE(env->server().requestsTo(QStringLiteral("GET"), QStringLiteral("book/transactions")).size(), 2);
        QTest::qWait(100);
        // Counts states of all types, so it also shows that loading transactions emits no busy
        // state.
        QCOMPARE(states.count(), 1);
        // Parties compare by identity: a fresh load is always a new state.
        addParty(QStringLiteral("اول"));
        // Both loads ask for the same book with the same single party, and still two loaded states
        // are expected, because each answer builds new party objects.
        controller->add<AccountPartiesLoadEvent>(forBook());
        QVERIFY(states.waitFor<AccountPartiesLoadedState>());
        controller->add<AccountPartiesLoadEvent>(forBook());
        QVERIFY(states.waitFor<AccountPartiesLoadedState>());
        QCOMPARE(states.countOf<AccountPartiesLoadedState>(), 2);
    }

    // ---- add ----

    void blankNameIsRefusedWithoutARequest_data() {
        // A null string, plain spaces, and a tab with a newline: each of them is empty once
        // trimmed.
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QStringLiteral("   ");
        QTest::newRow("tab and newline") << QStringLiteral("\t\n");
    }
    void blankNameIsRefusedWithoutARequest() {
        QFETCH(QString, name);
        auto controller = makeController<AccountPartiesController>();
        StateRecorder<AccountPartiesController> states(controller);
        // The phone is filled in, so the name alone can be the cause of the refusal.
        controller->add<AccountPartiesAddEvent>(name, QStringLiteral("0912"), forBook());
        QVERIFY(states.waitFor<AccountPartiesInvalidState>());
        QCOMPARE(states.last<AccountPartiesInvalidState>()->message, QStringLiteral("نام طرف حساب را وارد کنید"));
        // The refusal is the single state: the check comes before the controller turns busy.
        QCOMPARE(states.count(), 1);
        QTest::qWait(50);
        QVERIFY(partyPosts().isEmpty());
    }

    void addSendsExactlyTheParty_data() {
        // Name and phone are treated differently. The name loses its outer spaces; the phone has
        // its digits turned into Latin ones but keeps its spaces, so " ٠٩١٢ " is sent as " 0912 ".
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("sentName");
        QTest::addColumn<QString>("sentPhone");
        QTest::newRow("trimmed name, Persian digits")
            << QStringLiteral("  سارا احمدی ") << QStringLiteral("۰۹۱۲۱۱۱۲۲۳۳") << QStringLiteral("سارا احمدی")
            << QStringLiteral("09121112233");
        QTest::newRow("Arabic-Indic digits, the phone untrimmed")
            << QStringLiteral("رضا") << QStringLiteral(" ٠٩١٢ ") << QStringLiteral("رضا") << QStringLiteral(" 0912 ");
        QTest::newRow("no phone") << QStringLiteral("نیما") << QString() << QStringLiteral("نیما") << QString();
    }
    void addSendsExactlyTheParty() {
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QString, sentName);
        QFETCH(QString, sentPhone);
        auto controller = makeController<AccountPartiesController>();
        StateRecorder<AccountPartiesController> states(controller);
        controller->add<AccountPartiesAddEvent>(name, phone, forBook());
        QVERIFY(states.waitFor<AccountPartiesAddedState>());
        QVERIFY(stateAs<AccountPartiesBusyState>(states.states().front()));
        const auto &result = states.last<AccountPartiesAddedState>()->result;
        QVERIFY(result.isSuccess());
        QCOMPARE(result.value()->name, sentName);
        QCOMPARE(result.value()->phoneNumber, sentPhone);
        // A party just created has no transactions, so it starts as settled.
        QCOMPARE(result.value()->status, AccountPartyStatus::clear);
        QCOMPARE(partyPosts().size(), 1);
        // The whole object is compared, so an extra or missing key fails the test, while key order
        // does not matter. In the "no phone" row the key is still expected, with an empty string.
        const QJsonObject expected{{QStringLiteral("name"), sentName},
                                   {QStringLiteral("bookId"), bookId},
                                   {QStringLiteral("phoneNumber"), sentPhone}};
        QCOMPARE(partyPosts().first().json(), expected);
    }

    void failedAddCarriesTheMessage_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("the server's message") << QByteArray(R"({"message":"تکراری است"})") << QStringLiteral("تکراری است");
        QTest::newRow("no message") << QByteArray(R"({"error":"x"})") << QStringLiteral("خطای نامشخص");
    }
    void failedAddCarriesTheMessage() {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        // Refuses the next POST with 409. As with a load, the error travels in the state of the
        // normal answer, here AccountPartiesAddedState.
        env->server().failNext(QStringLiteral("POST"), QStringLiteral("accountParty"),
                               DevResponse::raw(409, body, "application/json"));
        auto controller = makeController<AccountPartiesController>();
        StateRecorder<AccountPartiesController> states(controller);
        controller->add<AccountPartiesAddEvent>(QStringLiteral("سارا"), QString(), forBook());
        QVERIFY(states.waitFor<AccountPartiesAddedState>());
        QCOMPARE(states.last<AccountPartiesAddedState>()->result.error(), message);
    }

    // ---- answers without the server ----

    void newPartyRequest_data() {
        QTest::addColumn<bool>("withBook");
        QTest::newRow("without a book") << false;
        QTest::newRow("with a book") << true;
    }
    void newPartyRequest() {
        QFETCH(bool, withBook);
        // Null collaborators are enough, because this event is answered from the book it carries
        // alone.
        auto controller = makeController<AccountPartiesController>(nullptr, nullptr);
        StateRecorder<AccountPartiesController> states(controller);
        controller->dispatch(std::make_shared<AccountPartiesNewPartyRequestEvent>(
            withBook ? fixture::book(QStringLiteral("b1")) : nullptr));
        // Read with no wait after dispatch, so the event must be handled before dispatch returns.
        // The result is a null pointer if no such state came, hence the check before it is used.
        const auto *check = states.last<AccountPartiesNewPartyCheckState>();
        QVERIFY(check);
        // The two flags are opposites: without a book the page must ask for one, with a book it
        // may open the sheet.
        QCOMPARE(check->needsBook, !withBook);
        QCOMPARE(check->openSheet, withBook);
    }

    void totalsUseTheControllersClock() {
        const QDateTime now(QDate(2024, 3, 1), QTime(9, 0));
        // The clock is passed in as a function that returns a fixed 1 March 2024, 09:00, so
        // "today" does not depend on when the test runs.
        auto controller = makeController<AccountPartiesController>(nullptr, nullptr, [now] { return now; });
        StateRecorder<AccountPartiesController> states(controller);
        auto b = fixture::book(QStringLiteral("b1"));
        b->bookTransactions = {
            fixture::transaction({QStringLiteral("t1"), 800, fixture::out, QStringLiteral("p1"), now.addSecs(3600)}),
            fixture::transaction({QStringLiteral("t2"), 300, fixture::in, QStringLiteral("p1"), now.addDays(-1)})};
        // t1 lies at 10:00 of the same day, after the clock's time, and still counts, as the
        // filter goes by calendar day. t2 falls on 29 February and is left out. That gives 800
        // out, 0 in and a net of 800.
        controller->dispatch(std::make_shared<AccountPartiesTotalsEvent>(DateFilter::today, b));
        const auto *totals = states.last<AccountPartiesTotalsState>();
        QVERIFY(totals);
        QCOMPARE(totals->outSum, qint64(800));
        QCOMPARE(totals->inSum, qint64(0));
        QCOMPARE(totals->netAmount, qint64(800));
        QCOMPARE(totals->status, BookStatus::creditor);
        QCOMPARE(totals->period, DateFilter::today);
    }

    void sortKeepsTheFlagsAsReceived() {
        auto controller = makeController<AccountPartiesController>(nullptr, nullptr);
        StateRecorder<AccountPartiesController> states(controller);
        const AccountPartyList parties{fixture::party(QStringLiteral("p1"), 100, 0),
                                       fixture::party(QStringLiteral("p2"), 0, 0)};
        // The first flag keeps settled parties and the other two are off. p1 has an amount of 100
        // and drops out, p2 has none and stays; the flags must come back unchanged in the state.
        controller->dispatch(std::make_shared<AccountPartiesSortEvent>(ListSortType::oldest, true, false, false, parties));
        const auto *sorted = states.last<AccountPartiesSortedState>();
        QVERIFY(sorted);
        QCOMPARE(sorted->title, QStringLiteral("قدیمی ترین"));
        QCOMPARE(sorted->sort, ListSortType::oldest);
        QCOMPARE(sorted->parties.size(), size_t(1));
        QCOMPARE(sorted->parties.front()->id, QStringLiteral("p2"));
        QVERIFY(sorted->showClear && !sorted->showCreditors && !sorted->showDebtors);
    }
};

// Runs on a QCoreApplication, without a GUI, as no widget is made here. The moc include below is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(AccountPartiesControllerTest)
#include "tst_accountpartiescontroller.moc"
