// The add page against the stand-in server: the live amount field, a
// prefilled amount in a toman book, the bank switch and its choices, the
// notification switch, a failed save that keeps everything, one post per
// double click, and the balance line's colour.

#include "core/records/BankPaymentTypes.h"
#include "ledger/PartyPageFixture.h"
#include "ledger/TransactionAddPage.h"
#include "ui/ImageAttachmentField.h"
#include "ui/PartyStatusLook.h"
#include "ui/AppTheme.h"
#include "ui/LimitedTextEdit.h"
#include "ui/MoneyField.h"
#include "ui/ToggleSwitch.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

// A case opens the page over a blank host page, drives it through its accessors, and then reads
// either the widgets or the form the server received. Window depth tells the outcome: 1 means the
// page saved and closed, 2 means it is still open. The fixture, window and controller are members
// so that the helpers share them. A case that needs another book replaces the fixture before it
// calls openPage, because the page takes its party, book and banks from the fixture at that
// moment.
class TransactionAddPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PartyPageFixture> data;
    std::unique_ptr<TestWindow> window;
    std::shared_ptr<TransactionController> controller;

    // The host page below gives a successful save something to return to, so depth goes from 1 to
    // 2 here and back to 1 on close. The controller is made here rather than in init, so it comes
    // after any fixture a case has swapped in.
    TransactionAddPage *openPage(BookTransActionType direction = BookTransActionType::outcome,
                                 std::optional<qint64> prefilled = std::nullopt) {
        controller = makeController<TransactionController>();
        TransactionAddArgs args;
        args.party = data->party();
        args.direction = direction;
        args.book = data->user->activeBook;
        args.banks = data->user->bankList;
        args.prefilledAmount = prefilled;
        window->open(new Page());
        auto *page = new TransactionAddPage(std::move(args), controller);
        window->navigator()->push(page);
        return page;
    }

    // With no request yet the list is empty, and field then answers "<absent>" instead of last()
    // being called on an empty list.
    QList<MultipartPart> sentForm() {
        const auto sent = data->env->server().requestsTo("POST", "book/transaction");
        return sent.isEmpty() ? QList<MultipartPart>() : sent.last().multipart();
    }

    // The marker separates a part that was never sent from one sent with empty text. bankChoices
    // needs both: a switched-off bank is absent, while an unpicked kind is present but empty.
    static QString field(const QList<MultipartPart> &parts, const QString &name) {
        for (const auto &part : parts)
            if (part.name == name)
                return QString::fromUtf8(part.data);
        return QStringLiteral("<absent>");
    }

    // A failed QVERIFY returns from this helper only. The test is marked as failed, but the
    // calling case goes on to its next line.
    void saveAndWaitForClose(TransactionAddPage *page) {
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return window->depth() == 1; }));
    }

private Q_SLOTS:
    // Qt Test calls this before every data row as well, so rows do not share a book or a window.
    void init() {
        data = std::make_unique<PartyPageFixture>();
        window = std::make_unique<TestWindow>();
    }
    // The window goes first, so its pages are gone before the controller and the records they were
    // given.
    void cleanup() {
        window.reset();
        controller.reset();
        data.reset();
    }

    void amountFieldRegroupsAsTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("twenty-five thousand") << QStringLiteral("25000") << QStringLiteral("۲۵,۰۰۰");
    }
    void amountFieldRegroupsAsTyped() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        TransactionAddPage *page = openPage();
        // Without a prefilled amount the page moves the focus to this field by itself. The wait
        // checks that and lets it settle before the keys are sent.
        QTRY_VERIFY(page->amountField()->lineEdit()->hasFocus());
        typeText(page->amountField()->lineEdit(), typed);
        QCOMPARE(page->amountField()->text(), shown);
    }

    // A refused amount is told and never posted; a typed "." stays visible.
    void refusedAmounts_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // Only an empty field is asked to be filled in. Text that is present but unusable, zero
        // included, gets the other message.
        QTest::newRow("empty") << QString() << QStringLiteral("مبلغ را وارد کنید");
        QTest::newRow("decimal point") << QStringLiteral("3000000.5") << QStringLiteral("مبلغ معتبر نیست");
        QTest::newRow("point alone") << QStringLiteral(".") << QStringLiteral("مبلغ معتبر نیست");
        QTest::newRow("zero") << QStringLiteral("0") << QStringLiteral("مبلغ معتبر نیست");
    }
    void refusedAmounts() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        TransactionAddPage *page = openPage();
        QTRY_VERIFY(page->amountField()->lineEdit()->hasFocus());
        typeText(page->amountField()->lineEdit(), typed);
        // Return in the amount field submits the page, so the refusal appears without a click on
        // the save button.
        QTest::keyClick(page->amountField()->lineEdit(), Qt::Key_Return);
        QVERIFY(window->waitForBanner(message));
        QCOMPARE(window->depth(), 2);
        QVERIFY(page->saveButton()->isVisible());
        QCOMPARE(data->requests("POST", "book/transaction"), 0);
    }

    // The book counts in toman but the amount is held in Rial: 12,345 Rial is 1,234.5 toman, shown
    // as the whole 1,234. Saving sends 1,234 x 10 = 12340, so the odd 5 Rial are not posted.
    void prefilledAmountInATomanBook() {
        // Released first because the assignment below would otherwise build the second fixture
        // while the one from init still exists.
        data.reset();
        data = std::make_unique<PartyPageFixture>(QStringLiteral("تومان"));
        TransactionAddPage *page = openPage(BookTransActionType::outcome, 12'345);
        QCOMPARE(page->amountField()->text(), QStringLiteral("۱,۲۳۴"));
        QVERIFY(!page->amountField()->lineEdit()->hasFocus());
        saveAndWaitForClose(page);
        QCOMPARE(field(sentForm(), "cost"), QStringLiteral("12340"));
    }

    void bankSwitchWithoutBanks() {
        data.reset();
        data = std::make_unique<PartyPageFixture>(QStringLiteral("ریال"), false);
        TransactionAddPage *page = openPage();
        QTest::mouseClick(page->bankSwitch(), Qt::LeftButton);
        QVERIFY(window->waitForBanner(
            QStringLiteral("حسابی ثبت نشده، ابتدا حساب خود را از منو برنامه در قسمت بانک وارد کنید")));
        // The tap must leave no trace besides the message: the switch is off again and the bank
        // choice stays hidden.
        QVERIFY(!page->bankSwitch()->isChecked());
        QVERIFY(page->bankChoice()->isHidden());
    }

    void bankChoices_data() {
        QTest::addColumn<bool>("pickKind");
        QTest::addColumn<bool>("switchOff");
        // A placeholder is needed because Qt Test builds the rows before init runs, when there is
        // no fixture to ask for the id.
        QTest::addColumn<QString>("bank");  // "id": the bank's id
        QTest::addColumn<QString>("type");
        QTest::newRow("bank and kind") << true << false << "id" << QStringLiteral("پوز");
        // The combo shows "سایر" in this state, yet the form carries an empty type: the shown
        // default is not sent as a kind.
        QTest::newRow("bank, no kind picked") << false << false << "id" << QString();
        QTest::newRow("switched off again") << true << true << "<absent>" << QString();
    }
    void bankChoices() {
        QFETCH(bool, pickKind);
        QFETCH(bool, switchOff);
        QFETCH(QString, bank);
        QFETCH(QString, type);
        TransactionAddPage *page = openPage();
        page->amountField()->setText(QStringLiteral("100"));
        QTest::mouseClick(page->bankSwitch(), Qt::LeftButton);
        QTRY_VERIFY(page->bankSwitch()->isChecked());
        QVERIFY(page->bankChoice()->isVisible());
        QCOMPARE(page->paymentKindCombo()->currentText(), QStringLiteral("سایر"));
        page->bankCombo()->setCurrentIndex(0);
        // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex,
        // so the signal is sent by hand to stand for the pick.
        emit page->bankCombo()->activated(0);
        if (pickKind) {
            page->paymentKindCombo()->setCurrentIndex(6);
            emit page->paymentKindCombo()->activated(6);
        }
        if (switchOff) {
            QTest::mouseClick(page->bankSwitch(), Qt::LeftButton);
            QTRY_VERIFY(!page->bankSwitch()->isChecked());
            QVERIFY(page->bankChoice()->isHidden());
        }
        saveAndWaitForClose(page);
        const auto form = sentForm();
        QCOMPARE(field(form, "bank"), bank == "id" ? data->bankId : bank);
        QCOMPARE(field(form, "type"), type);
    }

    void notificationNeedsCredit() {
        // The counter lives outside the fixture and init does not set it, so a case that depends
        // on the credit must set it itself, here before the page opens.
        smsCreditCounter::set(0);
        TransactionAddPage *page = openPage();
        // The second tap shows that the refusal left the switch off: it is refused again in the
        // same way.
        for (int tap = 0; tap < 2; ++tap) {
            QTest::mouseClick(page->smsSwitch(), Qt::LeftButton);
            QVERIFY(window->waitForBanner(QStringLiteral(
                "اعتبار پیامکی شما برای ارسال پیام کافی نیست برای افزایش اعتبار به پشتیبانی برنامه پیام بدهید")));
            QVERIFY(!page->smsSwitch()->isChecked());
        }
    }

    // One saved transaction with the switch on costs one credit, from 5 to 4.
    void notificationOnLowersTheCredit() {
        smsCreditCounter::set(5);
        TransactionAddPage *page = openPage();
        QTest::mouseClick(page->smsSwitch(), Qt::LeftButton);
        QTRY_VERIFY(page->smsSwitch()->isChecked());
        page->amountField()->setText(QStringLiteral("100"));
        saveAndWaitForClose(page);
        QCOMPARE(field(sentForm(), "sendNotificationSms"), QStringLiteral("true"));
        QCOMPARE(smsCreditCounter::value(), 4);
    }

    void aFailedSaveKeepsEverything() {
        TransactionAddPage *page = openPage();
        page->amountField()->setText(QStringLiteral("۱,۰۰۰"));
        page->descriptionField()->setText(QStringLiteral("شرح"));
        page->applyPickedDate(QDate(2024, 1, 2));
        QTest::mouseClick(page->bankSwitch(), Qt::LeftButton);
        QTRY_VERIFY(page->bankSwitch()->isChecked());
        // Must be armed before the click, since it applies to the next matching POST. The server's
        // own text is what the banner then shows.
        data->env->server().failNext("POST", "book/transaction", DevResponse::message(400, QStringLiteral("رد شد")));
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QVERIFY(window->waitForBanner(QStringLiteral("رد شد")));
        QCOMPARE(window->depth(), 2);
        QCOMPARE(page->amountField()->text(), QStringLiteral("۱,۰۰۰"));
        QCOMPARE(page->descriptionField()->text(), QStringLiteral("شرح"));
        QCOMPARE(page->dateTime().date(), QDate(2024, 1, 2));
        QVERIFY(page->bankSwitch()->isChecked());
        QVERIFY(page->saveButton()->isVisible());
    }

    void doubleClickPostsOnce() {
        TransactionAddPage *page = openPage();
        page->amountField()->setText(QStringLiteral("100"));
        // The delay keeps the first post unanswered while the later attempts arrive. With an
        // instant answer the page could close before they were tried.
        data->env->server().setAnswerDelay(200);
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        // Calls save directly, so the guard has to hold for the method itself and not just for the
        // button.
        page->save();
        QTest::mouseDClick(page->saveButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return window->depth() == 1; }));
        QCOMPARE(data->requests("POST", "book/transaction"), 1);
    }

    void timeAndDatePicksKeepTheOtherHalf() {
        TransactionAddPage *page = openPage();
        // The 42 seconds are there to be lost: picking 18:05 gives 18:05:00, and the date pick
        // after it keeps that time.
        page->setDateTime(QDateTime(QDate(2024, 3, 1), QTime(9, 15, 42)));
        page->applyPickedTime(QTime(18, 5));
        QCOMPARE(page->dateTime(), QDateTime(QDate(2024, 3, 1), QTime(18, 5)));
        page->applyPickedDate(QDate(2024, 4, 2));
        QCOMPARE(page->dateTime(), QDateTime(QDate(2024, 4, 2), QTime(18, 5)));
    }

    void creditorBalanceWithoutMinusInTheStatusColour() {
        data->addStoredTransaction(7000, true);  // received: the party is a creditor
        // The stored transaction reaches the party's status and balance only through this reload,
        // so it has to come before the page is opened.
        data->reloadUser();
        QCOMPARE(data->party()->status, AccountPartyStatus::creditor);
        TransactionAddPage *page = openPage(BookTransActionType::income);
        QCOMPARE(page->balanceLine()->text(), QStringLiteral("مانده حساب تا این مبلغ : ۷,۰۰۰ ریال"));
        // The colour of the one status look shared with the party list.
        QVERIFY(page->balanceLine()->styleSheet().contains(
            styleSheetColor(partyStatusLook(AccountPartyStatus::creditor).colour)));
    }
};

// Supplies main with the application object that widgets need. The moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TransactionAddPageTest)
#include "tst_transactionaddpage.moc"
