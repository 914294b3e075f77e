// AccountPartyController against the stand-in server: the edit's checks and
// request body, delete, the refresh (also after a book switch), notes in the
// server's reverse order, the note checks, call and SMS, the invoice request
// and the statement's range.

#include "core/ServiceRegistry.h"
#include "core/storage/Preferences.h"
#include "home/data/AccountPartyRepository.h"
#include "ledger/AccountPartyController.h"
#include "support/LedgerFixture.h"
#include "support/StateRecorder.h"
#include "support/TestEnvironment.h"

#include <QTest>

// Drives the controller through its events and checks both the states it emits and the requests
// that reach the test server. Before each test init() builds an environment with a signed-in user,
// an active book and one party, then the controller and a recorder that collects its states. A
// test adds an event, waits for the state it should lead to, and reads that state or the recorded
// request. The statement test builds a second controller whose file writer is a lambda, so it can
// choose between success and failure.
class AccountPartyControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // Not owned: it points at the object that signIn() returns by reference, and init() sets it
    // anew for each test.
    DevUser *user = nullptr;
    QString bookId;
    QString partyId;
    std::shared_ptr<AccountPartyController> controller;
    std::unique_ptr<StateRecorder<AccountPartyController>> states;

    // Gives direct access to the server's records, for setting up data and checking results
    // without going through the controller.
    DevState &server() { return env->server().state(); }

    // Writes the record straight into the server's list, so no request is made that a test might
    // later count. The user and book ids tie the party to its owner and its book.
    QString addParty(const QString &book, const QString &name) {
        const QString id = server().newId();
        server().parties.append(QJsonObject{{"id", id}, {"user", user->id}, {"book", book}, {"name", name},
                                            {"phoneNumber", QString()}, {"updatedAt", DevState::now()}});
        return id;
    }

    // Stands for the party a page is showing, with just an id and a name. Each call makes a new
    // object, so a test that compares pointers can tell whether its own object came back.
    std::shared_ptr<AccountParty> shownParty() {
        auto party = std::make_shared<AccountParty>();
        party->id = partyId;
        party->name = QStringLiteral("سارا");
        return party;
    }

private Q_SLOTS:
    void init() {
        env = std::make_unique<TestEnvironment>();
        user = &env->signIn();
        bookId = env->addBook(user->id, QStringLiteral("دفتر"));
        // The active book is saved before the controller is created, so the controller starts with
        // a current book in place.
        saveActiveBookId(bookId);
        partyId = addParty(bookId, QStringLiteral("سارا"));
        // False means the party is not a new one; openingBalanceIsOfferedForANewParty passes true.
        controller = createAccountPartyController(false);
        // Attached before any event is added, so the states that a test's events cause are
        // recorded from the first one on.
        states = std::make_unique<StateRecorder<AccountPartyController>>(controller);
    }
    // Takes things down in the reverse order of init(): the recorder that watches the controller,
    // the controller, and last the environment they work in.
    void cleanup() {
        states.reset();
        controller.reset();
        env.reset();
    }

    void editChecks_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank name") << QStringLiteral("   ") << QString() << QStringLiteral("نام طرف حساب را وارد کنید");
        // The name is valid here, so the message can come only from the phone check; four digits
        // are too few.
        QTest::newRow("short phone") << QStringLiteral("علی") << QStringLiteral("0912")
                                     << QStringLiteral("یک شماره همراه معتبر وارد کنید");
    }
    void editChecks() {
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QString, message);
        controller->add<AccountPartyEditEvent>(partyId, name, phone, bookId);
        QVERIFY(states->waitFor<AccountPartyInvalidState>());
        QCOMPARE(states->last<AccountPartyInvalidState>()->message, message);
        // The refusal is the sole state: the controller does not report itself busy for an edit
        // that it turns away.
        QCOMPARE(states->count(), 1);
        QVERIFY(env->server().requestsTo("PATCH", "accountParty").isEmpty());
    }

    void editSends_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("sentPhone");
        // The phone is optional: an empty one passes the check and is sent as an empty string,
        // while a short one is refused.
        QTest::newRow("empty phone") << QStringLiteral("علی") << QString() << QString();
        // The digits become Latin ones on the way out, but the blanks around the name are sent and
        // come back as they were typed.
        QTest::newRow("persian digits, name untrimmed") << QStringLiteral(" علی ") << QStringLiteral("۰۹۱۲۳۴۵۶۷۸۹")
                                                        << QStringLiteral("09123456789");
    }
    void editSends() {
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QString, sentPhone);
        controller->add<AccountPartyEditEvent>(partyId, name, phone, bookId);
        QVERIFY(states->waitFor<AccountPartyEditedState>());
        // The recorder is new for each test, so the front state is the first one this edit caused:
        // busy comes before the result.
        QVERIFY(stateAs<AccountPartyBusyState>(states->states().front()));
        const auto &result = states->last<AccountPartyEditedState>()->result;
        QVERIFY(result.isSuccess());
        QCOMPARE(result.value()->name, name);
        const auto sent = env->server().requestsTo("PATCH", "accountParty").last();
        QCOMPARE(sent.query.queryItemValue("id"), partyId);
        // The whole body is compared, so an extra or missing key fails too. The party's id goes in
        // the query, not in the body.
        QCOMPARE(sent.json(), (QJsonObject{{"name", name}, {"phoneNumber", sentPhone}, {"book", bookId}}));
    }

    void deleteAndItsFailure() {
        // Fails one request only; the same event added again below reaches the server's normal
        // handling.
        env->server().failNext("DELETE", "accountParty", DevResponse::raw(500, "{}", "application/json"));
        controller->add<AccountPartyDeleteEvent>(partyId);
        QVERIFY(states->waitFor<AccountPartyDeletedState>());
        // The error body is an empty object with no message in it, so the controller gives its
        // general error text.
        QCOMPARE(states->last<AccountPartyDeletedState>()->result.error(), QStringLiteral("خطای نامشخص"));
        controller->add<AccountPartyDeleteEvent>(partyId);
        QVERIFY(states->waitFor<AccountPartyDeletedState>());
        QCOMPARE(states->last<AccountPartyDeletedState>()->result.value()->id, partyId);
        QVERIFY(server().owned(server().parties, user->id, "id", partyId).isEmpty());
    }

    void refresh() {
        controller->add<AccountPartyRefreshEvent>(shownParty(), bookId);
        QVERIFY(states->waitFor<AccountPartyRefreshedState>());
        QCOMPARE(states->last<AccountPartyRefreshedState>()->party->id, partyId);

        // Another book became current meanwhile: the party's own book is asked.
        const QString other = env->addBook(user->id, QStringLiteral("دیگر"));
        // From here the active book and the party's book differ, so the request shows which of the
        // two the controller used: the id carried by the event.
        saveActiveBookId(other);
        controller->add<AccountPartyRefreshEvent>(shownParty(), bookId);
        QVERIFY(states->waitFor<AccountPartyRefreshedState>());
        QCOMPARE(env->server().requestsTo("GET", "book/ap").last().query.queryItemValue("id"), bookId);

        // Gone from its own book: deleted, holding the party that was shown.
        server().parties.clear();
        auto shown = shownParty();
        controller->add<AccountPartyRefreshEvent>(shown, bookId);
        QVERIFY(states->waitFor<AccountPartyDeletedState>());
        // Compares pointers: the state must hold the very object that was passed in, as the server
        // no longer has a party to return.
        QCOMPARE(states->last<AccountPartyDeletedState>()->result.value(), shown);

        // A failed load is silent.
        const int before = states->count();
        env->server().failNext("GET", "book/ap", DevResponse::message(500, "x"));
        controller->add<AccountPartyRefreshEvent>(shown, bookId);
        // There is no state to wait for when nothing should happen, so the test lets a fixed time
        // pass and compares the counts. A busy state would fail the check as well.
        QTest::qWait(200);
        QCOMPARE(states->count(), before);
    }

    void notes() {
        // Each note is confirmed before the next is sent, so the server holds them in a known
        // order. The blanks around the text are there to be trimmed.
        for (const QString &text : {QStringLiteral("اول"), QStringLiteral("دوم"), QStringLiteral("سوم")}) {
            controller->add<AccountPartyNoteAddEvent>(QStringLiteral("  ") + text + QStringLiteral(" "),
                                                      QDateTime(QDate(2024, 5, 1), QTime(8, 0)), partyId);
            QVERIFY(states->waitFor<AccountPartyNoteAddedState>());
        }
        const QJsonObject sent = env->server().requestsTo("POST", "accountParty/note").first().json();
        // The text arrives without its blanks, and the date is written as the local time with
        // milliseconds and no zone suffix.
        QCOMPARE(sent, (QJsonObject{{"text", QStringLiteral("اول")}, {"accountParty", partyId},
                                    {"date", "2024-05-01T08:00:00.000"}}));
        controller->add<AccountPartyNotesLoadEvent>(partyId);
        QVERIFY(states->waitFor<AccountPartyNotesLoadedState>());
        const auto &loaded = states->last<AccountPartyNotesLoadedState>()->result.value();
        QCOMPARE(loaded.size(), size_t(3));
        // The note added last comes first: the three went in as one, two, three and are shown as
        // three, two, one.
        QCOMPARE(loaded[0]->text, QStringLiteral("سوم"));
        QCOMPARE(loaded[2]->text, QStringLiteral("اول"));

        controller->add<AccountPartyNoteDeleteEvent>(loaded[0]->id);
        QVERIFY(states->waitFor<AccountPartyNoteDeletedState>());
        QCOMPARE(states->last<AccountPartyNoteDeletedState>()->result.value()->text, QStringLiteral("سوم"));

        // Counted before the blank note is tried, so the check at the end shows that the refusal
        // sent no request.
        const int posts = env->server().requestsTo("POST", "accountParty/note").size();
        controller->add<AccountPartyNoteAddEvent>(QStringLiteral("   "), QDateTime::currentDateTime(), partyId);
        QVERIFY(states->waitFor<AccountPartyNoteInvalidState>());
        QCOMPARE(states->last<AccountPartyNoteInvalidState>()->message, QStringLiteral("متن یادداشت را وارد کنید"));
        QCOMPARE(env->server().requestsTo("POST", "accountParty/note").size(), posts);
    }

    void callSmsAndInvoice() {
        controller->add<AccountPartyCallEvent>(QString());
        QVERIFY(states->waitFor<AccountPartyNoPhoneState>());
        // The SMS event does not refuse a number made of one blank, whereas the call above with an
        // empty number ends in the no-phone state.
        controller->add<AccountPartySmsEvent>(QStringLiteral(" "));
        QVERIFY(states->waitFor<AccountPartySmsState>());
        // The call does not check the number's length: these four digits are refused by the edit
        // but accepted here.
        controller->add<AccountPartyCallEvent>(QStringLiteral("0912"));
        QVERIFY(states->waitFor<AccountPartyCallState>());
        controller->add<AccountPartyInvoiceRequestEvent>(CommodityList{}, BookTransActionType::outcome);
        QVERIFY(states->waitFor<AccountPartyNoCommodityState>());
        QCOMPARE(states->last<AccountPartyNoCommodityState>()->direction, BookTransActionType::outcome);
        // One default-made commodity is enough to open the invoice; what matters is that the list
        // is not empty. The direction is passed through unchanged.
        controller->add<AccountPartyInvoiceRequestEvent>(CommodityList{std::make_shared<Commodity>()},
                                                         BookTransActionType::income);
        QVERIFY(states->waitFor<AccountPartyOpenInvoiceState>());
        QCOMPARE(states->last<AccountPartyOpenInvoiceState>()->direction, BookTransActionType::income);
    }

    void openingBalanceIsOfferedForANewParty() {
        auto created = createAccountPartyController(true);
        StateRecorder<AccountPartyController> recorded(created);
        // No event is added: the flag given at creation is enough to bring the offer, and it still
        // reaches a recorder attached afterwards.
        QVERIFY(recorded.waitFor<AccountPartyOpeningBalanceState>());
    }

    void defaultRangeSpansTheList() {
        using namespace fixture;
        // A list in the server's order (oldest first) gives the same range.
        const BookTransactionList list{transaction({"a", 1, in, partyId, day(1)}),
                                       transaction({"b", 1, in, partyId, std::nullopt}),
                                       transaction({"c", 1, in, partyId, day(5)})};
        // The undated transaction is passed over, and the range runs from the earliest date to the
        // latest.
        QCOMPARE(defaultReportRange(list), std::make_pair(day(1), day(5)));
    }

    void reportStates() {
        auto party = shownParty();
        controller->add<AccountPartyReportEvent>(BookTransactionList{}, party, QDateTime::currentDateTime(),
                                                 QDateTime::currentDateTime());
        QVERIFY(states->waitFor<AccountPartyReportEmptyState>());

        // A statement that cannot be written ends the busy display with its message.
        using namespace fixture;
        auto at = [](int dayOfMonth, int hour) { return QDateTime(QDate(2024, 3, dayOfMonth), QTime(hour, 0)); };
        // Two transactions lie just outside the range of 10 to 12 March, one at 23:00 on the 9th
        // and one at midnight on the 13th. The undated one cannot be placed in any range.
        const BookTransactionList list{
            transaction({"late", 1, in, partyId, at(13, 0)}),  transaction({"end", 1, in, partyId, at(12, 18)}),
            transaction({"start", 1, in, partyId, at(10, 0)}), transaction({"before", 1, in, partyId, at(9, 23)}),
            transaction({"undated", 1, in, partyId, std::nullopt}),
        };
        // The lambda captures this and the flag by reference, so both are declared before the
        // controller that may still call it.
        std::optional<PartyStatementRequest> asked;
        bool fail = true;
        // Built by hand with the registered repository, so that the writer can be replaced: it
        // keeps the request it was given and answers as the flag says.
        auto writer = makeController<AccountPartyController>(
            serviceRegistry().get<AccountPartyRepository>(),
            [&asked, &fail](PartyStatementRequest request) -> QCoro::Task<Result<QString>> {
                asked = request;
                co_return fail ? Result<QString>::failure(QStringLiteral("ننوشت"))
                               : Result<QString>::success(QStringLiteral("/statement.pdf"));
            });
        StateRecorder<AccountPartyController> written(writer);
        writer->add<AccountPartyReportEvent>(list, party, at(10, 0), at(12, 0));
        QVERIFY(written.waitFor<AccountPartyReportFailedState>());
        QCOMPARE(written.last<AccountPartyReportFailedState>()->message, QStringLiteral("ننوشت"));

        // Whole days from the start's day to the end of the end's day.
        fail = false;
        // The end is given as midnight at the start of the 12th, yet the transaction at 18:00 that
        // day must be included, so the bounds are widened to whole days.
        writer->add<AccountPartyReportEvent>(list, party, at(10, 0), at(12, 0));
        QVERIFY(written.waitFor<AccountPartyReportReadyState>());
        QCOMPARE(written.last<AccountPartyReportReadyState>()->file, QStringLiteral("/statement.pdf"));
        QCOMPARE(asked->partyName, QStringLiteral("سارا"));
        // The transactions are handed to the writer in the list's own order, so "end" comes before
        // "start" although its date is later.
        QCOMPARE(idsOf(asked->transactions), (QStringList{"end", "start"}));
    }
};

// Creates the application object whose event loop the waits above need, with GUI support when the
// linked Qt modules provide it.
QTEST_MAIN(AccountPartyControllerTest)
#include "tst_accountpartycontroller.moc"
