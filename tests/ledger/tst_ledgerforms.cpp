// Every form of the ledger that sends, pressed twice (Enter, then a click
// before the loop turns) while the stand-in server answers slowly, and while
// another request of the same controller answers in between: exactly one
// request of the form reaches the server. And the party page after an edit
// of its party and a receipt: it reads the ledger's current object.

#include "ledger/AccountPartyEditSheet.h"
#include "ledger/AccountPartyPage.h"
#include "ledger/NoteAddSheet.h"
#include "ledger/OpeningBalanceSheet.h"
#include "ledger/PartyPageOpeners.h"
#include "ledger/TransactionAddPage.h"
#include "ui/LimitedTextEdit.h"
#include "ui/MoneyField.h"
#include "ui/OutlinedTextField.h"
#include "support/StateRecorder.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class LedgerFormsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PartyPageFixture> data;
    std::unique_ptr<TestWindow> window;

    AccountPartyPage *openPartyPage() { return ::openPartyPage(*data, *window); }

    static void pressEnter(QWidget *widget) { QTest::keyClick(widget, Qt::Key_Return); }

private Q_SLOTS:
    void init() {
        data = std::make_unique<PartyPageFixture>();
        window = std::make_unique<TestWindow>();
    }
    void cleanup() {
        window.reset();
        data.reset();
    }

    void pressedTwice_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("path");
        QTest::newRow("note") << "note" << "POST" << "accountParty/note";
        QTest::newRow("party edit") << "party edit" << "PATCH" << "accountParty";
        QTest::newRow("opening balance") << "opening balance" << "POST" << "book/transaction";
        QTest::newRow("money add") << "money add" << "POST" << "book/transaction";
    }
    void pressedTwice() {
        QFETCH(QString, form);
        QFETCH(QString, verb);
        QFETCH(QString, path);
        AccountPartyPage *page = openPartyPage();
        QVERIFY(QTest::qWaitFor([&] { return !page->loading().isShown() && !page->isListSpinnerShown(); }));
        DevServer &server = data->env->server();
        // The form's own answer waits until the test lets it go.
        server.holdAnswers(verb, path);
        StateRecorder<AccountPartyController> partyStates(page->partyController());
        StateRecorder<TransactionController> transactionStates(page->transactionController());

        if (form == "note") {
            auto *sheet = openNoteAddSheet(page, data->partyId, page->partyController());
            typeText(sheet->textField(), QStringLiteral("یادداشت"));
            sheet->save();
            QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
            // The page's notes load answers on the same controller meanwhile.
            page->partyController()->add<AccountPartyNotesLoadEvent>(data->partyId);
            QVERIFY(partyStates.waitFor<AccountPartyNotesLoadedState>());
            sheet->save();
        } else if (form == "party edit") {
            auto *sheet = openAccountPartyEditSheet(page, page->party(), page->partyController(), page->bookId());
            sheet->nameField()->setText(QStringLiteral("سارا کریمی"));
            pressEnter(sheet->phoneField()->lineEdit());
            QTest::mouseClick(sheet->editButton(), Qt::LeftButton);
            page->partyController()->add<AccountPartyNotesLoadEvent>(data->partyId);
            QVERIFY(partyStates.waitFor<AccountPartyNotesLoadedState>());
            sheet->submit();
        } else if (form == "opening balance") {
            auto *sheet = openOpeningBalanceSheet(page, page->party(), nullptr, QStringLiteral("ریال"),
                                                  page->transactionController(), data->ledger);
            typeText(sheet->amountField()->lineEdit(), QStringLiteral("5000"));
            sheet->post(BookTransActionType::income);
            QTest::mouseClick(sheet->debtorButton(), Qt::LeftButton);
            {
                // Another answer on the same controller meanwhile (a read
                // would wait for the held change): an add refused, for
                // another request.
                auto refused = std::make_shared<TransactionAddEvent>();
                refused->request = data->ledger->request(data->partyId);
                page->transactionController()->add(refused);
            }
            QVERIFY(transactionStates.waitFor<TransactionInvalidState>());
            sheet->post(BookTransActionType::income);
        } else if (form == "money add") {
            QTest::mouseClick(page->receivedButton(), Qt::LeftButton);
            auto *add = window->top<TransactionAddPage>();
            QVERIFY(add);
            typeText(add->amountField()->lineEdit(), QStringLiteral("25000"));
            pressEnter(add->amountField()->lineEdit());
            QTest::mouseClick(add->saveButton(), Qt::LeftButton);
            {
                // Another answer on the same controller meanwhile (a read
                // would wait for the held change): an add refused, for
                // another request.
                auto refused = std::make_shared<TransactionAddEvent>();
                refused->request = data->ledger->request(data->partyId);
                page->transactionController()->add(refused);
            }
            QVERIFY(transactionStates.waitFor<TransactionInvalidState>());
            pressEnter(add->amountField()->lineEdit());
        }
        // The form's request is in and held; once its answer is let go and
        // taken, exactly one request was sent.
        QTRY_COMPARE(server.heldCount(), 1);
        server.releaseHeld();
        const bool party = form == "note" || form == "party edit";
        if (party)
            QVERIFY(form == "note" ? partyStates.waitFor<AccountPartyNoteAddedState>()
                                   : partyStates.waitFor<AccountPartyEditedState>());
        else
            QVERIFY(transactionStates.waitFor<TransactionAddedState>());
        QCOMPARE(data->requests(verb.toLatin1().constData(), path.toLatin1().constData()), 1);
        QCOMPARE(server.heldCount(), 0);
    }

    // Enter in either field of the party edit sheet sends the edit, as on
    // the new-party sheet.
    void partyEditSentByEnter_data() {
        QTest::addColumn<bool>("inName");
        QTest::newRow("name field") << true;
        QTest::newRow("phone field") << false;
    }
    void partyEditSentByEnter() {
        QFETCH(bool, inName);
        AccountPartyPage *page = openPartyPage();
        QVERIFY(QTest::qWaitFor([&] { return !page->loading().isShown() && !page->isListSpinnerShown(); }));
        auto *sheet = openAccountPartyEditSheet(page, page->party(), page->partyController(), page->bookId());
        QVERIFY(sheet);
        sheet->nameField()->setText(QStringLiteral("سارا کریمی"));
        pressEnter(inName ? sheet->nameField()->lineEdit() : sheet->phoneField()->lineEdit());
        QVERIFY(window->waitForBanner(QStringLiteral("طرف حساب با موفقیت ویرایش شد")));
        QTRY_COMPARE(data->party()->name, QStringLiteral("سارا کریمی"));
        QCOMPARE(data->requests("PATCH", "accountParty"), 1);
    }

    // The page reads the ledger's current party: after an edit of the party
    // and a receipt of 25,000 its card shows the balance the book holds.
    void partyEditedThenMoneyReceived() {
        AccountPartyPage *page = openPartyPage();
        QVERIFY(QTest::qWaitFor([&] { return !page->loading().isShown() && !page->isListSpinnerShown(); }));
        auto *sheet = openAccountPartyEditSheet(page, page->party(), page->partyController(), page->bookId());
        sheet->nameField()->setText(QStringLiteral("سارا کریمی"));
        QTest::mouseClick(sheet->editButton(), Qt::LeftButton);
        QVERIFY(window->waitForBanner(QStringLiteral("طرف حساب با موفقیت ویرایش شد")));
        QTRY_COMPARE(data->party()->name, QStringLiteral("سارا کریمی"));

        QTest::mouseClick(page->receivedButton(), Qt::LeftButton);
        auto *add = window->top<TransactionAddPage>();
        QVERIFY(add);
        // The edit sheet is closing (it holds the keyboard until it is gone).
        add->amountField()->setText(QStringLiteral("25000"));
        QTest::mouseClick(add->saveButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return window->top<AccountPartyPage>() == page; }));
        QTRY_VERIFY(page->balanceAmount()->text().startsWith(QStringLiteral("۲۵,۰۰۰")));
        QCOMPARE(page->party(), data->party());
    }

    // A refresh (a new user record) while the page is open: a receipt
    // recorded afterwards reaches the new record.
    void refreshThenMoneyReceived() {
        AccountPartyPage *page = openPartyPage();
        QVERIFY(QTest::qWaitFor([&] { return !page->loading().isShown() && !page->isListSpinnerShown(); }));
        data->ledger->add<LedgerRefreshEvent>();
        const auto before = data->ledger->user();
        QTRY_VERIFY(data->ledger->user() != before);
        QTest::mouseClick(page->receivedButton(), Qt::LeftButton);
        auto *add = window->top<TransactionAddPage>();
        QVERIFY(add);
        add->amountField()->setText(QStringLiteral("25000"));
        QTest::mouseClick(add->saveButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return window->top<AccountPartyPage>() == page; }));
        QTRY_COMPARE(int(data->ledger->user()->activeBook->bookTransactions.size()), 1);
        QTRY_VERIFY(page->balanceAmount()->text().startsWith(QStringLiteral("۲۵,۰۰۰")));
    }
};

QTEST_MAIN(LedgerFormsTest)
#include "tst_ledgerforms.moc"
