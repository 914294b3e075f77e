// The warehouse tab, the commodity page with its sheets and the commodity
// forms, in a shown window against the stand-in server: what they show,
// what they send, and what reaches the ledger.

#include "ui/MoneyField.h"
#include "ui/LimitedTextEdit.h"
#include "support/FreshViews.h"
#include "support/ShellWindow.h"

#include "core/records/User.h"
#include "core/records/WareHouse.h"
#include "core/ServiceRegistry.h"
#include "home/data/LedgerController.h"
#include "support/StateRecorder.h"
#include "support/TestEnvironment.h"
#include "ui/AppBar.h"
#include "ui/ImageAttachmentField.h"
#include "ui/OutlinedTextField.h"
#include "ui/PlatformAlertDialog.h"
#include "warehouse/CommodityCreatePage.h"
#include "warehouse/CommodityEditPage.h"
#include "warehouse/CommodityListModel.h"
#include "warehouse/CommodityPage.h"
#include "warehouse/WarehouseIODetailSheet.h"
#include "warehouse/WarehouseIOListModel.h"
#include "warehouse/WarehouseIOSheet.h"
#include "warehouse/WarehousePage.h"
#include "warehouse/WarehouseTexts.h"
#include "WarehouseFixture.h"

#include <QCheckBox>
#include <QImage>
#include <QStyle>
#include <QStyleOptionButton>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QToolButton>

// Drives the real pages inside a shell window, with the server's stored state as the starting
// point. The slots share env, ui and account, which init() makes anew before each test function
// and each data row, so nothing a row stores reaches the next. A row usually stores records on the
// server first, then opens the home page, because the pages show what was loaded at that moment.
class WarehousePagesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // Depends on env: made after it in init() and reset before it in cleanup().
    std::unique_ptr<ShellWindow> ui;
    // Not owned. init() takes it from the environment each time, so it may be used only until
    // cleanup() resets env.
    DevUser *account = nullptr;

    DevServer &server() { return env->server(); }

    // Returns null when the current tab is not a WarehousePage. The pointer belongs to the home
    // page it came from: after another openHome() or a ledger refresh it has to be fetched again.
    WarehousePage *warehouseTab(HomePage *home) {
        home->openDestination(Destination::wareHouse);
        return qobject_cast<WarehousePage *>(home->currentTabPage());
    }

    // Reads the model only while the list is visible, so a tab that shows its empty text counts as
    // showing no names, whatever the model holds.
    QStringList shownNames(WarehousePage *tab) {
        QStringList names;
        if (!tab->listView()->isVisible())
            return names;
        for (const auto &commodity : tab->model()->commodities())
            names << commodity->name;
        return names;
    }

    // Opens the commodity page of the warehouse tab's row.
    CommodityPage *openCommodity(WarehousePage *tab, int row) {
        // Opening the page may start a read of the movements, so the helper waits until the page
        // is no longer busy. A timeout is not reported here: the page is returned as it is and the
        // caller's own checks have to catch it. Null means that no commodity page came to the top.
        tab->openCommodity(row);
        auto *page = ui->top<CommodityPage>();
        if (page)
            static_cast<void>(QTest::qWaitFor([&] { return !page->isBusy(); }));
        return page;
    }

    template <typename Layer>
    Layer *waitForLayer(const QString &name) {
        // The predicate stores the layer it finds, so the value returned is the one that ended the
        // wait. It stays null when the wait times out, which callers test with QVERIFY where the
        // layer is needed.
        Layer *layer = nullptr;
        static_cast<void>(QTest::qWaitFor([&] { return (layer = ui->openLayer<Layer>(name)) != nullptr; }));
        return layer;
    }

private Q_SLOTS:
    void init() {
        // The order matters: the environment comes first, then the signed-in user and the book,
        // and the window last, so the shell starts with an account that already has its data.
        env = std::make_unique<TestEnvironment>();
        account = &env->signIn();
        // A user with a book: no first-run guide over the pages.
        env->addBook(account->id, QStringLiteral("دفتر"));
        ui = std::make_unique<ShellWindow>();
    }
    void cleanup() {
        // Every answer in (the ledger's too) before the program goes.
        QVERIFY(waitForAllAnswers(server()));
        // The window is destroyed while the environment it works against still exists.
        ui.reset();
        env.reset();
    }

    // ---- texts of the rows ----

    void stockTexts_data() {
        // Two wordings are checked for one amount: the stock text and word of a row, and the
        // status word of the commodity page. They agree on a shortage but not on zero.
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("stockText");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("pageStatus");
        // Zero is a case of its own: the row has no leading space and says that there is no stock,
        // while the page gives the same words as for a positive amount.
        QTest::newRow("none") << 0.0 << QStringLiteral("۰ کیلو") << QStringLiteral("فاقد موجودی")
                              << QStringLiteral("موجودی دارید");
        QTest::newRow("thousands") << 1500.0 << QStringLiteral(" ۱,۵۰۰ کیلو") << QStringLiteral("موجودی")
                                   << QStringLiteral("موجودی دارید");
        // The minus is dropped from the text and the status word carries the sign instead: -2.5
        // reads as 2.5 with the word for a shortage. The leading space is part of the expected
        // text, as it is for 1500.
        QTest::newRow("shortage") << -2.5 << QStringLiteral(" ۲.۵ کیلو") << QStringLiteral("کسری")
                                  << QStringLiteral("کسری دارید");
    }
    void stockTexts() {
        QFETCH(double, amount);
        QFETCH(QString, stockText);
        QFETCH(QString, word);
        QFETCH(QString, pageStatus);
        Commodity commodity;
        // The unit and the amount are set here, and the texts are compared exactly, spaces
        // included.
        commodity.unit = QStringLiteral("کیلو");
        commodity.amount = amount;
        const CommodityStockLine line = commodityStockLine(commodity);
        QCOMPARE(line.stockText, stockText);
        QCOMPARE(line.statusWord, word);
        QCOMPARE(commodityStockStatus(commodity).word, pageStatus);
    }

    void movementTexts_data() {
        // Direction and party together choose the wording: without a party it is a plain entry or
        // exit, with one it is a purchase or a sale.
        QTest::addColumn<bool>("in");
        QTest::addColumn<QString>("party");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("partyLine");
        QTest::addColumn<QString>("kind");
        QTest::newRow("manual exit") << false << QString() << QStringLiteral("خروج ") << QStringLiteral("خروج کالا")
                                     << QStringLiteral("خروج");
        QTest::newRow("manual entry") << true << QString() << QStringLiteral("ورود ") << QStringLiteral("ورود کالا")
                                      << QStringLiteral("ورود");
        // The title ends in a space and leaves the name out; the party line is the text that holds
        // the name, with the book in brackets after it.
        QTest::newRow("sale") << false << QStringLiteral("علی") << QStringLiteral("فروش به ")
                              << QStringLiteral("فروش به علی (دفتر)") << QStringLiteral("فروش");
        QTest::newRow("purchase") << true << QStringLiteral("علی") << QStringLiteral("خرید از ")
                                  << QStringLiteral("خرید از علی (دفتر)") << QStringLiteral("خرید");
    }
    void movementTexts() {
        QFETCH(bool, in);
        QFETCH(QString, party);
        QFETCH(QString, title);
        QFETCH(QString, partyLine);
        QFETCH(QString, kind);
        WarehouseIO movement;
        movement.type = in ? WarehouseIOType::income : WarehouseIOType::outcome;
        // The party and the book are set together or not at all. In the manual rows both keep
        // their defaults, which is what makes the helpers choose the manual wording.
        if (!party.isEmpty()) {
            movement.accountPartyName = party;
            movement.bookName = QStringLiteral("دفتر");
        }
        QCOMPARE(warehouseIOTitle(movement), title);
        QCOMPARE(warehouseIOPartyLine(movement), partyLine);
        QCOMPARE(warehouseIOKind(movement), kind);
    }

    // ---- the warehouse tab ----

    void tabShowsValueAndSearches() {
        // The first home is opened on an account without commodities, to see the zero value and
        // the text for an empty warehouse before anything is stored.
        auto *home = ui->openHome();
        auto *tab = warehouseTab(home);
        QVERIFY(tab);
        QCOMPARE(tab->stockValueLabel()->text(), QStringLiteral("۰"));
        QVERIFY(tab->emptyLabel()->isVisible());
        QCOMPARE(tab->emptyLabel()->text(), QStringLiteral("کالایی هنوز ثبت نشده"));

        storeCommodity(server(), account->id, {QStringLiteral("پارچه"), 0.2, 6172839});
        // This one has no buy price, so its stock is valued at the sell price of 100; the other
        // one is valued at its buy price.
        storeCommodity(server(), account->id, {QStringLiteral("دکمه"), 3, std::nullopt, 100});
        // The commodities were put straight into the server, so the page already open knows
        // nothing of them. A new home loads them, and both pointers are replaced with it.
        home = ui->openHome();
        tab = warehouseTab(home);
        // 0.2 x 6,172,839 + 3 x 100 = 1,234,867.8, truncated.
        QCOMPARE(tab->stockValueLabel()->text(), QStringLiteral("۱,۲۳۴,۸۶۷"));
        // Newest first, as the server lists them.
        QCOMPARE(shownNames(tab), (QStringList{QStringLiteral("دکمه"), QStringLiteral("پارچه")}));

        // A search without a match uses the same label as an empty warehouse but another text. The
        // checks retry because the list need not follow the field at once.
        tab->searchField()->setText(QStringLiteral("گلابی"));
        QTRY_VERIFY(tab->emptyLabel()->isVisible());
        QCOMPARE(tab->emptyLabel()->text(), QStringLiteral("موردی یافت نشد"));
        tab->searchField()->setText(QStringLiteral("دکمه"));
        // shownNames() gives an empty list while the list view is hidden, so this also waits for
        // the view to come back after the search that found nothing.
        QTRY_COMPARE(shownNames(tab), QStringList{QStringLiteral("دکمه")});
        tab->searchField()->clear();
        QTRY_COMPARE(shownNames(tab).size(), 2);
    }

    void movementReachesTheLedgerOnce() {
        const QString id = storeCommodity(server(), account->id, {QStringLiteral("پیچ"), 2});
        auto *home = ui->openHome();
        auto *tab = warehouseTab(home);
        // The recorder is attached before the refreshes and kept to the end, so its count covers
        // every add of this function.
        StateRecorder<LedgerController> ledger(home->ledger());
        // Refreshes rebuild the shell's pages; the tab still listens once.
        for (int i = 0; i < 2; ++i) {
            // Two refreshes in a row: if the rebuilt pages left old listeners behind, one add
            // would be handed on more than once and the count below would pass 1.
            home->ledger()->add<LedgerRefreshEvent>();
            QVERIFY(ledger.waitFor<LedgerRefreshedState>());
        }
        // The refreshes rebuilt the pages, so the earlier tab pointer must not be used any more.
        tab = warehouseTab(home);
        auto *page = openCommodity(tab, 0);
        QVERIFY(page);
        QCOMPARE(page->commodity()->id, id);

        page->openIOSheet(WarehouseIOType::outcome);
        auto *sheet = waitForLayer<WarehouseIOSheet>(QStringLiteral("warehouseIOSheet"));
        QVERIFY(sheet);
        // Empty fields: the message, the sheet stays, nothing is busy.
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        // Quantity and price are both empty here, and the message that comes is the one for the
        // price.
        QVERIFY(ui->waitForBanner(QStringLiteral("قیمت را وارد کنید")));
        QVERIFY(sheet->isOpen());
        QTRY_VERIFY(!page->isBusy());

        // The quantity is typed with Latin digits and a point. With the stock of 2 it leaves 2 -
        // 0.5 = 1.5, and at a price of 1,500 the line total is 750.
        typeText(sheet->quantityField()->lineEdit(), QStringLiteral("0.5"));
        typeText(sheet->priceField()->lineEdit(), QStringLiteral("1500"));
        // The field groups and converts the digits as they are typed: 1500 is shown with a
        // separator and in Persian digits.
        QCOMPARE(sheet->priceField()->text(), QStringLiteral("۱,۵۰۰"));
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        QVERIFY(ui->waitForBanner(QStringLiteral("با موفقیت ثبت شد")));
        QTRY_COMPARE(ledger.countOf<LedgerWarehouseIOAddedState>(), 1);
        QTRY_COMPARE(page->stockLabel()->text(), QStringLiteral("موجودی : ۱.۵ عدد"));
        // The retrying comparison ends as soon as the count is 1, so a second state arriving
        // slightly later would go unseen. The pause gives it time to arrive before the count is
        // read again.
        QTest::qWait(100);
        QCOMPARE(ledger.countOf<LedgerWarehouseIOAddedState>(), 1);
        // The page's movements read, when it was out during the add, is
        // asked again and brings the new row.
        QTRY_COMPARE(page->model()->rowCount(), 1);
        QCOMPARE(page->model()->movementAt(0)->lineTotal, qint64(750));
        // The user's record on the home page is checked besides the label, since the other pages
        // read the stock from there.
        QCOMPARE(home->user()->wareHouse->commodities.front()->amount, 1.5);

        // A failed add reaches nobody.
        server().failNext(QStringLiteral("POST"), QStringLiteral("warehouse/io"),
                          DevResponse::message(400, QStringLiteral("رد شد")));
        page->openIOSheet(WarehouseIOType::income);
        sheet = waitForLayer<WarehouseIOSheet>(QStringLiteral("warehouseIOSheet"));
        typeText(sheet->quantityField()->lineEdit(), QStringLiteral("1"));
        typeText(sheet->priceField()->lineEdit(), QStringLiteral("10"));
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        QVERIFY(ui->waitForBanner(QStringLiteral("رد شد")));
        // After a refusal the sheet stays open with what was typed, and the count is still the 1
        // of the earlier, successful add.
        QVERIFY(sheet->isOpen());
        QCOMPARE(ledger.countOf<LedgerWarehouseIOAddedState>(), 1);
    }

    void commodityPageLoadsItsOwnMovementsOnce() {
        const QString id = storeCommodity(server(), account->id, {QStringLiteral("پیچ"), 2});
        const QString other = storeCommodity(server(), account->id, {QStringLiteral("مهره"), 1});
        // The three movements are stored out of order, two days, one day and three days back, so
        // the expected order can come only from their dates.
        const QDateTime now = QDateTime::currentDateTime();
        const QString middle = storeMovement(server(), account->id, id, 1, 100, QStringLiteral("in"), now.addDays(-2));
        const QString newest = storeMovement(server(), account->id, id, 1, 100, QStringLiteral("in"), now.addDays(-1));
        const QString oldest = storeMovement(server(), account->id, id, 1, 100, QStringLiteral("out"), now.addDays(-3));
        // The other commodity's movement is the newest of all. If it slipped into this page it
        // would make a fourth row, at the top.
        storeMovement(server(), account->id, other, 1, 100, QStringLiteral("in"), now);
        auto *home = ui->openHome();
        auto *tab = warehouseTab(home);
        // There are just two commodities, so if the first is not the wanted one its row is 1.
        const int row = tab->model()->commodities().front()->id == id ? 0 : 1;

        // A list that arrives for another commodity is not this page's.
        StateRecorder<WarehouseController> lists(tab->controller());
        // The delay of 200 ms keeps the page's own read out while the other commodity's list is
        // asked for, so the two lists overlap.
        server().setAnswerDelay(200);
        // The openCommodity() helper is not used here: it waits until the page is idle, and by
        // then the page's own list would already be in.
        tab->openCommodity(row);
        auto *page = ui->top<CommodityPage>();
        QVERIFY(page);
        tab->controller()->add<WarehouseIOListLoadEvent>(other);
        // Three rows alone do not prove the point, since the foreign list may still be on its way.
        // The next check waits for the second list, and the contents are compared after that.
        QTRY_VERIFY_WITH_TIMEOUT(page->model()->rowCount() == 3, 10000);
        // Both lists have come: the page's own and the other commodity's.
        QTRY_COMPARE_WITH_TIMEOUT(lists.countOf<WarehouseIOListLoadedState>(), 2, 10000);
        server().setAnswerDelay(0);
        // The list is kept in the commodity's record too, not only in the page's model. That copy
        // is what lets the page open a second time without a request.
        QCOMPARE(page->commodity()->movements->size(), size_t(3));
        QStringList order;
        for (int i = 0; i < page->model()->rowCount(); ++i)
            order << page->model()->movementAt(i)->id;
        QCOMPARE(order, (QStringList{newest, middle, oldest}));

        // Opened again: the list is kept, no request.
        ui->navigator()->pop();
        // The page has to be gone before the request log is cleared, so that whatever is logged
        // afterwards comes from the second opening.
        ui->settle();
        server().clearRequests();
        page = openCommodity(tab, row);
        // Leaves time for a late request, as an empty log right after opening would prove little.
        QTest::qWait(100);
        QVERIFY(server().requestsTo(QStringLiteral("GET"), QStringLiteral("warehouse/io")).isEmpty());
        QCOMPARE(page->model()->rowCount(), 3);
    }

    void movementDeleteOnlyWithoutParty() {
        const QString id = storeCommodity(server(), account->id, {QStringLiteral("پیچ"), 3, 100});
        const QDateTime now = QDateTime::currentDateTime();
        // A party and a book make this movement a line of an invoice. It is dated a day earlier
        // than the manual one, so it stands in row 1 and the manual one in row 0.
        storeMovement(server(), account->id, id, 2, 100, QStringLiteral("out"), now.addDays(-1),
                      {{QStringLiteral("accountPartyName"), QStringLiteral("علی")},
                       {QStringLiteral("bookName"), QStringLiteral("دفتر")}});
        storeMovement(server(), account->id, id, 1, 100, QStringLiteral("in"), now);
        auto *page = openCommodity(warehouseTab(ui->openHome()), 0);
        QTRY_COMPARE(page->model()->rowCount(), 2);

        page->openDetailSheet(1);
        auto *invoiceLine = waitForLayer<WarehouseIODetailSheet>(QStringLiteral("warehouseIODetailSheet"));
        QVERIFY(invoiceLine);
        // The button does not exist at all for such a movement; it is not merely hidden or
        // disabled.
        QVERIFY(!invoiceLine->deleteButton());
        // Both sheets have the same object name. The first must be closed and settled, or the next
        // waitForLayer() could return it again.
        invoiceLine->close();
        ui->settle();

        page->openDetailSheet(0);
        auto *manual = waitForLayer<WarehouseIODetailSheet>(QStringLiteral("warehouseIODetailSheet"));
        QVERIFY(manual && manual->deleteButton());
        // The click only opens the confirmation; the delete follows from its yes button.
        QTest::mouseClick(manual->deleteButton(), Qt::LeftButton);
        QVERIFY(ui->pressAction(waitForLayer<PlatformAlertDialog>(QStringLiteral("confirmDialog")),
                                QStringLiteral("بله")));
        QVERIFY(ui->waitForBanner(QStringLiteral("با موفقیت حذف شد")));
        // A sheet that is still closing counts as gone, so the check does not depend on the length
        // of an animation.
        QTRY_VERIFY(!manual->isOpen() || manual->isClosing());
        // Deleting the entry of 1 takes it back out of the stock: 3 - 1 = 2. The exit with a party
        // is the row that stays.
        QTRY_COMPARE(page->stockLabel()->text(), QStringLiteral("موجودی : ۲ عدد"));
        QCOMPARE(page->model()->rowCount(), 1);
    }

    // The detail sheet of a movement: a line of an invoice (even one held
    // without its names) offers no delete; a negative quantity keeps its
    // minus on the sheet and on its tile.
    void movementDetailSheet_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("invoiceLine");
        QTest::addColumn<bool>("deletable");
        QTest::addColumn<QString>("quantity");
        QTest::newRow("manual entry") << 2.0 << false << true << QStringLiteral("۲ عدد");
        QTest::newRow("negative manual entry") << -2.5 << false << true << QStringLiteral("-۲.۵ عدد");
        // Here invoiceLine is set while the party and book names stay empty, so the flag alone has
        // to be enough to withhold the delete.
        QTest::newRow("invoice line without names") << 1.5 << true << false << QStringLiteral("۱.۵ عدد");
    }
    void movementDetailSheet() {
        QFETCH(double, amount);
        QFETCH(bool, invoiceLine);
        QFETCH(QString, quantity);
        // Built by hand and given straight to the sheet, so these rows need neither the server's
        // data nor an open commodity page.
        auto movement = std::make_shared<WarehouseIO>();
        movement->id = QStringLiteral("io1");
        movement->commodity = QStringLiteral("c1");
        movement->amount = amount;
        movement->price = 100;
        movement->unit = QStringLiteral("عدد");
        movement->invoiceLine = invoiceLine;
        QCOMPARE(warehouseIOQuantityText(*movement), quantity);
        QWidget host;
        host.resize(400, 800);
        auto *sheet = new WarehouseIODetailSheet(&host, QStringLiteral("پیچ"), movement);
        // QTEST reads the expected value from the column it names, which is why "deletable" is not
        // fetched above.
        QTEST(sheet->deleteButton() != nullptr, "deletable");
        auto *shown = sheet->findChild<QLabel *>(QStringLiteral("movementQuantity"));
        QVERIFY(shown);
        // The sheet wraps the same quantity text in brackets, so -2.5 is shown with its minus
        // inside them.
        QCOMPARE(shown->text(), QLatin1Char('(') + quantity + QLatin1Char(')'));
    }

    // A stock value beyond what the program counts shows as an error on the
    // warehouse tab, never as a wrapped number.
    void stockValueOutOfRangeShowsAnError() {
        // 100,000 x 100,000,000,000,000 is 10^19, while a signed 64-bit number ends near 9.22 x
        // 10^18. Each factor fits by itself; only the product is too large.
        storeCommodity(server(), account->id, {QStringLiteral("طلا"), 100000, 100000000000000});
        auto *tab = warehouseTab(ui->openHome());
        QTRY_COMPARE(tab->stockValueLabel()->text(), stockValueOutOfRangeText());
    }

    void commodityDelete_data() {
        QTest::addColumn<bool>("fails");
        QTest::newRow("deleted") << false;
        QTest::newRow("refused") << true;
    }
    void commodityDelete() {
        QFETCH(bool, fails);
        storeCommodity(server(), account->id, {QStringLiteral("پیچ"), 3, 100});
        auto *home = ui->openHome();
        auto *page = openCommodity(warehouseTab(home), 0);
        // Set after the page has loaded, so it is the delete sent below that meets the refusal.
        if (fails)
            server().failNext(QStringLiteral("DELETE"), QStringLiteral("commodity"),
                              DevResponse::message(400, QStringLiteral("حذف نشد")));
        page->confirmDelete();
        QVERIFY(ui->pressAction(waitForLayer<PlatformAlertDialog>(QStringLiteral("confirmDialog")),
                                QStringLiteral("بله")));
        if (fails) {
            QVERIFY(ui->waitForBanner(QStringLiteral("حذف نشد")));
            // A refusal leaves the very same page on top and the commodity in the user's record.
            // The return keeps the checks for a success from running.
            QCOMPARE(ui->top<CommodityPage>(), page);
            QCOMPARE(home->user()->wareHouse->commodities.size(), size_t(1));
            return;
        }
        QVERIFY(ui->waitForBanner(QStringLiteral("با موفقیت حذف شد")));
        QTRY_COMPARE(ui->navigator()->top(), static_cast<Page *>(home));
        QTRY_VERIFY(home->user()->wareHouse->commodities.empty());
        // The stock was worth 3 x 100 = 300 and has to fall back to 0. Comparing with an optional
        // also requires that there is a value at all.
        QCOMPARE(home->user()->wareHouse->stockValue.whole(), std::optional<qint64>(0));
    }

    // ---- the forms ----

    void createPageOpeningStock() {
        auto *home = ui->openHome();
        auto *tab = warehouseTab(home);
        tab->openCreatePage();
        auto *page = ui->top<CommodityCreatePage>();
        QVERIFY(page);

        // No unit: the message, the box stays clear, the cursor goes to the unit.
        page->setInitialStock(true);
        // Ticking the box needs a unit, because the labels of the opening-stock fields are built
        // from it.
        QVERIFY(ui->waitForBanner(QStringLiteral("واحد را وارد کنید")));
        QVERIFY(!page->initialStockBox()->isChecked());
        QTRY_VERIFY(page->unitField()->lineEdit()->hasFocus());
        QVERIFY(!page->quantityField()->isVisible());

        typeText(page->nameField()->lineEdit(), QStringLiteral("پارچه"));
        typeText(page->unitField()->lineEdit(), QStringLiteral("متر"));
        // With a unit given, the same call is accepted and the two fields appear.
        page->setInitialStock(true);
        QTRY_VERIFY(page->quantityField()->isVisible());
        QCOMPARE(page->quantityField()->label(), QStringLiteral("چند متر"));
        QCOMPARE(page->buyPriceField()->label(), QStringLiteral("قیمت خرید هر متر"));
        typeText(page->quantityField()->lineEdit(), QStringLiteral("1234.5"));
        // Grouping applies to the whole part only; the decimal is kept, so 1234.5 becomes 1,234.5
        // in Persian digits.
        QCOMPARE(page->quantityField()->text(), QStringLiteral("۱,۲۳۴.۵"));
        typeText(page->sellPriceField()->lineEdit(), QStringLiteral("1200000"));
        QCOMPARE(page->sellPriceField()->text(), QStringLiteral("۱,۲۰۰,۰۰۰"));

        // A failure on the server clears the box and hides the stock fields.
        server().failNext(QStringLiteral("POST"), QStringLiteral("commodity"), DevResponse::json(QJsonObject{}, 409));
        page->submit();
        // The 409 answer has an empty body, so this text about a name already taken comes from the
        // program and not from the server.
        QVERIFY(ui->waitForBanner(QStringLiteral("کالایی با این نام قبلا ثبت شده، نام دیگری انتخاب کنید")));
        QVERIFY(!page->initialStockBox()->isChecked());
        QVERIFY(!page->quantityField()->isVisible());
        // The form sends the plain number, without separators and in Latin digits, although the
        // field shows it grouped and in Persian ones.
        QCOMPARE(sentForm(server().requestsTo(QStringLiteral("POST"), QStringLiteral("commodity")).first())
                     .value(QStringLiteral("amount")),
                 QStringLiteral("1234.5"));

        // Hidden opening-stock fields send nothing, though they keep their text.
        server().clearRequests();
        // The second submit uses the same page and the texts still in it. The box was cleared by
        // the failure, so only the opening stock drops out; the sell price is sent as before.
        page->submit();
        QVERIFY(ui->waitForBanner(QStringLiteral("ثبت کالا با موفقیت انجام شد")));
        const SentForm form = sentForm(server().requestsTo(QStringLiteral("POST"), QStringLiteral("commodity")).first());
        // A missing field reads as an empty string here, so this accepts an amount that was left
        // out as well as one sent empty.
        QCOMPARE(form.value(QStringLiteral("amount")), QString());
        QCOMPARE(form.value(QStringLiteral("sellPrice")), QStringLiteral("1200000"));
        QTRY_COMPARE(ui->navigator()->top(), static_cast<Page *>(home));
        // The tab opened at the start is still the current one and takes the new commodity without
        // a reload.
        QTRY_COMPARE(shownNames(tab), QStringList{QStringLiteral("پارچه")});
    }

    // The ticked opening-stock box shows its tick: light pixels on its
    // filled indicator (none while it is clear).
    void openingStockBoxShowsItsTick_data() {
        QTest::addColumn<bool>("ticked");
        QTest::newRow("ticked") << true;
        QTest::newRow("clear") << false;
    }
    void openingStockBoxShowsItsTick() {
        QFETCH(bool, ticked);
        auto *home = ui->openHome();
        warehouseTab(home)->openCreatePage();
        auto *page = ui->top<CommodityCreatePage>();
        QVERIFY(page);
        typeText(page->nameField()->lineEdit(), QStringLiteral("پارچه"));
        // The unit has to be filled in first, or the box would refuse the tick.
        typeText(page->unitField()->lineEdit(), QStringLiteral("متر"));
        page->setInitialStock(ticked);
        QTRY_COMPARE(page->initialStockBox()->isChecked(), ticked);
        QCheckBox *box = page->initialStockBox();
        // The style is asked where it draws the indicator, so the test does not rely on a fixed
        // position inside the check box.
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        QVERIFY(!indicator.isEmpty());
        // The indicator's rectangle is used directly as pixel positions in the grabbed image,
        // which holds at a device pixel ratio of 1.
        const QImage image = box->grab().toImage();
        const QColor teal(0x2A, 0x9D, 0x8F);
        int light = 0;
        int filled = 0;
        // Four pixels are left out on each side to stay clear of the border and its smoothed edge.
        // An indicator of 18 x 18 leaves 10 x 10 pixels to count.
        for (int y = indicator.top() + 4; y <= indicator.bottom() - 4; ++y)
            for (int x = indicator.left() + 4; x <= indicator.right() - 4; ++x) {
                const QColor c = image.pixelColor(x, y);
                // Lightness runs from 0 to 255. The teal itself has about 99, so the filled ground
                // is not counted as light.
                light += c.lightness() > 200 ? 1 : 0;
                // A pixel counts as filled when its three channel differences add up to less than
                // 40. For example (50, 160, 150) differs from the teal (42, 157, 143) by 8 + 3 + 7
                // = 18 and counts; white differs by 423 and does not.
                filled += std::abs(c.red() - teal.red()) + std::abs(c.green() - teal.green()) +
                                      std::abs(c.blue() - teal.blue()) < 40 ? 1 : 0;
            }
        if (ticked) {
            QVERIFY2(filled > 0, "the ticked box is filled");
            // More than four light pixels are required, so that a stray one is not taken for a
            // tick.
            QVERIFY2(light > 4, "and shows its tick");
        } else {
            // Light pixels are not checked for the clear box, since its empty ground may be light
            // as well.
            QCOMPARE(filled, 0);
        }
    }

    void createPageLeftWithoutResult() {
        auto *home = ui->openHome();
        auto *tab = warehouseTab(home);
        // Attached before the page is opened, so nothing that leaving it causes can be missed.
        StateRecorder<LedgerController> ledger(home->ledger());
        tab->openCreatePage();
        QVERIFY(ui->top<CommodityCreatePage>());
        ui->navigator()->pop();
        // An unwanted state would come after the pop, so the test waits a little before it counts.
        QTest::qWait(100);
        // The event without a commodity changes nothing.
        QCOMPARE(ledger.countOf<LedgerCommodityAddedState>(), 0);
        QVERIFY(home->user()->wareHouse->commodities.empty());
    }

    // The description of the stock sheet and of the commodity edit page is
    // two lines high and takes a line break; a paste longer than its limit
    // is cut to the limit.
    void descriptionsTakeTwoLines_data() {
        QTest::addColumn<bool>("stockSheet");
        QTest::newRow("stock sheet") << true;
        QTest::newRow("commodity edit page") << false;
    }
    void descriptionsTakeTwoLines() {
        QFETCH(bool, stockSheet);
        storeCommodity(server(), account->id, {QStringLiteral("پیچ"), 3, 100, 1500, QStringLiteral("عدد")});
        auto *home = ui->openHome();
        auto *page = openCommodity(warehouseTab(home), 0);
        QVERIFY(page);
        // Both forms use the same kind of field, so one pointer serves both rows and the checks
        // below are shared.
        LimitedTextEdit *description = nullptr;
        if (stockSheet) {
            page->openIOSheet(WarehouseIOType::income);
            auto *sheet = waitForLayer<WarehouseIOSheet>(QStringLiteral("warehouseIOSheet"));
            QVERIFY(sheet);
            description = sheet->descriptionField();
        } else {
            page->openEditPage();
            auto *edit = ui->top<CommodityEditPage>();
            QVERIFY(edit);
            description = edit->descriptionField();
        }
        QVERIFY(description && description->isVisible());
        const int line = description->fontMetrics().lineSpacing();
        // The upper limit leaves 16 pixels for the frame and margins but not for much more than a
        // third line. At a line spacing of 20 the height must be from 40 to 75. The actual height
        // is printed on failure.
        QVERIFY2(description->height() >= 2 * line && description->height() < 3 * line + 16,
                 qPrintable(QString::number(description->height())));
        description->setFocus();
        typeText(description, QStringLiteral("یک"));
        // Return has to add a line break to the text here instead of sending the form.
        QTest::keyClick(description, Qt::Key_Return);
        typeText(description, QStringLiteral("دو"));
        QCOMPARE(description->text(), QStringLiteral("یک\nدو"));
        description->setText(QString());
        // The text goes in as one insertion, like a paste, 20 characters over the limit. The field
        // is emptied first so the result depends on this insertion alone.
        description->insertPlainText(QString(description->limit() + 20, QLatin1Char('x')));
        QCOMPARE(description->text().size(), description->limit());
    }

    void editPage_data() {
        QTest::addColumn<bool>("pickImage");
        QTest::newRow("untouched") << false;
        QTest::newRow("new image") << true;
    }
    void editPage() {
        QFETCH(bool, pickImage);
        // A name longer than the typing limit is kept whole.
        const QString longName(36, QChar(0x0628));
        // The name goes straight into the server, past the typing limit of the form, so the edit
        // page has to show a name that could not be typed there.
        storeCommodity(server(), account->id, {longName, 3, 100, 1500, QStringLiteral("عدد")});
        auto *home = ui->openHome();
        auto *page = openCommodity(warehouseTab(home), 0);
        page->openEditPage();
        auto *edit = ui->top<CommodityEditPage>();
        QVERIFY(edit);
        QCOMPARE(edit->nameField()->text(), longName);
        QCOMPARE(edit->sellPriceField()->text(), QStringLiteral("۱,۵۰۰"));
        if (pickImage) {
            // The picture is written beside the documents folder, not in it, so it is not among
            // the files the program keeps there.
            const QString file = env->documentsFolder() + QStringLiteral("/../pick.jpg");
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(Qt::blue);
            QVERIFY(image.save(file, "JPG"));
            // The field's signal is emitted directly in place of choosing a file in a dialog.
            Q_EMIT edit->imageField()->imagePicked(file);
        }
        StateRecorder<LedgerController> ledger(home->ledger());
        edit->submit();
        // Both rows end on the commodity page: an untouched form closes just as a saved one does.
        QTRY_COMPARE(ui->navigator()->top(), static_cast<Page *>(page));
        const auto requests = server().requestsTo(QStringLiteral("PATCH"), QStringLiteral("commodity"));
        if (!pickImage) {
            // Nothing was changed, so no request goes out and no message claims a save.
            QVERIFY(requests.isEmpty());
            QVERIFY(ui->bannerText().isEmpty());
            return;
        }
        // The picture must go as the only file part of the form, under the name "image".
        QCOMPARE(sentForm(requests.first()).fileParts, QStringList{QStringLiteral("image")});
        // The ledger's state is awaited before the user's record is read, because the new image id
        // gets there with it.
        QTRY_COMPARE(ledger.countOf<LedgerCommodityEditedState>(), 1);
        QVERIFY(home->user()->wareHouse->commodities.front()->imageId.has_value());
        // The page follows the warehouse's new record of the commodity.
        QCOMPARE(page->commodity(), home->user()->wareHouse->commodities.front());
    }
};

QTEST_MAIN(WarehousePagesTest)
#include "tst_warehousepages.moc"
