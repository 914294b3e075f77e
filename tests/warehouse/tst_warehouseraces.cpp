// Warehouse answers against the reads around them, over the real shell and
// the stand-in server: a change whose form closed before its answer still
// reaches the ledger, and a change answered while a refresh or a
// commodity's movements read is out is kept. The server holds chosen
// answers until the row needs them, so each row runs the same way on a
// loaded machine. Once all answers are in, every open view must show what a
// fresh load shows, the open commodity page's movements (rows in order)
// besides.

#include "support/FreshViews.h"
#include "support/ShellWindow.h"
#include "support/TestEnvironment.h"

#include "core/records/FindById.h"
#include "core/storage/Preferences.h"
#include "home/HomeNavigation.h"
#include "home/HomePage.h"
#include "home/data/LedgerController.h"
#include "home/data/LedgerLookup.h"
#include "home/data/TransactionController.h"
#include "ledger/AccountPartiesListModel.h"
#include "ledger/AccountPartiesPage.h"
#include "ledger/AccountPartyPage.h"
#include "ui/MoneyField.h"
#include "ui/OutlinedTextField.h"
#include "ui/PlatformAlertDialog.h"
#include "warehouse/CommodityCreatePage.h"
#include "warehouse/CommodityEditPage.h"
#include "warehouse/CommodityListModel.h"
#include "warehouse/CommodityPage.h"
#include "warehouse/InvoiceCreatePage.h"
#include "warehouse/InvoiceEditPage.h"
#include "warehouse/InvoiceItemDialog.h"
#include "warehouse/WarehouseIODetailSheet.h"
#include "warehouse/WarehouseIOListModel.h"
#include "warehouse/WarehouseIOSheet.h"
#include "warehouse/WarehousePage.h"
#include "WarehouseFixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace {

// The changes of the warehouse, each from its form.
enum class Change {
    commodityCreate,
    commodityEdit,
    commodityDelete,
    movementAdd,
    movementDelete,
    // Uses the same form and the same request as commodityCreate, but is opened from an invoice,
    // so two pages have to close before the answer.
    commodityFromInvoice,
    invoiceCreate,
    invoiceEdit
};

// What is out when a stock movement is answered.
enum class ReadOut { refreshRecord, refreshTransactions, movementsList };

// The verbs and paths are matched against the server's request log and its delays, so they have to
// be exactly what the program sends.
const QString get = QStringLiteral("GET");
const QString post = QStringLiteral("POST");
const QString patch = QStringLiteral("PATCH");
const QString del = QStringLiteral("DELETE");
// Create, edit and delete of a commodity share this path and are told apart by the verb alone.
const QString commodityPath = QStringLiteral("commodity");
const QString movementPath = QStringLiteral("warehouse/io");

}  // namespace

// QTest keeps the columns of a data table as meta types, so both enums have to be declared before
// addColumn and QFETCH can use them. The macro must stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(ReadOut)

class WarehouseRacesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // The window owns the pages that home and the helpers point to, so it goes before env in
    // cleanup().
    std::unique_ptr<ShellWindow> ui;
    DevUser *account = nullptr;
    // Not owned. init() sets it once the shell is open, and cleanup() clears it after the window
    // is gone.
    HomePage *home = nullptr;
    QString bookId;
    QString partyId;
    QString invoiceId;   // a sale of 1 پیچ to the party
    QString screwId;     // پیچ: stock 5, a manual entry of 2 among its movements
    QString entryId;     // that entry
    QString newName;     // the name a create or an edit sends

    DevServer &server() { return env->server(); }
    DevState &state() { return env->server().state(); }
    // Goes through home, so it can be used only after init() has opened the home page.
    LedgerController &ledger() { return *home->ledger(); }

    template <typename P>
    P *waitForTop() {
        // Ten seconds leave room for a slow machine; the wait ends as soon as the page is on top.
        // Null means it never came.
        if (!QTest::qWaitFor([&] { return ui->top<P>() != nullptr; }, 10'000))
            return nullptr;
        return ui->top<P>();
    }

    template <typename L>
    L *waitForLayer(const QString &name) {
        L *layer = nullptr;
        // The result of the wait is dropped because the pointer already tells: it stays null when
        // no such layer opened in time.
        static_cast<void>(QTest::qWaitFor([&] { return (layer = ui->openLayer<L>(name)) != nullptr; }, 10'000));
        return layer;
    }

    // Presses yes in the confirmation. It is false when no dialog came or the action could not be
    // pressed, so callers wrap it in QVERIFY.
    bool confirm() {
        auto *dialog = waitForLayer<PlatformAlertDialog>(QStringLiteral("confirmDialog"));
        return dialog && TestWindow::pressAction(dialog, QStringLiteral("بله"));
    }

    // Waits until the server has the `count`th request to `verb` `path`.
    bool waitForRequests(const QString &verb, const QString &path, qsizetype count) {
        // The count covers the whole log, including what init() caused. Where a path was already
        // used by a load, the caller has to take the count first and wait for one more.
        return QTest::qWaitFor([&] { return server().requestsTo(verb, path).size() >= count; }, 10'000);
    }

    std::shared_ptr<Commodity> heldCommodity(const QString &id) {
        // Looks in the ledger's own record and not in a page, so it works after the pages have
        // been closed. Null covers a missing user, a missing warehouse and an unknown id alike.
        const auto &user = ledger().user();
        return user && user->wareHouse ? findById(user->wareHouse->commodities, id) : nullptr;
    }

    std::shared_ptr<Commodity> heldCommodityNamed(const QString &name) {
        const auto &user = ledger().user();
        if (!user || !user->wareHouse)
            return nullptr;
        // Used for a new commodity, whose id is chosen by the server and not known to the test.
        // The first match is returned.
        for (const auto &commodity : user->wareHouse->commodities)
            if (commodity && commodity->name == name)
                return commodity;
        return nullptr;
    }

    WarehousePage *warehouseTab() {
        home->openDestination(Destination::wareHouse);
        return qobject_cast<WarehousePage *>(home->currentTabPage());
    }

    // Opens the commodity page of پیچ from the warehouse tab; with
    // `waitForList`, once its movements are shown.
    CommodityPage *openScrewPage(bool waitForList = true) {
        WarehousePage *tab = warehouseTab();
        if (!tab)
            return nullptr;
        // The row is found by id, so the order in which the tab lists the commodities does not
        // matter.
        int row = -1;
        for (int r = 0; r < tab->model()->rowCount(); ++r)
            if (tab->model()->commodityAt(r) && tab->model()->commodityAt(r)->id == screwId)
                row = r;
        if (row < 0)
            return nullptr;
        tab->openCommodity(row);
        auto *page = waitForTop<CommodityPage>();
        // At least one row is taken as the sign that the list has arrived. This works because
        // init() stores movements for this commodity; with an empty list the wait would run out.
        if (page && waitForList && !QTest::qWaitFor([&] { return page->model()->rowCount() > 0; }, 10'000))
            return nullptr;
        return page;
    }

    // Opens the party page from its row of the party list.
    AccountPartyPage *openPartyPage() {
        home->openDestination(Destination::home);
        auto *list = qobject_cast<AccountPartiesPage *>(home->tabPage(homenav::partiesPage));
        if (!list)
            return nullptr;
        AccountPartiesListModel *model = list->listModel();
        int row = -1;
        // The party list may still be filling, so the search is repeated until the party appears.
        // The assignment inside the return keeps the row found and is true for any valid row.
        if (!QTest::qWaitFor([&] {
                for (int r = 0; r < model->rowCount(); ++r)
                    if (model->partyAt(r) && model->partyAt(r)->id == partyId)
                        return (row = r) >= 0;
                return false;
            }, 10'000))
            return nullptr;
        // The view's signal is sent directly, so the row need not be scrolled into sight or hit by
        // a mouse position.
        Q_EMIT list->listView()->clicked(model->index(row));
        return waitForTop<AccountPartyPage>();
    }

    // A sale invoice opened from the party page.
    InvoiceCreatePage *openInvoice() {
        AccountPartyPage *party = openPartyPage();
        if (!party)
            return nullptr;
        // The button for a sale makes the invoice an exit of stock, so the quantities put on it
        // are taken off.
        QTest::mouseClick(party->soldButton(), Qt::LeftButton);
        return waitForTop<InvoiceCreatePage>();
    }

    // Opens the stock sheet on `page` and sends `quantity` at `price`.
    WarehouseIOSheet *sendMovement(CommodityPage *page, WarehouseIOType type, const QString &quantity,
                                   const QString &price) {
        // Returns right after the click, without waiting for the request or its answer. The caller
        // does that, since some rows hold the answer and others let it through.
        page->openIOSheet(type);
        auto *sheet = waitForLayer<WarehouseIOSheet>(QStringLiteral("warehouseIOSheet"));
        if (!sheet)
            return nullptr;
        typeText(sheet->quantityField()->lineEdit(), quantity);
        typeText(sheet->priceField()->lineEdit(), price);
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        return sheet;
    }

    // Fills and sends the new-commodity form on top.
    CommodityCreatePage *sendNewCommodity() {
        auto *form = waitForTop<CommodityCreatePage>();
        if (!form)
            return nullptr;
        // The texts are set without typing, because these rows are about the answer and not about
        // the input. The form must already have been opened by the caller.
        form->nameField()->lineEdit()->setText(newName);
        form->unitField()->lineEdit()->setText(QStringLiteral("عدد"));
        form->submit();
        return form;
    }

    // The commodity page's movements, in order, against the server's list of
    // them (newest first); empty when they agree.
    QString movementRowsDifference(CommodityPage *page) {
        // A commodity's list has two sources on the server, the movements entered by hand and the
        // lines of invoices. Both are needed to match what a load returns.
        QList<QJsonObject> stored = state().owned(state().stockMovements, account->id, QStringLiteral("commodity"),
                                                  page->commodityId());
        stored.append(state().invoiceLinesOf(account->id, page->commodityId()));
        // Sorted by the parsed date, newest first. The stable sort leaves movements with equal
        // dates in the order in which they were gathered.
        std::stable_sort(stored.begin(), stored.end(), [](const QJsonObject &a, const QJsonObject &b) {
            return QDateTime::fromString(a.value(QLatin1String("date")).toString(), Qt::ISODateWithMs) >
                   QDateTime::fromString(b.value(QLatin1String("date")).toString(), Qt::ISODateWithMs);
        });
        QStringList expected;
        for (const QJsonObject &movement : stored)
            expected << movement.value(QLatin1String("id")).toString();
        QStringList shown;
        // A row without a movement adds an empty id, so it shows up as a difference in the
        // message.
        for (int row = 0; row < page->model()->rowCount(); ++row)
            shown << (page->model()->movementAt(row) ? page->model()->movementAt(row)->id : QString());
        if (shown == expected)
            return {};
        return QStringLiteral("the commodity page's movements: shown %1, a fresh load %2")
            .arg(shown.join(QLatin1Char(',')), expected.join(QLatin1Char(',')));
    }

    // Once all answers are in, every open view equals a fresh load.
    void compareWithFreshLoad() {
        // The delays go first and the held answers after them. The other way round, a read that is
        // asked again on release could be held anew and the wait below would never end well.
        server().clearAnswerDelays();
        server().releaseHeldAnswers();
        QVERIFY2(waitForAllAnswers(server()), "answers were still outstanding");
        // Checked once nothing is outstanding: a change still marked as out at this point means
        // that its answer came but did not reach the ledger.
        QVERIFY2(!ledger().hasChangesOut(), "a change was never handed to the ledger");
        const QString difference = firstViewDifference(*ui, *home);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // Rows that closed the commodity page skip this part, as there is no list to compare.
        if (auto *page = ui->top<CommodityPage>()) {
            const QString rows = movementRowsDifference(page);
            QVERIFY2(rows.isEmpty(), qPrintable(rows));
        }
    }

private Q_SLOTS:
    void init() {
        env = std::make_unique<TestEnvironment>();
        account = &env->signIn(QStringLiteral("فروشنده"), QStringLiteral("09120000000"));
        bookId = env->addBook(account->id, QStringLiteral("دفتر"));
        partyId = state().newId();
        // Written straight into the server's state, so the party exists before the window makes
        // its first load.
        state().parties.append(QJsonObject{{"id", partyId}, {"user", account->id}, {"book", bookId},
                                           {"name", QStringLiteral("سارا")},
                                           {"updatedAt", QStringLiteral("2024-03-01T08:00:00.000Z")}});
        // The 5 is the stock as it stands. Storing movements below does not alter it, so the rows
        // count from 5: an entry of 4 gives 9.
        screwId = storeCommodity(server(), account->id, {QStringLiteral("پیچ"), 5, 100, 150});
        storeCommodity(server(), account->id, {QStringLiteral("مهره"), 1, 50, 80});
        const QDateTime now = QDateTime::currentDateTimeUtc();
        storeMovement(server(), account->id, screwId, 4, 100, QStringLiteral("in"), now.addDays(-3));
        // The entry of 2 is the one the delete row removes, which brings the stock from 5 to 3.
        // Its id is kept because its row number depends on the dates.
        entryId = storeMovement(server(), account->id, screwId, 2, 100, QStringLiteral("in"), now.addDays(-2));
        storeMovement(server(), account->id, screwId, 1, 150, QStringLiteral("out"), now.addDays(-1));
        // Stored with the stock it left already counted in the 5.
        invoiceId = state().newId();
        // One line of 1 at 150, which is also the cost of the invoice. The edit row raises it to
        // 3.
        const QJsonArray lines{QJsonObject{{"id", state().newId()}, {"commodity", screwId}, {"amount", 1},
                                           {"price", QJsonValue(qint64(150))}, {"type", "out"},
                                           {"unit", QStringLiteral("عدد")}, {"date", DevState::now()}}};
        state().transactions.append(QJsonObject{{"id", invoiceId}, {"user", account->id}, {"book", bookId},
                                                {"accountParty", partyId}, {"cost", QJsonValue(qint64(150))},
                                                {"ioType", "out"}, {"haveCommodity", true}, {"commodities", lines},
                                                {"date", DevState::now()}});
        newName = QStringLiteral("واشر");
        // The book and both flags are saved before the window is made, since the shell is opened
        // right after and starts from them.
        saveActiveBookId(bookId);
        saveDashboardTutorialFlag(true);
        saveMainTutorialFlag(true);
        ui = std::make_unique<ShellWindow>();
        home = ui->openHome();
        // The first load must be over before a row begins, so that the answers a row holds and the
        // changes it makes do not mix with it.
        QVERIFY(waitForAllAnswers(server()));
    }
    void cleanup() {
        if (env) {
            // A row that failed half-way may have left answers held. They are released first, or
            // the wait would last until it times out.
            server().clearAnswerDelays();
            server().releaseHeldAnswers();
            QVERIFY(waitForAllAnswers(server()));
        }
        ui.reset();
        env.reset();
        // The page went with the window, so the pointer is cleared.
        home = nullptr;
    }

    // Each change's form is sent, then closed (with the pages under it that
    // the change concerns) before the server answers: the ledger still takes
    // the answer, and the views follow it.
    void aFormClosedBeforeItsAnswer_data() {
        QTest::addColumn<Change>("change");
        QTest::newRow("commodity created") << Change::commodityCreate;
        QTest::newRow("commodity edited") << Change::commodityEdit;
        QTest::newRow("commodity deleted") << Change::commodityDelete;
        QTest::newRow("stock movement added") << Change::movementAdd;
        QTest::newRow("stock movement deleted") << Change::movementDelete;
        QTest::newRow("commodity created from an invoice") << Change::commodityFromInvoice;
        QTest::newRow("invoice saved") << Change::invoiceCreate;
        QTest::newRow("invoice edited") << Change::invoiceEdit;
    }
    void aFormClosedBeforeItsAnswer() {
        QFETCH(Change, change);
        switch (change) {
        case Change::commodityCreate: {
            // The hold is set before the form is sent, so the answer cannot get in before the page
            // is closed.
            server().delayAnswers(post, commodityPath, DevServer::untilReleased);
            warehouseTab()->openCreatePage();
            CommodityCreatePage *form = sendNewCommodity();
            QVERIFY(form);
            // The form may close only after the server has the request; otherwise the row might
            // test a change that was never sent.
            QVERIFY(waitForRequests(post, commodityPath, 1));
            ui->navigator()->popPage(form);
            break;
        }
        case Change::commodityEdit: {
            CommodityPage *page = openScrewPage();
            QVERIFY(page);
            page->openEditPage();
            auto *form = waitForTop<CommodityEditPage>();
            QVERIFY(form);
            // Set only now, after the pages have loaded and the form is open, just before the edit
            // is sent.
            server().delayAnswers(patch, commodityPath, DevServer::untilReleased);
            form->nameField()->lineEdit()->setText(newName);
            form->submit();
            QVERIFY(waitForRequests(patch, commodityPath, 1));
            // Takes away the form together with the commodity page under it, so neither is left to
            // receive the answer.
            ui->navigator()->popThrough(page);
            break;
        }
        case Change::commodityDelete: {
            CommodityPage *page = openScrewPage();
            QVERIFY(page);
            server().delayAnswers(del, commodityPath, DevServer::untilReleased);
            page->confirmDelete();
            QVERIFY(confirm());
            QVERIFY(waitForRequests(del, commodityPath, 1));
            // The delete would normally close this page itself on success. Here it is already gone
            // when the answer comes.
            ui->navigator()->popPage(page);
            break;
        }
        case Change::movementAdd: {
            CommodityPage *page = openScrewPage();
            QVERIFY(page);
            server().delayAnswers(post, movementPath, DevServer::untilReleased);
            // An entry of 4 on a stock of 5, so the ledger must hold 9 in the end.
            WarehouseIOSheet *sheet = sendMovement(page, WarehouseIOType::income, QStringLiteral("4"),
                                                   QStringLiteral("120"));
            QVERIFY(sheet);
            QVERIFY(waitForRequests(post, movementPath, 1));
            // The sheet lies over the page, so it is closed first and the page after it.
            sheet->close();
            ui->navigator()->popPage(page);
            break;
        }
        case Change::movementDelete: {
            CommodityPage *page = openScrewPage();
            QVERIFY(page);
            // The list mixes four movements by date, so the row of the stored entry is looked up
            // by its id.
            int row = -1;
            for (int r = 0; r < page->model()->rowCount(); ++r)
                if (page->model()->movementAt(r)->id == entryId)
                    row = r;
            QVERIFY(row >= 0);
            page->openDetailSheet(row);
            auto *sheet = waitForLayer<WarehouseIODetailSheet>(QStringLiteral("warehouseIODetailSheet"));
            QVERIFY(sheet && sheet->deleteButton());
            server().delayAnswers(del, movementPath, DevServer::untilReleased);
            QTest::mouseClick(sheet->deleteButton(), Qt::LeftButton);
            QVERIFY(confirm());
            QVERIFY(waitForRequests(del, movementPath, 1));
            sheet->close();
            ui->navigator()->popPage(page);
            break;
        }
        case Change::commodityFromInvoice: {
            InvoiceCreatePage *invoice = openInvoice();
            QVERIFY(invoice);
            server().delayAnswers(post, commodityPath, DevServer::untilReleased);
            invoice->openNewCommodity();
            // The same helper as for the plain create serves here, because the form on top is the
            // same page.
            QVERIFY(sendNewCommodity());
            QVERIFY(waitForRequests(post, commodityPath, 1));
            // The form and the invoice it was opened from.
            ui->navigator()->popThrough(invoice);
            break;
        }
        case Change::invoiceCreate: {
            InvoiceCreatePage *invoice = openInvoice();
            QVERIFY(invoice);
            // The record is taken from the invoice's own list, as the item sheet is opened for a
            // commodity that the invoice offers.
            std::shared_ptr<Commodity> screw;
            for (const auto &commodity : invoice->available())
                if (commodity->id == screwId)
                    screw = commodity;
            QVERIFY(screw);
            invoice->openItemSheet(screw);
            auto *item = waitForLayer<InvoiceItemDialog>(QStringLiteral("invoiceItemSheet"));
            QVERIFY(item);
            // Three are sold from a stock of 5, so 2 must be left once the invoice is saved.
            item->quantityField()->setText(QStringLiteral("3"));
            QTest::mouseClick(item->addButton(), Qt::LeftButton);
            QTRY_COMPARE(invoice->items().size(), size_t(1));
            // The item sheet has to be off the window before the save button is clicked.
            QTRY_VERIFY(!ui->openLayer<InvoiceItemDialog>(QStringLiteral("invoiceItemSheet")));
            const QString transactionPath = QStringLiteral("book/transaction");
            server().delayAnswers(post, transactionPath, DevServer::untilReleased);
            QTest::mouseClick(invoice->saveButton(), Qt::LeftButton);
            QVERIFY(waitForRequests(post, transactionPath, 1));
            ui->navigator()->popPage(invoice);
            break;
        }
        case Change::invoiceEdit: {
            // Its line goes from 1 to 3 of پیچ.
            auto transactions = makeController<TransactionController>();
            // The page is made directly and not through the party page, so the request is filled
            // here with the ledger's own records of the transaction, the party and the
            // commodities.
            InvoiceEditRequest request;
            request.transaction = ledgerlookup::transaction(&ledger(), invoiceId);
            QVERIFY(request.transaction);
            request.party = ledgerlookup::party(&ledger(), partyId);
            request.currency = BookCurrency::rial;
            request.commodities = ledger().user()->wareHouse->commodities;
            request.transactions = transactions;
            request.ledger = home->ledger();
            request.request = ledger().request(partyId);
            auto *invoice = new InvoiceEditPage(std::move(request));
            ui->navigator()->push(invoice);
            QTRY_COMPARE(ui->navigator()->top(), static_cast<Page *>(invoice));
            // The old line of 1 is removed and a new one of 3 is added. The stock gets the 1 back
            // and loses 3: 5 + 1 - 3 = 3.
            invoice->removeItemAt(0);
            QTRY_VERIFY(invoice->items().empty());
            std::shared_ptr<Commodity> screw;
            for (const auto &commodity : invoice->available())
                if (commodity->id == screwId)
                    screw = commodity;
            QVERIFY(screw);
            invoice->openItemSheet(screw);
            auto *item = waitForLayer<InvoiceItemDialog>(QStringLiteral("invoiceItemSheet"));
            QVERIFY(item);
            item->quantityField()->setText(QStringLiteral("3"));
            QTest::mouseClick(item->addButton(), Qt::LeftButton);
            QTRY_COMPARE(invoice->items().size(), size_t(1));
            QTRY_VERIFY(!ui->openLayer<InvoiceItemDialog>(QStringLiteral("invoiceItemSheet")));
            const QString transactionPath = QStringLiteral("book/transaction");
            server().delayAnswers(patch, transactionPath, DevServer::untilReleased);
            QTest::mouseClick(invoice->saveButton(), Qt::LeftButton);
            QVERIFY(waitForRequests(patch, transactionPath, 1));
            ui->navigator()->popPage(invoice);
            // The controller was made by this row, so the row closes it. The edit's answer is
            // still held at this point and has to reach the ledger without the page and without
            // this controller.
            transactions->close();
            break;
        }
        }
        // None of the forms may be on top when the answers are released, or the row would be
        // testing an open form.
        QCOMPARE(ui->top<CommodityCreatePage>(), nullptr);
        QCOMPARE(ui->top<CommodityEditPage>(), nullptr);
        QCOMPARE(ui->top<InvoiceCreatePage>(), nullptr);
        QCOMPARE(ui->top<InvoiceEditPage>(), nullptr);
        compareWithFreshLoad();
        // A failed check inside compareWithFreshLoad() leaves only that function. Without this
        // test the row would go on and read records that may not be there.
        if (QTest::currentTestFailed())
            return;
        // What the ledger took, besides the views.
        switch (change) {
        case Change::commodityCreate:
        case Change::commodityFromInvoice:
            // The id comes from the server, so the commodity is looked for by the name that was
            // sent. Both ways of creating one must end with it in the ledger.
            QVERIFY(heldCommodityNamed(newName));
            break;
        case Change::commodityEdit:
            QCOMPARE(heldCommodity(screwId)->name, newName);
            break;
        case Change::commodityDelete:
            // The record must be gone from the ledger, not only from the views.
            QVERIFY(!heldCommodity(screwId));
            break;
        case Change::movementAdd:
            QCOMPARE(heldCommodity(screwId)->amount, 9.0);
            break;
        case Change::movementDelete:
            // The entry of 2 is taken back out of the stock: 5 - 2 = 3.
            QCOMPARE(heldCommodity(screwId)->amount, 3.0);
            break;
        case Change::invoiceCreate:
            QCOMPARE(heldCommodity(screwId)->amount, 2.0);
            break;
        case Change::invoiceEdit:
            QCOMPARE(heldCommodity(screwId)->amount, 3.0);
            // 3 x 150 Toman, in Rial.
            QCOMPARE(ledgerlookup::transaction(&ledger(), invoiceId)->cost, qint64(4500));
            break;
        }
    }

    // A stock movement (an entry of 4 on a stock of 5) answered while a read
    // is out: the read is not taken, it is asked again, and the views show 9.
    void movementAnsweredDuringARead_data() {
        QTest::addColumn<ReadOut>("read");
        QTest::newRow("refresh, reading the record") << ReadOut::refreshRecord;
        QTest::newRow("refresh, reading the book's transactions") << ReadOut::refreshTransactions;
        QTest::newRow("the commodity's movements") << ReadOut::movementsList;
    }
    void movementAnsweredDuringARead() {
        QFETCH(ReadOut, read);
        CommodityPage *page = nullptr;
        if (read == ReadOut::movementsList) {
            // The hold is set before the page opens, since opening it is what sends this read.
            server().delayAnswers(get, movementPath, DevServer::untilReleased);
            // Called without waiting for the list, because its answer is held and no row can
            // appear yet.
            page = openScrewPage(false);
            QVERIFY(page);
            QVERIFY(waitForRequests(get, movementPath, 1));
        } else {
            // In the refresh rows the page has its movements first, so the only thing out
            // afterwards is the read of the refresh.
            page = openScrewPage();
            QVERIFY(page);
            const QString path = read == ReadOut::refreshRecord ? QStringLiteral("users")
                                                                : QStringLiteral("book/transactions");
            // The load in init() already used these paths. Taking the count now lets the wait
            // below recognise the request of the refresh.
            const qsizetype before = server().requestsTo(get, path).size();
            server().delayAnswers(get, path, DevServer::untilReleased);
            // Choosing this destination starts the refresh; the commodity page opened before stays
            // in place for the movement below.
            home->openDestination(Destination::update);
            QVERIFY(waitForRequests(get, path, before + 1));
        }
        // Makes sure the read is really held before the movement is sent.
        QVERIFY(server().heldCount() > 0);
        // The sheet goes once the movement is saved.
        QPointer<WarehouseIOSheet> sheet =
            sendMovement(page, WarehouseIOType::income, QStringLiteral("4"), QStringLiteral("120"));
        QVERIFY(sheet);
        // Answered while the read is still held.
        QVERIFY(waitForRequests(post, movementPath, 1));
        // The sheet may already be deleted, closed or still closing, depending on timing. The
        // guarded pointer turns null on deletion, so it is tested before it is used.
        QTRY_VERIFY_WITH_TIMEOUT(!sheet || !sheet->isOpen() || sheet->isClosing(), 10'000);
        // Checked again after the sheet has gone: the movement was answered and the read is still
        // held. That order is the whole point of the row.
        QVERIFY(server().heldCount() > 0);

        // Releases the held read, whose contents may predate the movement. Taken as it is, it
        // would bring the stock back to 5 or drop the new row.
        compareWithFreshLoad();
        if (QTest::currentTestFailed())
            return;
        // The page must still be on top, which also means that compareWithFreshLoad() compared its
        // rows.
        QCOMPARE(ui->top<CommodityPage>(), page);
        QCOMPARE(heldCommodity(screwId)->amount, 9.0);
        // The label is checked besides the ledger, so the open page has followed the change: 5 + 4
        // = 9.
        QCOMPARE(page->stockLabel()->text(), QStringLiteral("موجودی : ۹ عدد"));
        // Three entries and exits, the invoice's line and the new entry.
        QCOMPARE(page->model()->rowCount(), 5);
    }
};

QTEST_MAIN(WarehouseRacesTest)
#include "tst_warehouseraces.moc"
