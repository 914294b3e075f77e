// More ledger forms pressed twice (Enter, then a click before the loop
// turns) while the stand-in server answers slowly and, where the form shares
// its controller, another request of that controller answers in between:
// exactly one request of the form reaches the server. And the forms that keep
// ids close when their record is gone from the ledger.

#include "ledger/AccountPartiesController.h"
#include "ledger/AccountPartiesPage.h"
#include "ledger/AccountPartyNewSheet.h"
#include "ledger/AccountPartyPage.h"
#include "ledger/BookCreatePage.h"
#include "ledger/BookEditPage.h"
#include "ledger/PartyPageOpeners.h"
#include "ledger/TransactionDetailSheet.h"
#include "ledger/TransactionEditPage.h"
#include "core/storage/Preferences.h"
#include "home/HomePage.h"
#include "support/ShellWindow.h"
#include "ui/MoneyField.h"
#include "ui/OutlinedTextField.h"
#include "ui/PlatformAlertDialog.h"
#include "support/StateRecorder.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

class LedgerForms2Test : public QObject {
    Q_OBJECT

    std::unique_ptr<PartyPageFixture> data;
    std::unique_ptr<TestWindow> window;

    static void pressEnter(QWidget *widget) { QTest::keyClick(widget, Qt::Key_Return); }

    // The party page of the fixture's party, with its lists loaded.
    AccountPartyPage *openPartyPage() {
        AccountPartyPage *page = ::openPartyPage(*data, *window);
        static_cast<void>(QTest::qWaitFor([&] { return !page->loading().isShown() && !page->isListSpinnerShown(); }));
        return page;
    }

    TransactionEditPage *openEditPage(AccountPartyPage *page) {
        const auto stored = data->ledger->user()->activeBook->bookTransactions.front();
        auto *edit = new TransactionEditPage(stored, data->ledger->user()->activeBook, page->party(),
                                             page->transactionController(), data->ledger);
        window->navigator()->push(edit);
        return edit;
    }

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
        QTest::newRow("new party") << "new party" << "POST" << "accountParty";
        QTest::newRow("money edit") << "money edit" << "PATCH" << "book/transaction";
        QTest::newRow("book create") << "book create" << "POST" << "book";
        QTest::newRow("book edit") << "book edit" << "PATCH" << "book";
    }
    void pressedTwice() {
        QFETCH(QString, form);
        QFETCH(QString, verb);
        QFETCH(QString, path);
        // The forms of the home shell run in it; the edit page under the party page.
        std::unique_ptr<ShellWindow> ui;
        HomePage *home = nullptr;
        if (form != "money edit") {
            window.reset();
            ui = std::make_unique<ShellWindow>();
            home = ui->openHome();
            QVERIFY(home);
        }

        DevServer &server = data->env->server();
        // The form's own answer waits until the test lets it go.
        server.holdAnswers(verb, path);
        std::function<bool()> answered;
        if (form == "new party") {
            auto *list = qobject_cast<AccountPartiesPage *>(home->tabPage(0));
            QVERIFY(list);
            QTest::mouseClick(list->newPartyButton(), Qt::LeftButton);
            QTRY_VERIFY(list->newPartySheet());
            AccountPartyNewSheet *sheet = list->newPartySheet();
            sheet->nameField()->setText(QStringLiteral("رضا"));
            auto states = std::make_shared<StateRecorder<AccountPartiesController>>(list->controller());
            pressEnter(sheet->nameField()->lineEdit());
            QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
            // Another answer on the same controller meanwhile (a read would
            // wait for the held change): a nameless party refused, for
            // another request.
            list->controller()->add<AccountPartiesAddEvent>(QString(), QString(), home->ledger()->request());
            QVERIFY(states->waitFor<AccountPartiesInvalidState>());
            QVERIFY(sheet->isOpen());
            pressEnter(sheet->nameField()->lineEdit());
            QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
            answered = [states] { return states->countOf<AccountPartiesAddedState>() > 0; };
        } else if (form == "money edit") {
            data->addStoredTransaction(10'000, true);
            data->reloadUser();
            AccountPartyPage *page = openPartyPage();
            TransactionEditPage *edit = openEditPage(page);
            edit->amountField()->setText(QStringLiteral("20000"));
            auto states = std::make_shared<StateRecorder<TransactionController>>(page->transactionController());
            pressEnter(edit->amountField()->lineEdit());
            QTest::mouseClick(edit->saveButton(), Qt::LeftButton);
            // Another answer on the same controller meanwhile (a read would
            // wait for the held change): an add refused, for another request.
            {
                auto refused = std::make_shared<TransactionAddEvent>();
                refused->request = data->ledger->request(data->partyId);
                page->transactionController()->add(refused);
            }
            QVERIFY(states->waitFor<TransactionInvalidState>());
            QCOMPARE(window->top<TransactionEditPage>(), edit);
            edit->save();
            answered = [states] { return states->countOf<TransactionEditedState>() > 0; };
        } else if (form == "book create") {
            home->openDestination(Destination::newBook);
            auto *page = qobject_cast<BookCreatePage *>(home->currentTabPage());
            QVERIFY(page);
            page->nameField()->setText(QStringLiteral("خرید"));
            auto states = std::make_shared<StateRecorder<BookController>>(page->controller());
            pressEnter(page->nameField()->lineEdit());
            QTest::mouseClick(page->createButton(), Qt::LeftButton);
            pressEnter(page->nameField()->lineEdit());
            answered = [states] { return states->countOf<BookCreatedState>() > 0; };
        } else if (form == "book edit") {
            auto *page = new BookEditPage(home->user()->bookList.front(), home->ledger());
            ui->navigator()->push(page);
            page->nameField()->setText(QStringLiteral("دفتر ۲"));
            auto states = std::make_shared<StateRecorder<BookController>>(page->controller());
            pressEnter(page->nameField()->lineEdit());
            QTest::mouseClick(page->saveButton(), Qt::LeftButton);
            page->submit();
            answered = [states] { return states->countOf<BookEditedState>() > 0; };
        }
        // The form's request is in and held; once its answer is let go and
        // taken, exactly one request was sent.
        QTRY_COMPARE(server.heldCount(), 1);
        server.releaseHeld();
        QTRY_VERIFY(answered());
        QCOMPARE(data->requests(verb.toLatin1().constData(), path.toLatin1().constData()), 1);
        QCOMPARE(server.heldCount(), 0);
    }

    // The edit page and the detail sheet keep the transaction's id: when the
    // ledger no longer holds it they close and send nothing.
    void closeWhenTheTransactionIsGone_data() {
        QTest::addColumn<bool>("sheet");
        QTest::newRow("edit page") << false;
        QTest::newRow("detail sheet") << true;
    }
    void closeWhenTheTransactionIsGone() {
        QFETCH(bool, sheet);
        data->addStoredTransaction(10'000, true);
        data->reloadUser();
        AccountPartyPage *page = openPartyPage();
        const auto stored = data->ledger->user()->activeBook->bookTransactions.front();
        QPointer<TransactionEditPage> edit;
        QPointer<TransactionDetailSheet> detail;
        if (sheet) {
            detail = openTransactionDetailSheet(page, {page->party(), stored, data->ledger->user(),
                                                       page->transactionController(), data->ledger});
            QVERIFY(detail);
        } else {
            edit = openEditPage(page);
        }
        data->ledger->add<LedgerTransactionDeletedEvent>(stored, data->ledger->request());
        if (sheet)
            QTRY_VERIFY(!detail || !detail->isOpen());
        else
            QTRY_VERIFY(window->top<AccountPartyPage>() == page);
        QCOMPARE(data->requests("PATCH", "book/transaction"), 0);
        QCOMPARE(data->requests("DELETE", "book/transaction"), 0);
    }

    // The party page closes when its party is gone though its edit page is
    // above it: both close, the edit page first, and the page's buttons open
    // nothing for the party after.
    void partyPageClosesFromUnderItsEditPage_data() {
        QTest::addColumn<bool>("byRefresh");
        QTest::newRow("a refresh finds the party gone") << true;
        QTest::newRow("the party deleted elsewhere") << false;
    }
    void partyPageClosesFromUnderItsEditPage() {
        QFETCH(bool, byRefresh);
        data->addStoredTransaction(10'000, true);
        data->reloadUser();
        window->open(new Page);  // the shell below
        AccountPartyPage *page = openPartyPage();
        QPointer<AccountPartyPage> partyPage(page);
        QPointer<TransactionEditPage> edit(openEditPage(page));
        QStringList closed;
        connect(edit, &Page::removed, this, [&] { closed << QStringLiteral("edit"); });
        connect(page, &Page::removed, this, [&] { closed << QStringLiteral("party"); });
        if (byRefresh) {
            auto &parties = data->env->server().state().parties;
            parties.removeIf([&](const QJsonObject &party) { return party.value("id").toString() == data->partyId; });
            data->ledger->add<LedgerRefreshEvent>();
        } else {
            data->ledger->add<LedgerAccountPartyDeletedEvent>(data->party(), data->ledger->request());
        }
        QTRY_COMPARE(closed, (QStringList{QStringLiteral("edit"), QStringLiteral("party")}));
        QCOMPARE(window->depth(), 1);
        if (partyPage) {
            QTest::mouseClick(partyPage->receivedButton(), Qt::LeftButton);
            QCOMPARE(window->depth(), 1);
        }
        QTRY_VERIFY(!partyPage);
        QTest::qWait(50);
        QCOMPARE(data->requests("POST", "book/transaction"), 0);
    }

    // The detail sheet's delete is busy from the confirm until its own answer:
    // the party page's transaction load answering in between does not free it.
    void detailSheetDeletesOnce() {
        data->addStoredTransaction(10'000, true);
        data->reloadUser();
        AccountPartyPage *page = openPartyPage();
        const auto stored = data->ledger->user()->activeBook->bookTransactions.front();
        auto *detail = openTransactionDetailSheet(page, {page->party(), stored, data->ledger->user(),
                                                         page->transactionController(), data->ledger});
        QVERIFY(detail);
        DevServer &server = data->env->server();
        server.holdAnswers(QStringLiteral("DELETE"), QStringLiteral("book/transaction"));
        StateRecorder<TransactionController> states(page->transactionController());
        QTest::mouseClick(detail->deleteButton(), Qt::LeftButton);
        QTRY_VERIFY(window->openLayers<PlatformAlertDialog>().size() == 1);
        QVERIFY(TestWindow::pressAction(window->openLayers<PlatformAlertDialog>().value(0), QStringLiteral("بله")));
        QVERIFY(detail->isDeleting());
        QVERIFY(!detail->deleteButton()->isEnabled());
        {
            // Another answer on the same controller meanwhile: an add refused.
            auto refused = std::make_shared<TransactionAddEvent>();
            refused->request = data->ledger->request(data->partyId);
            page->transactionController()->add(refused);
        }
        QVERIFY(states.waitFor<TransactionInvalidState>());
        QVERIFY(detail->isDeleting());
        // A second ask while busy: should a question open, it is confirmed.
        detail->askDelete();
        TestWindow::settle();
        for (PlatformAlertDialog *dialog : window->openLayers<PlatformAlertDialog>())
            if (dialog->isOpen())
                TestWindow::pressAction(dialog, QStringLiteral("بله"));
        QTRY_COMPARE(server.heldCount(), 1);
        server.releaseHeld();
        QVERIFY(states.waitFor<TransactionDeletedState>());
        QCOMPARE(data->requests("DELETE", "book/transaction"), 1);
    }
};

QTEST_MAIN(LedgerForms2Test)
#include "tst_ledgerforms2.moc"
