// BankController alone (no ledger) against the stand-in server: its checks,
// what it sends, and the default failure texts of each operation. What it
// hands the ledger is tested over the pages (tst_bankpages).

#include "banks/BankController.h"
#include "core/ServiceRegistry.h"
#include "home/data/BankRepository.h"
#include "support/StateRecorder.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Drives one controller by events and checks both ends: the states it emits and the requests that
// reached the test server. Each test gets a fresh environment, signed-in user, controller and
// state recorder, so request lists and state counts start from nothing. Data is put straight into
// the server's state where a test needs existing banks or records; the test then adds an event,
// waits for the state that ends it and reads the result or message. Input refused by the
// controller must leave exactly one state and no request.
class BankControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // Refers to the account returned by signIn for the current environment. It is set again by
    // init and must not be used once that environment is gone.
    DevUser *user = nullptr;
    std::shared_ptr<BankController> controller;
    // Records the states of the controller, so a test can look at the first, the last and the
    // number of them.
    std::unique_ptr<StateRecorder<BankController>> states;

    // Writes the bank into the server's state without a request, so later checks on sent requests
    // see just what the controller did. The returned object is parsed from the server's own JSON
    // for the bank and therefore carries the id the server knows.
    std::shared_ptr<Bank> storedBank(const QString &name, qint64 balance, const QString &description = {}) {
        DevState &state = env->server().state();
        const QJsonObject bank{{QStringLiteral("id"), state.newId()},
                               {QStringLiteral("user"), user->id},
                               {QStringLiteral("name"), name},
                               {QStringLiteral("description"), description},
                               {QStringLiteral("balance"), QJsonValue(balance)}};
        state.banks.append(bank);
        return Bank::fromJson(state.bankJson(bank));
    }

    // Appends the record as given and leaves the stored bank's balance as it is. The date is a
    // text in the form the server keeps.
    void addRecord(const QString &bankId, qint64 cost, const QString &ioType, const QString &date) {
        DevState &state = env->server().state();
        state.bankTransactions.append(QJsonObject{{QStringLiteral("id"), state.newId()},
                                                  {QStringLiteral("user"), user->id},
                                                  {QStringLiteral("bank"), bankId},
                                                  {QStringLiteral("cost"), QJsonValue(cost)},
                                                  {QStringLiteral("ioType"), ioType},
                                                  {QStringLiteral("date"), date}});
    }

    QList<DevRequest> sent(const char *verb, const char *path) const {
        return env->server().requestsTo(QLatin1String(verb), QLatin1String(path));
    }

private Q_SLOTS:
    // The order matters: the user and the repository come from the environment and the service
    // registry, and the recorder needs the controller. The recorder is in place before a test adds
    // its event, so the loading state is caught too.
    void init() {
        env = std::make_unique<TestEnvironment>();
        user = &env->signIn();
        controller = makeController<BankController>(serviceRegistry().get<BankRepository>(), nullptr);
        states = std::make_unique<StateRecorder<BankController>>(controller);
    }
    // Takes things down in the reverse order of init, so the recorder goes before its controller
    // and the controller before the environment it works against. Qt Test calls this after a
    // failed test as well.
    void cleanup() {
        states.reset();
        controller.reset();
        env.reset();
    }

    // ---- create ----

    void createSendsTheBalance_data() {
        QTest::addColumn<QString>("typed");
        // A JSON column can hold a number as well as an explicit null, which a qint64 column could
        // not tell from zero.
        QTest::addColumn<QJsonValue>("balance");
        QTest::newRow("Persian digits with separators") << QStringLiteral("۱,۵۰۰,۰۰۰") << QJsonValue(1'500'000);
        // A blank field is sent as null and not left out or sent as 0.
        QTest::newRow("empty: no opening balance") << QStringLiteral("  ") << QJsonValue(QJsonValue::Null);
    }
    void createSendsTheBalance() {
        QFETCH(QString, typed);
        QFETCH(QJsonValue, balance);
        // Name and description are typed with outer spaces; both the created bank and the request
        // body must hold them trimmed.
        controller->add<BankCreateEvent>(QStringLiteral("  ملت "), typed, QStringLiteral(" جاری "));
        QVERIFY(states->waitFor<BankCreatedState>());
        // Creating passes through a loading state first, unlike input that is refused at once.
        QVERIFY(stateAs<BankLoadingState>(states->states().front()));
        const auto &result = states->last<BankCreatedState>()->result;
        QVERIFY(result.isSuccess());
        QCOMPARE(result.value()->name, QStringLiteral("ملت"));
        // For the blank row the expected value is null, whose toInteger gives 0, so the created
        // bank must report a balance of 0.
        QCOMPARE(result.value()->balance, balance.toInteger());
        const QJsonObject body = sent("POST", "bank").first().json();
        QCOMPARE(body.value(QLatin1String("name")).toString(), QStringLiteral("ملت"));
        QCOMPARE(body.value(QLatin1String("description")).toString(), QStringLiteral("جاری"));
        // The key has to be present even when its value is null.
        QVERIFY(body.contains(QLatin1String("balance")));
        QCOMPARE(body.value(QLatin1String("balance")), balance);
    }

    void createRefusesABalanceThatIsNotANumber() {
        controller->add<BankCreateEvent>(QStringLiteral("ملت"), QStringLiteral("ده هزار"), QString());
        QVERIFY(states->waitFor<BankBalanceInvalidState>());
        QCOMPARE(states->last<BankBalanceInvalidState>()->message, QStringLiteral("مبلغ معتبر نیست"));
        // A single state means that no loading state came before the refusal.
        QCOMPARE(states->count(), 1);
        QVERIFY(sent("POST", "bank").isEmpty());
    }

    // ---- edit ----

    void edit_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        // Names the expected ending, because the three endings differ in state, message and
        // request.
        QTest::addColumn<QString>("outcome");  // unchanged, missing, edited
        QTest::newRow("nothing changed") << QStringLiteral("ملت") << QStringLiteral("جاری") << "unchanged";
        QTest::newRow("only white space around") << QStringLiteral(" ملت") << QStringLiteral("جاری ") << "unchanged";
        QTest::newRow("only the description") << QStringLiteral("ملت") << QStringLiteral("پس انداز") << "edited";
        // The new description makes this a real change, so the blank name is reported and not
        // hidden behind the unchanged case.
        QTest::newRow("blank name, new description") << QStringLiteral("  ") << QStringLiteral("پس انداز")
                                                     << "missing";
    }
    // The two endings without a request share the checks at the bottom; a real edit is checked in
    // its own branch and leaves early.
    void edit() {
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QString, outcome);
        // Supplies the texts the rows are measured against: a row repeating both, apart from outer
        // spaces, counts as unchanged.
        const auto bank = storedBank(QStringLiteral("ملت"), 0, QStringLiteral("جاری"));
        controller->add<BankEditEvent>(name, bank, description);
        if (outcome == QLatin1String("unchanged")) {
            QVERIFY(states->waitFor<BankUnchangedState>());
        } else if (outcome == QLatin1String("missing")) {
            QVERIFY(states->waitFor<BankNameMissingState>());
            QCOMPARE(states->last<BankNameMissingState>()->message, QStringLiteral("نام را وراد کنید"));
        } else {
            QVERIFY(states->waitFor<BankEditedState>());
            QVERIFY(states->last<BankEditedState>()->result.isSuccess());
            const DevRequest request = sent("PATCH", "bank").first();
            // The id of the bank travels in the query, while the changed texts are in the JSON
            // body.
            QCOMPARE(request.query.queryItemValue(QStringLiteral("id")), bank->id);
            QCOMPARE(request.json().value(QLatin1String("description")).toString(), description);
            // The checks below demand that no PATCH was sent, which would fail for an edit that
            // went through.
            return;
        }
        // One state and no request: the controller decided without the server.
        QCOMPARE(states->count(), 1);
        QVERIFY(sent("PATCH", "bank").isEmpty());
    }

    // ---- default failure texts ----

    void failuresWithoutAMessage_data() {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        const QString unknown = QStringLiteral("خطای نامشخص");
        // Creating has its own default, saying that the name is taken; the other operations fall
        // back to the text for an unknown error.
        QTest::newRow("create") << "POST" << "bank" << QStringLiteral("بانک با این نام قبلا ثبت شده، نام دیگری انتخاب کنید");
        QTest::newRow("edit") << "PATCH" << "bank" << unknown;
        QTest::newRow("delete") << "DELETE" << "bank" << unknown;
        QTest::newRow("records") << "GET" << "bank/transactions" << unknown;
        QTest::newRow("deposit") << "POST" << "bank/transaction" << unknown;
        QTest::newRow("record delete") << "DELETE" << "bank/transaction" << unknown;
    }
    // Each row runs one operation whose answer is a failure with an empty JSON object. As the
    // answer brings no message, the text in the result has to be the default of that operation.
    void failuresWithoutAMessage() {
        QFETCH(QString, verb);
        QFETCH(QString, path);
        QFETCH(QString, message);
        const auto bank = storedBank(QStringLiteral("ملت"), 0);
        // Set before the event is added, so that the operation's request meets the failure.
        env->server().failNext(verb, path, DevResponse::json(QJsonObject{}, 500));
        QString error;
        // POST and DELETE each occur on two paths, so these branches need verb and path together
        // or rely on the earlier ones. A DELETE on the bank path, for example, reaches the third
        // branch because POST and PATCH were taken before it.
        if (path == QLatin1String("bank") && verb == QLatin1String("POST")) {
            controller->add<BankCreateEvent>(QStringLiteral("صندوق"), QString(), QString());
            QVERIFY(states->waitFor<BankCreatedState>());
            error = states->last<BankCreatedState>()->result.error();
        } else if (verb == QLatin1String("PATCH")) {
            // The name differs from the stored one; repeating it would end as unchanged and send
            // nothing.
            controller->add<BankEditEvent>(QStringLiteral("ملی"), bank, QString());
            QVERIFY(states->waitFor<BankEditedState>());
            error = states->last<BankEditedState>()->result.error();
        } else if (path == QLatin1String("bank")) {
            controller->add<BankDeleteEvent>(bank->id);
            QVERIFY(states->waitFor<BankDeletedState>());
            error = states->last<BankDeletedState>()->result.error();
        } else if (verb == QLatin1String("GET")) {
            controller->add<BankTransactionsLoadEvent>(bank->id);
            QVERIFY(states->waitFor<BankTransactionsLoadedState>());
            error = states->last<BankTransactionsLoadedState>()->result.error();
        } else if (verb == QLatin1String("POST")) {
            // The amount has to be valid, or the controller would refuse it before the prepared
            // failure could be met.
            controller->add<BankTransactionAddEvent>(bank->id, QStringLiteral("۱۰۰"), BankTransactionType::income,
                                                     QStringLiteral("نقدی"), QString(), QDateTime::currentDateTime(),
                                                     std::nullopt);
            QVERIFY(states->waitFor<BankTransactionAddedState>());
            error = states->last<BankTransactionAddedState>()->result.error();
        } else {
            controller->add<BankTransactionDeleteEvent>(bank->id, QStringLiteral("r1"));
            QVERIFY(states->waitFor<BankTransactionDeletedState>());
            error = states->last<BankTransactionDeletedState>()->result.error();
        }
        QCOMPARE(error, message);
    }

    void aRepeatedNameIsRefusedByTheServer() {
        // The first holder of the name is stored directly, so the create below is the first one
        // the controller performs.
        storedBank(QStringLiteral("ملت"), 0);
        controller->add<BankCreateEvent>(QStringLiteral("ملت"), QString(), QString());
        QVERIFY(states->waitFor<BankCreatedState>());
        // A repeated name gives the same text as a create that fails without a message.
        QCOMPARE(states->last<BankCreatedState>()->result.error(),
                 QStringLiteral("بانک با این نام قبلا ثبت شده، نام دیگری انتخاب کنید"));
    }

    // ---- records ----

    void recordsComeNewestOfTheServerFirst() {
        const auto bank = storedBank(QStringLiteral("ملت"), 0);
        // Stored oldest first, so the expected order differs from the order of storing. The costs
        // 100 and 200 serve to tell the records apart.
        addRecord(bank->id, 100, QStringLiteral("in"), QStringLiteral("2024-03-01T10:00:00.000Z"));
        addRecord(bank->id, 200, QStringLiteral("out"), QStringLiteral("2024-03-02T10:00:00.000Z"));
        controller->add<BankTransactionsLoadEvent>(bank->id);
        QVERIFY(states->waitFor<BankTransactionsLoadedState>());
        const auto &records = states->last<BankTransactionsLoadedState>()->result.value();
        // The size is checked before indexing, so a short list fails here and is not read past its
        // end.
        QCOMPARE(records.size(), size_t(2));
        QCOMPARE(records[0]->cost, qint64(200));
        QCOMPARE(records[1]->cost, qint64(100));
    }

    void addChecksTheAmount_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QStringLiteral("   ") << QStringLiteral("مبلغ را وارد کنید");
        QTest::newRow("zero") << QStringLiteral("۰") << QStringLiteral("مبلغ معتبر نیست");
        // A fraction is refused as a whole and not cut down to 12.
        QTest::newRow("not a number") << QStringLiteral("۱۲.۵") << QStringLiteral("مبلغ معتبر نیست");
    }
    void addChecksTheAmount() {
        QFETCH(QString, amount);
        QFETCH(QString, message);
        const auto bank = storedBank(QStringLiteral("ملت"), 0);
        // Kind and date are filled in, which leaves the amount as the reason for the refusal.
        controller->add<BankTransactionAddEvent>(bank->id, amount, BankTransactionType::income, QStringLiteral("نقدی"),
                                                 QString(), QDateTime::currentDateTime(), std::nullopt);
        QVERIFY(states->waitFor<BankTransactionInvalidState>());
        QCOMPARE(states->last<BankTransactionInvalidState>()->message, message);
        QCOMPARE(states->count(), 1);
        // The refusal comes before any form is sent.
        QVERIFY(sent("POST", "bank/transaction").isEmpty());
    }

    // The date goes out on the local clock (09:05 here, 3:30 ahead of UTC),
    // without a zone, whatever clock the form's date is on.
    void addSendsAMultipartForm_data() {
        QTest::addColumn<bool>("withImage");
        QTest::addColumn<QDateTime>("date");
        // Built without a zone, so it is read on the local clock and should go out as 09:05
        // unchanged.
        const QDateTime local(QDate(2024, 3, 20), QTime(9, 5));
        QTest::newRow("with an image") << true << local;
        QTest::newRow("without an image") << false << local;
        // 05:35 in UTC plus 3:30 is 09:05 local, so this row expects the same text as the local
        // date.
        QTest::newRow("a date in UTC") << false << QDateTime(QDate(2024, 3, 20), QTime(5, 35), Qt::UTC);
        // 06:35 at one hour ahead is 05:35 in UTC, and 3:30 more gives 09:05. Sending the date's
        // own clock would give 06:35.
        QTest::newRow("a date an hour ahead of UTC")
            << false << QDateTime(QDate(2024, 3, 20), QTime(6, 35), Qt::OffsetFromUTC, 3600);
    }
    void addSendsAMultipartForm() {
        QFETCH(bool, withImage);
        QFETCH(QDateTime, date);
        // The withdrawal of 25,000 below is larger than this balance of 1,000 and is still
        // accepted.
        const auto bank = storedBank(QStringLiteral("ملت"), 1'000);
        // Declared outside the block that writes the file, because the directory is deleted with
        // this object and the image must exist until it has been sent.
        QTemporaryDir dir;
        std::optional<QString> image;
        // The file object ends with this block, which closes it and writes its bytes out before
        // the controller is given the path.
        if (withImage) {
            image = dir.filePath(QStringLiteral("receipt.jpg"));
            QFile file(*image);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("jpeg bytes");
        }
        controller->add<BankTransactionAddEvent>(bank->id, QStringLiteral("۲۵,۰۰۰"), BankTransactionType::outcome,
                                                 QStringLiteral("پایا"), QStringLiteral("اجاره"), date, image);
        QVERIFY(states->waitFor<BankTransactionAddedState>());
        const auto &result = states->last<BankTransactionAddedState>()->result;
        QVERIFY(result.isSuccess());
        QCOMPARE(result.value()->cost, qint64(25'000));
        QCOMPARE(result.value()->ioType, BankTransactionType::outcome);
        // The created record has an image id exactly when an image was sent.
        QCOMPARE(result.value()->imageId.has_value(), withImage);

        const QList<MultipartPart> parts = sent("POST", "bank/transaction").first().multipart();
        QStringList names;
        for (const MultipartPart &part : parts)
            names << part.name;
        // Fixes the number and the order of the parts. The checks below use positions and depend
        // on this one coming first.
        QCOMPARE(names, (QStringList{"image", "description", "ioType", "cost", "type", "date", "bank"}));
        // Without an image the part is still sent, but with no content type, file name or data.
        QCOMPARE(parts[0].contentType, withImage ? QByteArray("image/png") : QByteArray());
        QCOMPARE(parts[0].fileName, withImage ? QStringLiteral("receipt.jpg") : QString());
        QCOMPARE(parts[0].data, withImage ? QByteArray("jpeg bytes") : QByteArray());
        QCOMPARE(QString::fromUtf8(parts[1].data), QStringLiteral("اجاره"));
        QCOMPARE(parts[2].data, QByteArray("out"));
        // The typed Persian digits and separator become plain Latin digits.
        QCOMPARE(parts[3].data, QByteArray("25000"));
        QCOMPARE(QString::fromUtf8(parts[4].data), QStringLiteral("پایا"));
        // Local time with milliseconds and no zone suffix, the same for all four rows.
        QCOMPARE(parts[5].data, QByteArray("2024-03-20T09:05:00.000"));
        QCOMPARE(QString::fromUtf8(parts[6].data), bank->id);
    }

    // Builds a book transaction with its linked bank record on the server, deletes the bank
    // record, and expects both to be gone and the book transaction to be handed back in the
    // result.
    void deletingALinkedRecordTakesItsBookTransaction() {
        const auto bank = storedBank(QStringLiteral("ملت"), 0);
        DevState &state = env->server().state();
        const QString bookId = env->addBook(user->id, QStringLiteral("دفتر"));
        QJsonObject transaction{{QStringLiteral("id"), state.newId()},
                                {QStringLiteral("user"), user->id},
                                {QStringLiteral("book"), bookId},
                                {QStringLiteral("accountParty"), QStringLiteral("p1")},
                                {QStringLiteral("bank"), bank->id},
                                {QStringLiteral("cost"), QJsonValue(qint64(700))},
                                {QStringLiteral("ioType"), QStringLiteral("in")},
                                {QStringLiteral("date"), DevState::now()}};
        // Has to run before the append: it writes the link into this object, and the list stores a
        // copy that later changes would not reach.
        state.linkBankTransaction(transaction);
        state.transactions.append(transaction);
        // The id of the bank record exists only after linking, which puts it under this key.
        const QString recordId = transaction.value(QLatin1String("bankTransaction")).toString();

        controller->add<BankTransactionDeleteEvent>(bank->id, recordId);
        QVERIFY(states->waitFor<BankTransactionDeletedState>());
        const auto &result = states->last<BankTransactionDeletedState>()->result;
        QVERIFY(result.isSuccess());
        // Checked before the id is read through it, since a record without a link may have nothing
        // here.
        QVERIFY(result.value()->bookTransaction);
        QCOMPARE(result.value()->bookTransaction->id, transaction.value(QLatin1String("id")).toString());
        QCOMPARE(sent("DELETE", "bank/transaction").first().json().value(QLatin1String("bank")).toString(), bank->id);
        // Both lists held one entry, so empty lists show that the pair was removed together.
        QVERIFY(state.transactions.isEmpty());
        QVERIFY(state.bankTransactions.isEmpty());
    }
};

// Creates the application object whose event loop the waits of these tests depend on.
QTEST_MAIN(BankControllerTest)
#include "tst_bankcontroller.moc"
