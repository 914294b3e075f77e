// Books created, edited and deleted through the stand-in server.

#include "core/records/Book.h"
#include "core/storage/Preferences.h"
#include "core/ServiceRegistry.h"
#include "home/data/BookController.h"
#include "home/data/LedgerController.h"
#include "support/StateRecorder.h"
#include "support/TestEnvironment.h"

#include <QTest>

// Each test adds one event to a BookController and waits for the state that answers it, then
// checks what reached the server. A refusal by the server comes in the same state type as a
// success, inside its result; a name refused beforehand has a state of its own.
class BookControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    DevUser *user = nullptr;

    // Adds the book on the server and builds the matching client record by hand. The description
    // goes into the client record alone, which is enough for the edit tests, since they compare
    // new texts with the record they pass in.
    std::shared_ptr<Book> storedBook(const QString &name, BookCurrency currency, const QString &description = {}) {
        const QString id = env->addBook(user->id, name, currencyWord(currency));
        auto book = std::make_shared<Book>();
        book->id = id;
        book->name = name;
        // The record holds the currency twice, as the word that is sent and as the enum; both are
        // set so that they agree.
        book->currency = currencyWord(currency);
        book->bookCurrency = currency;
        book->description = description;
        return book;
    }

private Q_SLOTS:
    void init() {
        env = std::make_unique<TestEnvironment>();
        user = &env->signIn();
    }
    void cleanup() { env.reset(); }

    // Each of these names is empty once white space is trimmed from its ends.
    void createChecksTheName_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("spaces only") << QStringLiteral("   ");
        QTest::newRow("tab and newline") << QStringLiteral("\t\n");
    }
    void createChecksTheName() {
        QFETCH(QString, name);
        auto controller = makeController<BookController>();
        StateRecorder<BookController> states(controller);
        controller->add<BookCreateEvent>(name, QStringLiteral("x"), BookCurrency::toman);
        QVERIFY(states.waitFor<BookInvalidState>());
        QCOMPARE(states.last<BookInvalidState>()->message, QStringLiteral("نام دفتر را وارد کنید"));
        QCOMPARE(states.count(), 1);  // no busy state, no request
        // The name is checked before anything is sent, so the server has seen no POST.
        QVERIFY(env->server().requestsTo(QStringLiteral("POST"), QStringLiteral("book")).isEmpty());
    }

    void createSavesTheNewBookAsCurrent_data() {
        // The enum travels through the data table as an int and is turned back when the event is
        // made.
        QTest::addColumn<int>("currency");
        QTest::addColumn<QString>("word");
        QTest::newRow("toman") << int(BookCurrency::toman) << QStringLiteral("تومان");
        QTest::newRow("rial") << int(BookCurrency::rial) << QStringLiteral("ریال");
    }
    void createSavesTheNewBookAsCurrent() {
        QFETCH(int, currency);
        QFETCH(QString, word);
        // The controller alone (no ledger to hand the answer to).
        auto controller = makeController<BookController>(serviceRegistry().get<BookRepository>(), nullptr);
        StateRecorder<BookController> states(controller);
        // Spaces surround both texts, so the checks further down can tell trimmed from untrimmed.
        controller->add<BookCreateEvent>(QStringLiteral("  دفتر فروش  "), QStringLiteral(" شرح "), BookCurrency(currency));
        QVERIFY(states.waitFor<BookCreatedState>());
        // The busy state comes first, ahead of the answer.
        QVERIFY(stateAs<BookBusyState>(states.states().front()));
        const auto &result = states.last<BookCreatedState>()->result;
        QVERIFY(isResultSuccess(result));
        QCOMPARE(result.value()->name, QStringLiteral("دفتر فروش"));
        // Only the ledger writes the current book: it saves the new one when
        // it takes the answer.
        QVERIFY(readActiveBookId() != result.value()->id);
        // The ledger gets no collaborators: taking over the new book has to work from the event
        // alone.
        const auto ledger = makeController<LedgerController>(nullptr, nullptr, nullptr);
        // The preferences are read on the next line without waiting, so the ledger has to write
        // them before dispatch() returns.
        ledger->dispatch(std::make_shared<LedgerBookCreatedEvent>(result.value(), nullptr));
        QCOMPARE(readActiveBookId(), result.value()->id);
        // The currency is saved as its word, along with the book's id.
        QCOMPARE(preferences().text(QStringLiteral("currency")), word);
        const QJsonObject sent = env->server().requestsTo(QStringLiteral("POST"), QStringLiteral("book")).first().json();
        QCOMPARE(sent.value(QLatin1String("name")).toString(), QStringLiteral("دفتر فروش"));
        QCOMPARE(sent.value(QLatin1String("description")).toString(), QStringLiteral("شرح"));
        QCOMPARE(sent.value(QLatin1String("currency")).toString(), word);
    }

    void createRefusedWithoutMessageShowsTheDefault() {
        // Takes the name first, so the server refuses the second book with it.
        storedBook(QStringLiteral("دفتر"), BookCurrency::rial);
        const QString before = readActiveBookId();
        auto controller = makeController<BookController>();
        StateRecorder<BookController> states(controller);
        controller->add<BookCreateEvent>(QStringLiteral("دفتر"), QString(), BookCurrency::rial);
        QVERIFY(states.waitFor<BookCreatedState>());
        // The refusal arrives as a BookCreatedState whose result holds the error, so whoever
        // handles that state has to check the result before using the book.
        QCOMPARE(states.last<BookCreatedState>()->result.error(),
                 QStringLiteral("دفتری با این نام قبلا ثبت شده، نام دیگری انتخاب کنید"));
        // Compared with the value read before the attempt: a refused book doesn't become the
        // current one.
        QCOMPARE(readActiveBookId(), before);
    }

    void editWithoutChangeSendsNothing() {
        auto book = storedBook(QStringLiteral("دفتر"), BookCurrency::rial, QStringLiteral("شرح"));
        auto controller = makeController<BookController>();
        StateRecorder<BookController> states(controller);
        // The description has spaces around it and still counts as unchanged, so it is compared
        // after trimming. The name is given exactly as stored, because a name with an extra space
        // is treated as a change.
        controller->add<BookEditEvent>(book, QStringLiteral("دفتر"), QStringLiteral(" شرح "), BookCurrency::rial);
        QVERIFY(states.waitFor<BookUnchangedState>());
        QVERIFY(env->server().requestsTo(QStringLiteral("PATCH"), QStringLiteral("book")).isEmpty());
    }

    void editSendsTrimmedTexts_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("currency");
        QTest::addColumn<QString>("sentName");
        QTest::addColumn<QString>("sentCurrency");
        QTest::newRow("only the currency") << QStringLiteral("دفتر") << int(BookCurrency::toman) << QStringLiteral("دفتر")
                                           << QStringLiteral("تومان");
        // The name is compared as typed but sent trimmed, so a request goes out although the
        // server receives the name it already has.
        QTest::newRow("a trailing space counts as a change")
            << QStringLiteral("دفتر ") << int(BookCurrency::rial) << QStringLiteral("دفتر") << QStringLiteral("ریال");
    }
    void editSendsTrimmedTexts() {
        QFETCH(QString, name);
        QFETCH(int, currency);
        QFETCH(QString, sentName);
        QFETCH(QString, sentCurrency);
        auto book = storedBook(QStringLiteral("دفتر"), BookCurrency::rial);
        auto controller = makeController<BookController>();
        StateRecorder<BookController> states(controller);
        // The empty description equals the book's own, so the change in each row comes from the
        // name or the currency.
        controller->add<BookEditEvent>(book, name, QString(), BookCurrency(currency));
        QVERIFY(states.waitFor<BookEditedState>());
        // An edit reports no busy state, unlike creating and deleting, which begin with one.
        QCOMPARE(states.countOf<BookBusyState>(), 0);
        QVERIFY(isResultSuccess(states.last<BookEditedState>()->result));
        const DevRequest sent = env->server().requestsTo(QStringLiteral("PATCH"), QStringLiteral("book")).first();
        // The book is named by the id in the query; the body carries the new values.
        QCOMPARE(sent.query.queryItemValue(QStringLiteral("id")), book->id);
        QCOMPARE(sent.json().value(QLatin1String("name")).toString(), sentName);
        QCOMPARE(sent.json().value(QLatin1String("currency")).toString(), sentCurrency);
    }

    void editToEmptyNameIsRefused() {
        auto book = storedBook(QStringLiteral("دفتر"), BookCurrency::rial);
        auto controller = makeController<BookController>();
        StateRecorder<BookController> states(controller);
        // The name check holds for edits too and answers with the same state as for a new book.
        controller->add<BookEditEvent>(book, QStringLiteral("  "), QString(), BookCurrency::rial);
        QVERIFY(states.waitFor<BookInvalidState>());
    }

    void deleteAnswersWithTheBook() {
        auto book = storedBook(QStringLiteral("دفتر"), BookCurrency::rial);
        auto controller = makeController<BookController>();
        StateRecorder<BookController> states(controller);
        controller->add<BookDeleteEvent>(book->id);
        QVERIFY(states.waitFor<BookDeletedState>());
        QVERIFY(stateAs<BookBusyState>(states.states().front()));
        // The answer carries the deleted book, so a listener can tell which one to take away.
        QCOMPARE(states.last<BookDeletedState>()->result.value()->id, book->id);
        // The deleted book was the only one stored, so the server's list is empty now.
        QVERIFY(env->server().state().books.isEmpty());
    }

    void deleteRefusedWithoutMessageShowsTheDefault() {
        auto controller = makeController<BookController>();
        StateRecorder<BookController> states(controller);
        // No book has this id, so the server refuses. As with creating, the failure comes as the
        // normal closing state with an error in its result.
        controller->add<BookDeleteEvent>(QStringLiteral("missing"));
        QVERIFY(states.waitFor<BookDeletedState>());
        QCOMPARE(states.last<BookDeletedState>()->result.error(), QStringLiteral("خطایی در حذف دفتر پیش آمده است"));
    }
};

// These tests need an event loop for timers and network but no windows, so the application is made
// without a GUI.
QTEST_GUILESS_MAIN(BookControllerTest)
#include "tst_bookcontroller.moc"
