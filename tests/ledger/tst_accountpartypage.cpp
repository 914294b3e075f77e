// The party page against the stand-in server: its start (no request when
// the book holds the party's transactions), its list messages, the tiles'
// messages, a failure that must not leave the busy overlay up, receiving
// money through the add page, the no-commodity dialog leading on to the
// commodity and invoice pages, and deleting the party.

#include "ledger/AccountPartyPage.h"
#include "ledger/PartyTransactionsModel.h"
#include "ledger/TransactionAddPage.h"
#include "ledger/TransactionDetailSheet.h"
#include "ledger/TransactionFilterSheet.h"
#include "ui/PlatformAlertDialog.h"
#include "ledger/PartyPageFixture.h"
#include "ui/BottomSheet.h"
#include "ui/MoneyField.h"
#include "ui/OutlinedTextField.h"
#include "warehouse/CommodityCreatePage.h"
#include "warehouse/InvoiceCreatePage.h"
#include "warehouse/InvoicePageRules.h"
#include "ui/AppBar.h"
#include "support/StateRecorder.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

class AccountPartyPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PartyPageFixture> data;
    // Declared after data, so that destruction of the test object also takes the window down
    // before the fixture, the same order cleanup() uses.
    std::unique_ptr<TestWindow> window;

    // Builds the page from the fixture as it is at this moment and pushes it without a result
    // callback. Later changes to the fixture's user are not handed over here, so stored
    // transactions and reloadUser() have to come first.
    AccountPartyPage *openPage() {
        auto *page = new AccountPartyPage(data->party(), data->user, data->ledger);
        window->navigator()->push(page);
        return page;
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again for each data row, so a row does not
    // see what an earlier row stored or requested.
    void init() {
        data = std::make_unique<PartyPageFixture>();
        window = std::make_unique<TestWindow>();
    }
    // The window goes first because the pages shown in it were built on the fixture's user and
    // ledger.
    void cleanup() {
        window.reset();
        data.reset();
    }

    void startTakesTheBooksTransactions() {
        data->addStoredTransaction(5000, true);
        data->reloadUser();
        AccountPartyPage *page = openPage();
        // The recorder is attached after the page is built. The request count further down looks
        // at the same load from the server's side, so a load is noticed in either place.
        StateRecorder<TransactionController> transactionStates(page->transactionController());
        // The page asks for its list before its notes; events are taken up
        // in order, so once the notes request is in, a list load would have
        // begun.
        QTRY_COMPARE(data->requests("GET", "accountParty/note"), 1);
        QCOMPARE(transactionStates.countOf<TransactionBusyState>(), 0);
        QCOMPARE(data->requests("GET", "accountParty/transactions"), 0);
        QCOMPARE(page->listModel()->rowCount(), 1);
        QCOMPARE(page->listMessage(), QString());
    }

    void startAsksTheServerWhenTheBookHasNone() {
        AccountPartyPage *page = openPage();
        // The three conditions are awaited together because the request reaches the server before
        // its answer has changed the page. The message for an empty list counts here once the
        // spinner is gone.
        QVERIFY(QTest::qWaitFor([&] {
            return data->requests("GET", "accountParty/transactions") == 1 && !page->isListSpinnerShown() &&
                   page->listMessage() == QStringLiteral("هنوز مبلغی ثبت نشده");
        }));
        QVERIFY(!page->loading().isShown());
    }

    void aFailedLoadSaysSo() {
        // The failure is set before the page opens, since the page sends its list request by
        // itself at the start and would otherwise get a normal answer.
        data->env->server().failNext("GET", "accountParty/transactions", DevResponse::message(500, "x"));
        AccountPartyPage *page = openPage();
        QVERIFY(QTest::qWaitFor(
            [&] { return page->listMessage() == QStringLiteral("خطا در دریافت لیست تراکنش ها"); }));
        QVERIFY(!page->loading().isShown());
    }

    void searchWithoutMatch() {
        data->addStoredTransaction(5000, true);
        data->reloadUser();
        AccountPartyPage *page = openPage();
        // The one stored cost is 5000. The text ۹۹۹ does not occur in its digits, so the list
        // empties; ۵۰ is part of them, so the row returns. Both texts use Persian digits, which
        // the search has to match against a numeric cost.
        page->searchField()->setText(QStringLiteral("۹۹۹"));
        QVERIFY(QTest::qWaitFor([&] { return page->listMessage() == QStringLiteral("موردی یافت نشد"); }));
        page->searchField()->setText(QStringLiteral("۵۰"));
        QVERIFY(QTest::qWaitFor([&] { return page->listModel()->rowCount() == 1 && page->listMessage().isEmpty(); }));
    }

    // The active search, or sort and filter, of the amounts runs again after
    // every change: the match deleted from its detail sheet goes, a new one
    // added elsewhere shows.
    void activeQueryFollowsTheLedger_data() {
        QTest::addColumn<bool>("search");  // else a filter of the received ones
        QTest::addColumn<bool>("deleteTheMatch");  // else add one
        QTest::newRow("search, its match deleted") << true << true;
        QTest::newRow("filter, its match deleted") << false << true;
        QTest::newRow("search, a match added") << true << false;
        QTest::newRow("filter, a match added") << false << false;
    }
    void activeQueryFollowsTheLedger() {
        QFETCH(bool, search);
        QFETCH(bool, deleteTheMatch);
        // These three are stored with the flag false and the 400,000 below with true. That way the
        // search for 400000 and the filter for received amounts both narrow four rows to the same
        // single one, and the two branches share their checks.
        for (const qint64 cost : {100'000, 200'000, 300'000})
            data->addStoredTransaction(cost, false);
        data->addStoredTransaction(400'000, true);
        data->reloadUser();
        AccountPartyPage *page = openPage();
        // The full list is awaited before a query is set, so that the fall from four rows to one
        // is the work of the query and not of a list still filling.
        QTRY_COMPARE(page->listModel()->rowCount(), 4);
        if (search) {
            page->searchField()->setText(QStringLiteral("400000"));
        } else {
            QTest::mouseClick(page->filterButton(), Qt::LeftButton);
            // value(0) gives a null pointer when no such sheet is open, so the check below fails
            // in an orderly way instead of reading past the end of the list.
            auto *sheet = window->openLayers<TransactionFilterSheet>().value(0);
            QVERIFY(sheet);
            QTest::mouseClick(sheet->kindChip(1), Qt::LeftButton);  // received
            QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
        }
        QTRY_COMPARE(page->listModel()->rowCount(), 1);
        QCOMPARE(page->listModel()->transactionAt(0)->cost, 400'000);

        if (deleteTheMatch) {
            // The index is a row of the narrowed list, so 0 is the 400,000 match and not the first
            // transaction of the book.
            page->openTransaction(0);
            auto *sheet = window->openLayers<TransactionDetailSheet>().value(0);
            QVERIFY(sheet);
            QTest::mouseClick(sheet->deleteButton(), Qt::LeftButton);
            QVERIFY(TestWindow::pressAction(window->openLayers<PlatformAlertDialog>().value(0), QStringLiteral("بله")));
            QVERIFY(window->waitForBanner(QStringLiteral("با موفقیت حذف شد")));
            QTRY_COMPARE(page->listMessage(), QStringLiteral("موردی یافت نشد"));
            // The message is looked at again 50 ms later, because a late refill that forgot the
            // query would bring the other three rows back after the first check had passed.
            QTest::qWait(50);
            QCOMPARE(page->listMessage(), QStringLiteral("موردی یافت نشد"));
        } else {
            // Copying a record of the page keeps the party, without which the page would not list
            // it. The new cost 1,400,000 contains the digits 400000 and the type is income, so it
            // passes the search as well as the filter and the count goes from 1 to 2. It is added
            // to the ledger, not through the page's controller.
            auto added = std::make_shared<BookTransaction>(*page->transactions().front());
            added->id = QStringLiteral("added");
            added->cost = 1'400'000;
            added->ioType = BookTransActionType::income;
            data->ledger->add<LedgerTransactionAddedEvent>(added, data->ledger->request());
            QTRY_COMPARE(page->listModel()->rowCount(), 2);
        }
        if (search)
            QCOMPARE(page->searchField()->text(), QStringLiteral("400000"));
    }

    // Transactions added one after another (newest, oldest, another
    // party's, then one edited): the page's amounts are the party's records
    // of the book in the book's order, as a fresh take gives them.
    void addedTransactionsTakeTheirPlace() {
        const QDateTime now = QDateTime::currentDateTime();
        // The stored dates lie 2, 4 and 6 days back, which leaves gaps for the additions: one day
        // ahead comes before them in time, 30 days back after them, and 3 days back between the
        // first two.
        for (int day = 1; day <= 3; ++day)
            data->addStoredTransaction(100'000 * day, false, now.addDays(-2 * day));
        data->reloadUser();
        AccountPartyPage *page = openPage();
        QTRY_COMPARE(page->listModel()->rowCount(), 3);
        // The book is taken once and read throughout, so the test also relies on the ledger adding
        // to this same object. With a replaced book the wait in add() would run out.
        const auto book = data->ledger->user()->activeBook;
        // Works the ids out afresh at each call by walking the book in its own order and keeping
        // this party's records, so no sort rule is repeated in the test.
        const auto expected = [&] {
            QStringList ids;
            for (const auto &transaction : book->bookTransactions)
                if (transaction->accountParty == data->partyId)
                    ids << transaction->id;
            return ids;
        };
        const auto shown = [&] {
            QStringList ids;
            for (const auto &transaction : page->transactions())
                ids << transaction->id;
            return ids;
        };
        // Copies some record of the book and overwrites the id, party and date that matter here.
        // The wait for the id is needed because the ledger takes the event up later: until then
        // expected() and shown() could agree on the old lists and the comparison would prove
        // nothing.
        const auto add = [&](const QString &id, const QString &partyId, const QDateTime &date) {
            auto added = std::make_shared<BookTransaction>(*book->bookTransactions.front());
            added->id = id;
            added->accountParty = partyId;
            added->date = date.toUTC();
            data->ledger->add<LedgerTransactionAddedEvent>(added, data->ledger->request());
            QTRY_VERIFY(book->bookTransactions.contains(id));
        };
        add(QStringLiteral("newest"), data->partyId, now.addDays(1));
        QTRY_COMPARE(shown(), expected());
        add(QStringLiteral("oldest"), data->partyId, now.addDays(-30));
        QTRY_COMPARE(shown(), expected());
        add(QStringLiteral("middle"), data->partyId, now.addDays(-3));
        QTRY_COMPARE(shown(), expected());
        add(QStringLiteral("not hers"), QStringLiteral("someone"), now.addDays(-1));
        QTRY_COMPARE(shown(), expected());
        // Three stored and three added records belong to the party. The seventh in the book is
        // someone else's and must not be counted. The fixed number also rules out that both lists
        // agree by being empty.
        QCOMPARE(shown().size(), 6);
        QCOMPARE(page->listModel()->rowCount(), 6);
    }

    void reportWithoutAmounts() {
        AccountPartyPage *page = openPage();
        // The start has to be over first, so that the list is empty because the server said so and
        // not because it is still loading.
        QVERIFY(QTest::qWaitFor([&] { return !page->loading().isShown() && !page->isListSpinnerShown(); }));
        page->runAction(AccountPartyActionType::report);
        QVERIFY(window->waitForBanner(QStringLiteral("هنوز مبلغ یا فاکتوری ثبت نشده است")));
        QVERIFY(window->openLayers().isEmpty());
    }

    void callWithoutPhone() {
        // The fixture from init() is freed before its replacement is built, so two of them do not
        // exist side by side. This is possible here because no page refers to the first one yet.
        data.reset();
        data = std::make_unique<PartyPageFixture>(QStringLiteral("ریال"), true, QString());
        AccountPartyPage *page = openPage();
        // The clipboard is shared beyond this test and may hold older text. Once it is cleared, an
        // empty clipboard at the end means that the action copied nothing.
        QGuiApplication::clipboard()->clear();
        page->runAction(AccountPartyActionType::call);
        QVERIFY(window->waitForBanner(
            QStringLiteral("تلفن همراه طرف حساب ثبت نشده، تلفن همراه را از قسمت ویرایش طرف حساب ثبت کنید")));
        QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
    }

    void aFailedShareHidesTheOverlay() {
        AccountPartyPage *page = openPage();
        QVERIFY(QTest::qWaitFor([&] { return !page->isListSpinnerShown(); }));
        auto invoice = std::make_shared<BookTransaction>();
        invoice->id = QStringLiteral("../inv1");  // not a plain id: it may not name a file
        invoice->haveCommodity = true;
        // The event goes straight to the page's controller, because this hand-made record is in no
        // book and so has no row to share it from.
        page->transactionController()->add<TransactionShareEvent>(invoice, CommodityList{}, page->party());
        QVERIFY(window->waitForBanner(QStringLiteral("خطای نامشخص")));
        // Checked after the banner, when the failure has been handled. Before the event was taken
        // up the overlay would be hidden anyway.
        QVERIFY(!page->loading().isShown());
    }

    void closingTheSheetNeverClosesAnotherLayer() {
        data->addStoredTransaction(5000, true);
        data->reloadUser();
        AccountPartyPage *page = openPage();
        auto *sheet = new BottomSheet(page);
        QVERIFY(sheet->open());
        // The page is told which sheet to close once its work is done. That sheet is then closed
        // early and a question opened on top, so a page that simply closed the topmost layer would
        // take the question away.
        page->setOpenSheet(sheet);
        sheet->close();     // the user closed it meanwhile
        page->askDelete();  // and a question is on top now
        // The id is copied before the deletion, as the book's only record is gone afterwards and
        // front() would have nothing to refer to.
        const QString id = data->user->activeBook->bookTransactions.front()->id;
        page->transactionController()->add<TransactionDeleteEvent>(id, data->ledger->request());
        QVERIFY(window->waitForBanner(QStringLiteral("با موفقیت حذف شد")));
        QCOMPARE(window->openLayers<PlatformAlertDialog>().size(), 1);
        QVERIFY(QTest::qWaitFor([&] { return page->transactions().empty(); }));
        QVERIFY(!page->loading().isShown());
    }

    void shareMoneyAsText() {
        data->addStoredTransaction(5000, false);
        data->reloadUser();
        AccountPartyPage *page = openPage();
        page->transactionController()->add<TransactionShareEvent>(data->user->activeBook->bookTransactions.front(),
                                                                  CommodityList{}, page->party());
        QVERIFY(QTest::qWaitFor([&] { return window->openLayer(QStringLiteral("shareTextDialog")) != nullptr; }));
        auto *dialog = window->openLayer<PlatformAlertDialog>(QStringLiteral("shareTextDialog"));
        // Only the beginning is compared. The flag false makes the text speak of a payment to the
        // party, and the cost 5000 appears grouped and in Persian digits as ۵,۰۰۰.
        QVERIFY(dialog->messageLabel()->text().startsWith(QStringLiteral("پرداخت به  (سارا) \n مبلغ :۵,۰۰۰")));
        QVERIFY(!page->loading().isShown());
    }

    void receiveMoneyThroughTheAddPage() {
        AccountPartyPage *page = openPage();
        QVERIFY(QTest::qWaitFor([&] { return !page->loading().isShown() && !page->isListSpinnerShown(); }));
        QTest::mouseClick(page->receivedButton(), Qt::LeftButton);
        auto *add = window->top<TransactionAddPage>();
        QVERIFY(add);
        typeText(add->amountField()->lineEdit(), QStringLiteral("۲۵۰۰۰"));
        // The separator is the field's own work: ۲۵۰۰۰ goes in and ۲۵,۰۰۰ is shown, and saving
        // must still give 25000 as the claim below.
        QCOMPARE(add->amountField()->text(), QStringLiteral("۲۵,۰۰۰"));
        QTest::mouseClick(add->saveButton(), Qt::LeftButton);
        // Saving closes the add page once the server has answered, so the return to this very page
        // is awaited before its contents are checked.
        QVERIFY(QTest::qWaitFor([&] { return window->top<AccountPartyPage>() == page; }));
        QVERIFY(window->waitForBanner(QStringLiteral("با موفقیت ثبت شد")));
        QVERIFY(QTest::qWaitFor([&] { return page->listModel()->rowCount() == 1; }));
        QCOMPARE(page->transactions().size(), size_t(1));
        // The ledger moved the party: 25,000 received is a claim of 25,000.
        QCOMPARE(page->party()->claimSum, qint64(25000));
        QVERIFY(page->balanceAmount()->text().startsWith(QStringLiteral("۲۵,۰۰۰")));
        QVERIFY(!page->loading().isShown());
    }

    void leavingTheAddPageChangesNothing() {
        AccountPartyPage *page = openPage();
        QVERIFY(QTest::qWaitFor([&] { return !page->isListSpinnerShown(); }));
        QTest::mouseClick(page->paidButton(), Qt::LeftButton);
        QVERIFY(window->top<TransactionAddPage>());
        window->navigator()->pop();
        QVERIFY(QTest::qWaitFor([&] { return window->top<AccountPartyPage>() == page; }));
        // A request that should not be sent cannot be waited for. The pause gives a late one time
        // to arrive before the count is compared with 0.
        QTest::qWait(100);
        QVERIFY(page->transactions().empty());
        QCOMPARE(data->requests("POST", "book/transaction"), 0);
    }

    // With an empty warehouse a goods button shows the no-commodity dialog;
    // "خواندم" opens the commodity form. A commodity made there reaches the
    // ledger and the invoice page of the button follows; backing out of the
    // form opens nothing.
    void noCommodityLeadsToTheInvoice_data() {
        QTest::addColumn<bool>("sale");
        QTest::addColumn<bool>("create");
        QTest::newRow("sale, commodity made") << true << true;
        QTest::newRow("purchase, commodity made") << false << true;
        QTest::newRow("form left") << true << false;
    }
    void noCommodityLeadsToTheInvoice() {
        QFETCH(bool, sale);
        QFETCH(bool, create);
        window->open(new Page());
        AccountPartyPage *page = openPage();
        QVERIFY(QTest::qWaitFor([&] { return !page->isListSpinnerShown(); }));
        QTest::mouseClick(sale ? page->soldButton() : page->boughtButton(), Qt::LeftButton);
        PlatformAlertDialog *dialog = nullptr;
        // The assignment is inside the retried condition, so the pointer kept is the one from the
        // try that succeeded. The form and the invoice page below are fetched in the same way.
        QTRY_VERIFY((dialog = window->openLayer<PlatformAlertDialog>(QStringLiteral("noCommodityDialog"))));
        QVERIFY(TestWindow::pressAction(dialog, QStringLiteral("خواندم")));
        CommodityCreatePage *form = nullptr;
        QTRY_VERIFY((form = window->top<CommodityCreatePage>()));
        if (!create) {
            window->navigator()->pop();
            QTRY_COMPARE(window->top<AccountPartyPage>(), page);
            // The party page is checked before and after the pending work has run, since an
            // invoice page pushed late would otherwise slip past the first check.
            TestWindow::settle();
            QCOMPARE(window->top<AccountPartyPage>(), page);
            QVERIFY(data->user->wareHouse->commodities.empty());
            return;
        }
        typeText(form->nameField()->lineEdit(), QStringLiteral("پیچ"));
        typeText(form->unitField()->lineEdit(), QStringLiteral("عدد"));
        typeText(form->sellPriceField()->lineEdit(), QStringLiteral("1200"));
        form->submit();
        InvoiceCreatePage *invoice = nullptr;
        QTRY_VERIFY((invoice = window->top<InvoiceCreatePage>()));
        // The new commodity has to be in the user's warehouse and also among the goods the invoice
        // page offers. The warehouse was empty when the button was pressed, so a page built on the
        // earlier list would offer none.
        QCOMPARE(data->user->wareHouse->commodities.size(), size_t(1));
        QCOMPARE(data->user->wareHouse->commodities.front()->name, QStringLiteral("پیچ"));
        QCOMPARE(invoice->available().size(), size_t(1));
        QVERIFY(invoice->findChild<AppBar *>());
        // The title shows which button the invoice belongs to after the detour through dialog and
        // form: a sale is an outcome, as goods leave the warehouse, and a purchase is an income.
        QCOMPARE(invoice->findChild<AppBar *>()->title(),
                 invoiceTitle(sale ? BookTransActionType::outcome : BookTransActionType::income,
                              QStringLiteral("سارا")));
    }

    void deleteTheParty() {
        auto *first = new Page();
        window->open(first);
        std::shared_ptr<AccountParty> result;
        bool returned = false;
        auto *page = new AccountPartyPage(data->party(), data->user, data->ledger);
        // openPage() is not used because it takes no callback, and the result is the point here.
        // The separate flag tells a page that closed with a null result from one that is still
        // open.
        window->navigator()->push(page, first, [&](const std::shared_ptr<AccountParty> &value) {
            result = value;
            returned = true;
        });
        page->askDelete();
        auto *dialog = window->openLayers<PlatformAlertDialog>().value(0);
        QVERIFY(TestWindow::pressAction(dialog, QStringLiteral("بله")));
        QVERIFY(QTest::qWaitFor([&] { return returned; }));
        QVERIFY(result && result->id == data->partyId);
        QVERIFY(window->waitForBanner(QStringLiteral("طرف حساب با موفقیت حذف شد")));
        QCOMPARE(data->requests("DELETE", "accountParty"), 1);
    }
};

// QTEST_MAIN creates the QApplication that widgets need. The moc output is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(AccountPartyPageTest)
#include "tst_accountpartypage.moc"
