// TransactionController against the stand-in server: the amount table seen
// as the server's received "cost", the exact multipart forms of add and edit,
// the SMS credit, delete with its local record cleanup, the party load, the
// book reload and the share paths.

#include "core/AppEnvironment.h"
#include "core/ServiceRegistry.h"
#include "core/SmsCreditCounter.h"
#include "core/storage/LocalRecordStore.h"
#include "core/storage/Preferences.h"
#include "home/data/BankRepository.h"
#include "home/data/AccountPartyRepository.h"
#include "home/data/TransactionRepository.h"
#include "home/data/TransactionController.h"
#include "support/Await.h"
#include "support/StateRecorder.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

// Each test queues an event on a controller, waits on the state recorder for the outcome, and then
// compares that state with what the test server received or now stores. A new environment,
// signed-in user, book, party, bank, controller and recorder are built before every test, so no
// test depends on another. The shared helpers produce a valid add event that tests alter one field
// at a time, and read the last multipart form back by part name. Many tests need an accepted add
// first, because edit and delete work on the id the server stored. Failures are scripted on the
// server before the event is queued.
class TransactionControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // Borrowed, not owned: it points at the object signIn returns by reference, so it must not be
    // used once env is reset.
    DevUser *user = nullptr;
    QString bookId;
    // What a page of that book sends with its requests.
    LedgerRequest bookRequest;
    // Ids of the party and bank that useBook puts on the server; addEvent fills in the party but
    // leaves the bank out.
    QString partyId;
    QString bankId;
    std::shared_ptr<TransactionController> controller;
    // Watches controller, so it is created after it and released before it.
    std::unique_ptr<StateRecorder<TransactionController>> states;

    DevState &server() { return env->server().state(); }

    // Seeds one book, one party and one bank for the signed-in user. It needs env and user to be
    // set already, and it writes the active book and currency to the preferences as well as to
    // bookRequest.
    void useBook(const QString &currency) {
        bookId = env->addBook(user->id, QStringLiteral("دفتر"), currency);
        saveActiveBookId(bookId);
        saveCurrency(currencyFromWord(currency));
        bookRequest = LedgerRequest::forBook(nullptr, nullptr);
        // Book and currency are set by hand here, so the request matches the seeded book whatever
        // forBook gives for null arguments.
        bookRequest.bookId = bookId;
        bookRequest.currency = currencyFromWord(currency);
        partyId = server().newId();
        server().parties.append(QJsonObject{{"id", partyId},
                                            {"user", user->id},
                                            {"book", bookId},
                                            {"name", QStringLiteral("سارا")},
                                            {"phoneNumber", QStringLiteral("09121111111")},
                                            {"updatedAt", DevState::now()}});
        bankId = server().newId();
        // The opening balance matters: addWithBankImageKindAndItems adds an income of 2000 and
        // expects 1000 + 2000 = 3000.
        server().banks.append(QJsonObject{{"id", bankId},
                                          {"user", user->id},
                                          {"name", QStringLiteral("ملت")},
                                          {"balance", QJsonValue(qint64(1000))}});
    }

    // Builds an outcome that passes validation when the amount does. It copies bookRequest at the
    // time of the call, so a test that changes the request must do so before calling this.
    std::shared_ptr<TransactionAddEvent> addEvent(const QString &amount) {
        auto event = std::make_shared<TransactionAddEvent>();
        event->amountText = amount;
        event->partyId = partyId;
        event->direction = BookTransActionType::outcome;
        // Padded with spaces on both sides so that addSendsTheExactForm can show the text is
        // trimmed before sending.
        event->description = QStringLiteral("  شرح  ");
        event->date = QDateTime(QDate(2024, 5, 1), QTime(14, 30));
        // An explicit false is sent as the text "false", while an unset value is sent as an empty
        // part; the two form tests cover one case each.
        event->sendNotificationSms = false;
        event->request = bookRequest;
        return event;
    }

    // Gives an empty list when no such request was sent, so a caller's comparison fails with a
    // readable difference instead of last() being called on an empty list.
    QList<MultipartPart> lastForm(const QString &verb) {
        const auto sent = env->server().requestsTo(verb, QStringLiteral("book/transaction"));
        return sent.isEmpty() ? QList<MultipartPart>() : sent.last().multipart();
    }

    // Keeps the order of the parts, so comparing the result with a list checks order and
    // completeness together.
    static QStringList names(const QList<MultipartPart> &parts) {
        QStringList list;
        for (const auto &part : parts)
            list << part.name;
        return list;
    }

    // Returns the first part with that name. The "<absent>" marker keeps a missing part apart from
    // one that was sent empty, which matters for "image", "type" and "date".
    static QString text(const QList<MultipartPart> &parts, const QString &name) {
        for (const auto &part : parts)
            if (part.name == name)
                return QString::fromUtf8(part.data);
        return QStringLiteral("<absent>");
    }

    // Takes the last transaction the server holds for the user. Call it only after an accepted
    // add, since last() must not be called on an empty list.
    QString storedTransactionId() {
        return server().owned(server().transactions, user->id).last().value("id").toString();
    }

private Q_SLOTS:
    // Qt Test runs this before every test function and again for each data row. The order matters:
    // useBook reads both env and user, and the controller comes after the book and preferences are
    // in place.
    void init() {
        env = std::make_unique<TestEnvironment>();
        user = &env->signIn();
        useBook(QStringLiteral("ریال"));
        controller = makeController<TransactionController>();
        // Attached before any event is queued, so the first recorded state is really the first
        // one; several tests check that it is the busy state.
        states = std::make_unique<StateRecorder<TransactionController>>(controller);
    }
    // Tears down in the reverse order of init: the recorder goes before the controller it watches,
    // and the controller before the environment it runs in.
    void cleanup() {
        states.reset();
        controller.reset();
        env.reset();
    }

    // Costs are expected in rial whatever currency the user typed in. A toman is ten rials, so the
    // same text ۱۲,۵۰۰ gives 125000 for toman and 12500 for rial.
    void amountReachesTheServer_data() {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<qint64>("cost");  // 0: refused with the message
        QTest::addColumn<QString>("message");
        const QString toman = QStringLiteral("تومان");
        const QString rial = QStringLiteral("ریال");
        const QString invalid = QStringLiteral("مبلغ معتبر نیست");
        QTest::newRow("toman grouped persian") << toman << QStringLiteral("۱۲,۵۰۰") << qint64(125000) << QString();
        QTest::newRow("rial grouped persian") << rial << QStringLiteral("۱۲,۵۰۰") << qint64(12500) << QString();
        QTest::newRow("zero") << rial << QStringLiteral("0") << qint64(0) << invalid;
        QTest::newRow("letters") << rial << QStringLiteral("abc") << qint64(0) << invalid;
        QTest::newRow("fraction") << rial << QStringLiteral("12.5") << qint64(0) << invalid;
        QTest::newRow("negative") << rial << QStringLiteral("-200") << qint64(0) << invalid;
        // Only spaces counts as nothing entered and gets its own prompt, unlike text that is
        // present but unusable.
        QTest::newRow("blank") << rial << QStringLiteral("   ") << qint64(0) << QStringLiteral("مبلغ را وارد کنید");
        // Twenty digits do not fit in a qint64, so this fails while the number is read, before any
        // currency conversion.
        QTest::newRow("overflow in rial") << rial << QStringLiteral("99999999999999999999") << qint64(0) << invalid;
        // The number itself fits in a qint64, but ten times it is 9223372036854775810, three above
        // the maximum of 9223372036854775807. The conversion has to detect this rather than wrap
        // around.
        QTest::newRow("toman overflows once in rial") << toman << QStringLiteral("922337203685477581") << qint64(0)
                                                      << invalid;
    }
    void amountReachesTheServer() {
        QFETCH(QString, currency);
        QFETCH(QString, amount);
        QFETCH(qint64, cost);
        QFETCH(QString, message);
        // Only the request's currency changes; the server's book and the saved preference stay at
        // rial. The toman rows therefore pass only if the conversion follows the event's request.
        bookRequest.currency = currencyFromWord(currency);
        controller->add(addEvent(amount));
        // Zero can mark a refusal because a zero amount is itself refused, so no accepted row
        // needs it.
        if (cost == 0) {
            QVERIFY(states->waitFor<TransactionInvalidState>());
            QCOMPARE(states->last<TransactionInvalidState>()->message, message);
            QCOMPARE(states->count(), 1);  // no busy state, no request
            QVERIFY(env->server().requestsTo("POST", "book/transaction").isEmpty());
            return;
        }
        QVERIFY(states->waitFor<TransactionAddedState>());
        QVERIFY(stateAs<TransactionBusyState>(states->states().front()));
        const auto &result = states->last<TransactionAddedState>()->result;
        // error() is read only when the result is a failure; otherwise the message is an empty
        // string.
        QVERIFY2(result.isSuccess(), qPrintable(result.isFailure() ? result.error() : QString()));
        // The cost is checked twice: as the text that was sent, and below as the number parsed
        // from the server's answer.
        QCOMPARE(text(lastForm("POST"), "cost"), QString::number(cost));
        QCOMPARE(result.value()->cost, cost);
    }

    // Having an item list, even an empty one, changes the message: a blank amount without items
    // asks the user to enter one, but here the amount is called invalid.
    void anInvoiceWithoutAmountIsInvalid() {
        auto event = addEvent(QString());
        event->items = InvoiceItemList{};
        controller->add(event);
        QVERIFY(states->waitFor<TransactionInvalidState>());
        QCOMPARE(states->last<TransactionInvalidState>()->message, QStringLiteral("مبلغ معتبر نیست"));
    }

    void addSendsTheExactForm() {
        controller->add(addEvent(QStringLiteral("1,500")));
        QVERIFY(states->waitFor<TransactionAddedState>());
        const auto form = lastForm("POST");
        // These nine parts are sent even when they have no value. Optional ones, such as the bank,
        // are left out entirely when unset.
        QCOMPARE(names(form), (QStringList{"image", "description", "ioType", "accountParty", "cost", "date", "book",
                                           "type", "sendNotificationSms"}));
        // With no picture chosen the image part is still there, with neither a file name nor
        // content.
        QVERIFY(form[0].fileName.isEmpty());
        QCOMPARE(text(form, "image"), QString());
        QCOMPARE(text(form, "description"), QStringLiteral("شرح"));
        QCOMPARE(text(form, "ioType"), QStringLiteral("out"));
        QCOMPARE(text(form, "accountParty"), partyId);
        // The date goes out with milliseconds and without a zone offset, exactly as set in
        // addEvent.
        QCOMPARE(text(form, "date"), QStringLiteral("2024-05-01T14:30:00.000"));
        QCOMPARE(text(form, "book"), bookId);
        // Empty because addEvent sets no payment kind.
        QCOMPARE(text(form, "type"), QString());
        QCOMPARE(text(form, "sendNotificationSms"), QStringLiteral("false"));
    }

    void addWithBankImageKindAndItems() {
        const QString picked = QDir(env->documentsFolder()).filePath(QStringLiteral("picked.png"));
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        // The picture has to exist on disk before the add, because the controller reads it for the
        // upload and later keeps a copy.
        QVERIFY(image.save(picked));
        auto commodity = std::make_shared<Commodity>();
        commodity->id = QStringLiteral("c1");
        auto event = addEvent(QStringLiteral("2000"));
        event->direction = BookTransActionType::income;
        event->bankId = bankId;
        event->paymentKind = QStringLiteral("پوز");
        event->imageFile = picked;
        event->sendNotificationSms = std::nullopt;
        // Only the commodity's id and the first two numbers reach the form, as amount 0.29 and
        // price 100; 1000, 29 and 290 are not sent. 0.29 has no exact binary form, so the JSON
        // check also shows it is written without stray digits.
        event->items = InvoiceItemList{InvoiceItem{commodity, 0.29, 100, 1000, 29, 290}};
        controller->add(event);
        QVERIFY(states->waitFor<TransactionAddedState>());
        QVERIFY(states->last<TransactionAddedState>()->result.isSuccess());
        const auto form = lastForm("POST");
        // The bank and the items follow the nine fixed parts, in this order, because both are set
        // here.
        QCOMPARE(names(form), (QStringList{"image", "description", "ioType", "accountParty", "cost", "date", "book",
                                           "type", "sendNotificationSms", "bank", "commodities"}));
        QCOMPARE(form[0].fileName, QStringLiteral("picked.png"));
        QCOMPARE(form[0].contentType, QByteArray("image/jpg"));
        QCOMPARE(text(form, "ioType"), QStringLiteral("in"));
        QCOMPARE(text(form, "type"), QStringLiteral("پوز"));
        QCOMPARE(text(form, "sendNotificationSms"), QString());
        QCOMPARE(text(form, "bank"), bankId);
        QCOMPARE(text(form, "commodities"), QStringLiteral(R"([{"amount":0.29,"id":"c1","price":100}])"));
        // The picked image is kept under the id the server gave it.
        const auto saved = states->last<TransactionAddedState>()->result.value();
        // Checked first because the next line dereferences the optional id.
        QVERIFY(saved->imageId);
        QVERIFY(QFile::exists(QDir(env->documentsFolder()).filePath(*saved->imageId + QStringLiteral(".png"))));
        // The money went into the bank.
        QCOMPARE(server().bankJson(*server().find(server().banks, user->id, bankId)).value("balance").toInteger(), 3000);
    }

    // An edit names its transaction in the query, not in the form. Its form has no "type" or
    // "sendNotificationSms" part, unlike that of an add.
    void editSendsItsForm() {
        controller->add(addEvent(QStringLiteral("100")));
        QVERIFY(states->waitFor<TransactionAddedState>());
        const QString id = storedTransactionId();
        auto edit = std::make_shared<TransactionEditEvent>();
        edit->request = bookRequest;
        edit->transactionId = id;
        // Persian digits are accepted in an edit as well; the form carries them as 200.
        edit->amountText = QStringLiteral("۲۰۰");
        edit->partyId = partyId;
        edit->direction = BookTransActionType::income;
        edit->bankId = bankId;
        edit->description = QStringLiteral(" ویرایش ");
        controller->add(edit);
        QVERIFY(states->waitFor<TransactionEditedState>());
        QVERIFY(states->last<TransactionEditedState>()->result.isSuccess());
        const auto sent = env->server().requestsTo("PATCH", "book/transaction");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().query.queryItemValue("id"), id);
        const auto form = sent.first().multipart();
        QCOMPARE(names(form),
                 (QStringList{"image", "description", "ioType", "accountParty", "cost", "date", "book", "bank"}));
        // The edit event sets no date, and the part is then sent empty rather than dropped.
        QCOMPARE(text(form, "date"), QString());
        QCOMPARE(text(form, "cost"), QStringLiteral("200"));
        QCOMPARE(text(form, "description"), QStringLiteral("ویرایش"));
    }

    // Follows the local counter through three steps: a rejected add leaves it at 3, an accepted
    // one lowers it to 2, and an edit leaves it at 2.
    void notificationLowersTheCreditOnceAccepted() {
        smsCreditCounter::set(3);
        // Copied now because user points at the live server record, which the accepted add
        // changes.
        const qint64 serverCredit = user->smsCredit;
        auto event = addEvent(QStringLiteral("100"));
        event->sendNotificationSms = true;

        // Applies to the next matching request only, so the same event can be queued again below
        // and succeed.
        env->server().failNext("POST", "book/transaction", DevResponse::message(400, QStringLiteral("رد شد")));
        controller->add(event);
        QVERIFY(states->waitFor<TransactionAddedState>());
        QCOMPARE(states->last<TransactionAddedState>()->result.error(), QStringLiteral("رد شد"));
        QCOMPARE(smsCreditCounter::value(), 3);

        controller->add(event);
        QVERIFY(states->waitFor<TransactionAddedState>());
        QVERIFY(states->last<TransactionAddedState>()->result.isSuccess());
        QCOMPARE(smsCreditCounter::value(), 2);
        QCOMPARE(user->smsCredit, serverCredit - 1);

        // The edit asks for no notification, so it must not use up any credit.
        auto edit = std::make_shared<TransactionEditEvent>();
        edit->request = bookRequest;
        edit->transactionId = storedTransactionId();
        edit->amountText = QStringLiteral("300");
        edit->partyId = partyId;
        controller->add(edit);
        QVERIFY(states->waitFor<TransactionEditedState>());
        QCOMPARE(smsCreditCounter::value(), 2);
    }

    // The row without credit or phone expects the credit message, which fixes the order of the
    // checks: credit first, then phone.
    void smsCheck_data() {
        QTest::addColumn<int>("credit");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("message");  // empty: available
        QTest::newRow("credit and phone") << 5 << QStringLiteral("0912") << QString();
        QTest::newRow("no credit, no phone") << 0 << QString()
                                             << QStringLiteral("اعتبار پیامکی شما برای ارسال پیام کافی نیست برای افزایش اعتبار به پشتیبانی برنامه پیام بدهید");
        // A number made only of spaces counts as missing.
        QTest::newRow("blank phone") << 1 << QStringLiteral("  ")
                                     << QStringLiteral("شماره همراه طرف حساب وارد نشده، ابتدا از قسمت ویرایش طرف حساب شماره همراه را وارد کنید");
    }
    void smsCheck() {
        QFETCH(int, credit);
        QFETCH(QString, phone);
        QFETCH(QString, message);
        smsCreditCounter::set(credit);
        controller->add<TransactionSmsCheckEvent>(phone);
        QVERIFY(states->waitForCount(1));
        if (message.isEmpty())
            QVERIFY(states->last<TransactionSmsAvailableState>());
        else
            QCOMPARE(states->last<TransactionSmsUnavailableState>()->message, message);
    }

    // Switching the bank on is refused when the event brings an empty bank list. One default-built
    // bank is enough to allow it, so only the presence of an entry counts.
    void bankToggle() {
        controller->add<TransactionBankToggleEvent>(true, BankList{});
        QVERIFY(states->waitFor<TransactionNoBankState>());
        controller->add<TransactionBankToggleEvent>(true, BankList{std::make_shared<Bank>()});
        QVERIFY(states->waitFor<TransactionBankToggledState>());
        QVERIFY(states->last<TransactionBankToggledState>()->on);
    }

    void deleteRemovesTheLocalSmsRecords() {
        controller->add(addEvent(QStringLiteral("100")));
        QVERIFY(states->waitFor<TransactionAddedState>());
        const QString id = storedTransactionId();
        auto records = serviceRegistry().get<LocalRecordStore>();
        // Both records are put with the unset id, yet they are stored as two separate rows. The
        // first belongs to the transaction being deleted; the second must survive.
        records->put(RegisterdSMS{RegisterdSMS::unsetId, id, 7});
        records->put(RegisterdSMS{RegisterdSMS::unsetId, QStringLiteral("other"), 8});

        // With the server refusing, both records must stay: local cleanup may only follow a
        // confirmed deletion, or the records of a transaction that still exists would be lost.
        env->server().failNext("DELETE", "book/transaction", DevResponse::message(500, QStringLiteral("نشد")));
        controller->add<TransactionDeleteEvent>(id, bookRequest);
        QVERIFY(states->waitFor<TransactionDeletedState>());
        QCOMPARE(states->last<TransactionDeletedState>()->result.error(), QStringLiteral("نشد"));
        QCOMPARE(records->findAll().size(), size_t(2));

        controller->add<TransactionDeleteEvent>(id, bookRequest);
        QVERIFY(states->waitFor<TransactionDeletedState>());
        QCOMPARE(states->last<TransactionDeletedState>()->result.value()->id, id);
        // The record for "other" remains, so cleanup goes by transaction id and does not empty the
        // store.
        QCOMPARE(records->findAll().size(), size_t(1));
        const QJsonObject body = env->server().requestsTo("DELETE", "book/transaction").last().json();
        // The whole body is compared, so an extra field would fail the test too.
        QCOMPARE(body, (QJsonObject{{"book", bookId}, {"id", id}}));
        QVERIFY(server().owned(server().transactions, user->id).isEmpty());
    }

    // The server deletion cannot be undone by a local error, so the result still has to be a
    // success, with the failed cleanup reported as a state of its own.
    void aFailedCleanupStillReportsTheDeletion() {
        controller->add(addEvent(QStringLiteral("100")));
        QVERIFY(states->waitFor<TransactionAddedState>());
        // Closing is awaited before the delete is queued, so the server call works and only the
        // local step after it fails.
        awaitTask(serviceRegistry().get<LocalRecordStore>()->close());
        controller->add<TransactionDeleteEvent>(storedTransactionId(), bookRequest);
        QVERIFY(states->waitFor<TransactionLocalCleanupFailedState>());
        QVERIFY(states->last<TransactionDeletedState>()->result.isSuccess());
        // Looks at the controller's current state, not the recorded ones, to make sure the page is
        // not left waiting.
        QVERIFY(!stateAs<TransactionBusyState>(controller->state()));
    }

    void partyLoadIsNewestFirst() {
        // Days are added as 3, 1, 2 and each cost is the day times 100. Stored order would give
        // 300, 100, 200 and its reverse 200, 100, 300, so only sorting by date gives 300, 200,
        // 100.
        for (int day : {3, 1, 2}) {
            auto event = addEvent(QString::number(day * 100));
            event->date = QDateTime(QDate(2024, 1, day), QTime(9, 0));
            controller->add(event);
            QVERIFY(states->waitFor<TransactionAddedState>());
        }
        controller->add<TransactionPartyLoadEvent>(partyId, bookRequest);
        QVERIFY(states->waitFor<TransactionPartyLoadedState>());
        const auto &result = states->last<TransactionPartyLoadedState>()->result;
        QVERIFY(result.isSuccess());
        QList<qint64> costs;
        for (const auto &t : result.value())
            costs << t->cost;
        QCOMPARE(costs, (QList<qint64>{300, 200, 100}));
        const QJsonObject body = env->server().requestsTo("GET", "accountParty/transactions").last().json();
        // The book and party travel as a JSON body even though this is a GET request.
        QCOMPARE(body, (QJsonObject{{"book", bookId}, {"accountParty", partyId}}));
    }

    // One unreadable date fails the whole load with the general error message, instead of dropping
    // or misplacing that entry. The record is put straight into the server's data because the add
    // path always sends a real date.
    void anUndatedTransactionFailsThePartyLoad() {
        server().transactions.append(QJsonObject{{"id", "x"}, {"user", user->id}, {"book", bookId},
                                                 {"accountParty", partyId}, {"cost", 5}, {"ioType", "in"},
                                                 {"date", "not a date"}});
        controller->add<TransactionPartyLoadEvent>(partyId, bookRequest);
        QVERIFY(states->waitFor<TransactionPartyLoadedState>());
        QCOMPARE(states->last<TransactionPartyLoadedState>()->result.error(), QStringLiteral("خطای نامشخص"));
    }

    // The server's own message is passed on in the failed state, and a second reload with the same
    // request then succeeds, so the failure does not block later events.
    void aFailedReloadEndsTheBusyState() {
        env->server().failNext("GET", "book/transactions", DevResponse::message(500, QStringLiteral("قطع")));
        controller->add<TransactionBookReloadEvent>(bookRequest);
        QVERIFY(states->waitFor<TransactionBookReloadFailedState>());
        QCOMPARE(states->last<TransactionBookReloadFailedState>()->message, QStringLiteral("قطع"));
        controller->add<TransactionBookReloadEvent>(bookRequest);
        QVERIFY(states->waitFor<TransactionBookReloadedState>());
        // The single party is the one seeded by useBook, which shows that a reload brings back
        // parties as well as transactions.
        QCOMPARE(states->last<TransactionBookReloadedState>()->parties.size(), size_t(1));
    }

    // Covers the choice of what to share: a plain money entry becomes text, an invoice uses its
    // stored file if there is one, otherwise the builder, and fails when neither is available.
    void share_data() {
        QTest::addColumn<bool>("invoice");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("builder");
        QTest::addColumn<QString>("expected");  // "text", "file", "built", "failed"
        QTest::newRow("money as text") << false << false << false << "text";
        QTest::newRow("stored invoice file") << true << true << false << "file";
        QTest::newRow("invoice built") << true << false << true << "built";
        QTest::newRow("invoice without builder") << true << false << false << "failed";
    }
    void share() {
        QFETCH(bool, invoice);
        QFETCH(bool, stored);
        QFETCH(bool, builder);
        QFETCH(QString, expected);
        auto transaction = std::make_shared<BookTransaction>();
        transaction->id = QStringLiteral("abc123");
        transaction->cost = 5000;
        transaction->haveCommodity = invoice;
        auto movement = std::make_shared<WarehouseIO>();
        // This id is not in the empty commodity list passed with the event, which forces the
        // fallback name checked at the end of the test.
        movement->commodity = QStringLiteral("gone");
        movement->unit = QStringLiteral("متر");
        transaction->commodities = {movement};
        auto party = std::make_shared<AccountParty>();
        party->name = QStringLiteral("سارا");
        // A stored invoice is looked up in the documents folder as the transaction id plus ".pdf",
        // so this path must match that rule for the "file" row to find it.
        const QString file = QDir(env->documentsFolder()).filePath(QStringLiteral("abc123.pdf"));
        if (stored) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("%PDF");
        }
        // Filled in by the builder through a reference, so it must outlive the share; waiting for
        // both states below ensures the builder has finished before it is read.
        std::optional<InvoicePdfRequest> asked;
        // Stays empty unless the row asks for a builder, which is how the "failed" row is set up.
        InvoicePdfBuilder build;
        if (builder)
            build = [&asked](InvoicePdfRequest request) -> QCoro::Task<Result<QString>> {
                asked = request;
                co_return Result<QString>::success(QStringLiteral("/built.pdf"));
            };
        // The builder is a constructor argument, so this test makes its own controller instead of
        // using the one from init.
        auto sharer = makeController<TransactionController>(
            serviceRegistry().get<BankRepository>(), serviceRegistry().get<TransactionRepository>(),
            serviceRegistry().get<AccountPartyRepository>(), serviceRegistry().get<LocalRecordStore>(), build);
        StateRecorder<TransactionController> shared(sharer);
        sharer->add<TransactionShareEvent>(transaction, CommodityList{}, party);
        // Two states are expected in every row: busy first, then the outcome.
        QVERIFY(shared.waitForCount(2));
        QVERIFY(stateAs<TransactionBusyState>(shared.states().front()));
        if (expected == "failed") {
            QCOMPARE(shared.last<TransactionShareFailedState>()->message, QStringLiteral("خطای نامشخص"));
            return;
        }
        const auto *ready = shared.last<TransactionShareReadyState>();
        QVERIFY(ready);
        if (expected == "text") {
            // Exactly one of the two is set: shared text comes without a file.
            QVERIFY(ready->text && !ready->pdfFile);
            QVERIFY(ready->text->startsWith(QStringLiteral("پرداخت به  (سارا)")));
        } else if (expected == "file") {
            QCOMPARE(ready->pdfFile.value_or(QString()), file);
        } else {
            QCOMPARE(ready->pdfFile.value_or(QString()), QStringLiteral("/built.pdf"));
            QVERIFY(asked);
            // The builder gets the bare id, without the ".pdf" ending.
            QCOMPARE(asked->fileName, QStringLiteral("abc123"));
            QCOMPARE(asked->items.size(), size_t(1));
            // A commodity that cannot be found still gives an item with this general name, so the
            // invoice line is kept rather than lost.
            QCOMPARE(asked->items.front().commodity->name, QStringLiteral("کالا"));
        }
    }

    // A transaction id becomes part of a file name when an invoice is shared, and "../" in it
    // would lead out of the documents folder. Such a share is expected to end in the failed state.
    void aServerIdThatIsNotPlainNeverNamesAFile() {
        auto transaction = std::make_shared<BookTransaction>();
        transaction->id = QStringLiteral("../../etc/x");
        transaction->haveCommodity = true;
        controller->add<TransactionShareEvent>(transaction, CommodityList{}, std::make_shared<AccountParty>());
        QVERIFY(states->waitFor<TransactionShareFailedState>());
    }
};

// Supplies main with a Qt application object and runs the private slots as tests. The moc include
// after it is needed because a Q_OBJECT class is defined in this .cpp rather than in a header.
QTEST_MAIN(TransactionControllerTest)
#include "tst_transactioncontroller.moc"
