// A shopkeeper's day over the real pages against the stand-in server:
// parties, money in and out (one with a bank), a party edit, a switch to
// another book and straight back, a sale and a purchase by invoice, a
// refresh with money recorded while it runs, stock moved by hand, a bank
// deposit, searches kept active on the tabs, and deletions. Every answer
// waits a random time drawn from the row's seed, so answers overtake each
// other as on a busy line; a book is chosen and the first one again, and
// money is paid while a refresh runs, without waiting for answers between.
// Once all answers of a step are in, each open view must show what a fresh
// load from the server shows, rows in order: after every step in the first
// row, at four checkpoints (the book switch, the refresh, the deposit, the
// end) in the others. NIVARO_SEEDS (e.g. "5-8") runs only some of the
// seeds.

#include "ui/MoneyField.h"
#include "ui/LimitedTextEdit.h"
#include "support/FreshViews.h"
#include "support/Seeds.h"
#include "support/ShellWindow.h"
#include "support/TestEnvironment.h"

#include "banks/BankListPage.h"
#include "banks/BankListModel.h"
#include "banks/BankPage.h"
#include "banks/BankTransactionCreatePage.h"
#include "banks/LiquidityCard.h"
#include "core/format/NumberFormat.h"
#include "core/format/PersianDigits.h"
#include "core/records/FindById.h"
#include "core/storage/Preferences.h"
#include "home/BookSwitcherSheet.h"
#include "home/HomeNavigation.h"
#include "home/HomePage.h"
#include "home/data/AccountPartyRepository.h"
#include "home/data/LedgerController.h"
#include "home/data/TransactionRepository.h"
#include "ledger/AccountPartiesListModel.h"
#include "ledger/AccountPartiesPage.h"
#include "ledger/AccountPartyEditSheet.h"
#include "ledger/AccountPartyNewSheet.h"
#include "ledger/AccountPartyPage.h"
#include "ledger/BookTransactionsModel.h"
#include "ledger/PartyTransactionsModel.h"
#include "ledger/TransactionAddPage.h"
#include "ledger/TransactionDetailSheet.h"
#include "ledger/TransactionsPage.h"
#include "ui/OutlinedTextField.h"
#include "ui/PlatformAlertDialog.h"
#include "ui/SearchField.h"
#include "ui/ToggleSwitch.h"
#include "warehouse/CommodityCreatePage.h"
#include "warehouse/CommodityListModel.h"
#include "warehouse/CommodityPage.h"
#include "warehouse/InvoiceCreatePage.h"
#include "warehouse/InvoiceItemDialog.h"
#include "warehouse/WarehouseIOSheet.h"
#include "warehouse/WarehousePage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QToolButton>

namespace {

template <typename Model>
int rowsOf(Model *model) {
    return model ? model->rowCount() : 0;
}

QString amountText(qint64 amount) {
    return toPersianDigits(groupThousands(QString::number(amount)));
}

}  // namespace

class ShopkeeperDayTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<ShellWindow> ui;
    DevUser *account = nullptr;
    HomePage *home = nullptr;
    QString bookId;
    QString otherBookId;
    bool everyStep = true;

    const QString partyName = QStringLiteral("سارا رضایی");
    const QString otherName = QStringLiteral("کیان");
    const QString commodityName = QStringLiteral("قند");

    template <typename P>
    P *waitForTop() {
        if (!QTest::qWaitFor([&] { return ui->top<P>() != nullptr; }, 10'000))
            return nullptr;
        return ui->top<P>();
    }

    bool confirm() {
        if (!QTest::qWaitFor([&] { return !ui->openLayers<PlatformAlertDialog>().isEmpty(); }))
            return false;
        return TestWindow::pressAction(ui->openLayers<PlatformAlertDialog>().value(0), QStringLiteral("بله"));
    }

    template <typename T>
    T *tab(int pageIndex) const {
        // A tab out of view redraws when shown: it is read as it then shows.
        HomeTabPage *page = home->tabPage(pageIndex);
        if (page)
            page->catchUp();
        return qobject_cast<T *>(page);
    }

    // Once all answers are in, every open view equals a fresh load; `step`
    // names the step in a failure.
#define CHECKPOINT(step)                                                                      \
    do {                                                                                      \
        QVERIFY2(waitForAllAnswers(env->server()), "answers were still outstanding: " step); \
        const QString difference = firstViewDifference(*ui, *home);                           \
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("after the step \"" step "\": ") + difference)); \
    } while (false)
    // The same after a step, in the rows that compare after every step; the
    // others only wait for the step's answers and compare at the
    // checkpoints, to keep the run short.
#define COMPARE_VIEWS(step)                                                                       \
    do {                                                                                          \
        if (everyStep)                                                                            \
            CHECKPOINT(step);                                                                     \
        else                                                                                      \
            QVERIFY2(waitForAllAnswers(env->server()), "answers were still outstanding: " step); \
    } while (false)

    // Chooses the book in the book switcher.
    bool selectBook(const QString &id) {
        if (!QTest::qWaitFor([&] { return ui->openLayers<BookSwitcherSheet>().isEmpty(); }, 5000))
            return false;
        BookSwitcherSheet *sheet = home->openBookSwitcher();
        const auto book = findById(home->ledger()->user()->bookList, id);
        if (!sheet || !book)
            return false;
        sheet->selectBook(book);
        return true;
    }

    AccountPartyPage *openPartyPage(const QString &name) {
        home->openDestination(Destination::home);
        auto *parties = tab<AccountPartiesPage>(homenav::partiesPage);
        int found = -1;
        (void)QTest::qWaitFor([&] {
            for (int row = 0; row < rowsOf(parties->listModel()); ++row)
                if (parties->listModel()->partyAt(row)->name == name)
                    return (found = row) >= 0;
            return false;
        }, 5000);
        if (found < 0)
            return nullptr;
        Q_EMIT parties->listView()->clicked(parties->listModel()->index(found));
        return waitForTop<AccountPartyPage>();
    }

    // Money in (`in`) or out for the open party page; with the user's only
    // bank when `withBank`.
    bool recordMoney(AccountPartyPage *partyPage, qint64 amount, bool in, bool withBank = false) {
        QTest::mouseClick(in ? partyPage->receivedButton() : partyPage->paidButton(), Qt::LeftButton);
        auto *form = waitForTop<TransactionAddPage>();
        if (!form)
            return false;
        form->amountField()->setText(QString::number(amount));
        if (withBank) {
            QTest::mouseClick(form->bankSwitch(), Qt::LeftButton);
            if (!QTest::qWaitFor([&] { return form->bankChoice()->isVisible(); }))
                return false;
        }
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        return QTest::qWaitFor([&] { return ui->top<AccountPartyPage>() == partyPage; }, 5000);
    }

    bool writeInvoice(AccountPartyPage *partyPage, bool sale, double quantity, qint64 price) {
        QTest::mouseClick(sale ? partyPage->soldButton() : partyPage->boughtButton(), Qt::LeftButton);
        auto *invoice = waitForTop<InvoiceCreatePage>();
        if (!invoice)
            return false;
        const auto commodity = findById(home->ledger()->user()->wareHouse->commodities, commodityIdOf(commodityName));
        if (!commodity)
            return false;
        invoice->openItemSheet(commodity);
        if (!QTest::qWaitFor([&] { return !ui->openLayers<InvoiceItemDialog>().isEmpty(); }))
            return false;
        auto *item = ui->openLayers<InvoiceItemDialog>().first();
        item->quantityField()->setText(QString::number(quantity));
        item->priceField()->setText(QString::number(price));
        QTest::mouseClick(item->addButton(), Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return ui->openLayers<InvoiceItemDialog>().isEmpty(); }))
            return false;
        QTest::mouseClick(invoice->saveButton(), Qt::LeftButton);
        // The saved dialog offers the PDF; "بازگشت" returns to the party.
        PlatformAlertDialog *saved = nullptr;
        if (!QTest::qWaitFor([&] {
                return (saved = ui->openLayer<PlatformAlertDialog>(QStringLiteral("invoiceSavedDialog"))) != nullptr;
            }, 5000))
            return false;
        TestWindow::pressAction(saved, QStringLiteral("بازگشت"));
        return QTest::qWaitFor([&] { return ui->top<AccountPartyPage>() == partyPage; }, 5000);
    }

    QString commodityIdOf(const QString &name) const {
        for (const auto &commodity : home->ledger()->user()->wareHouse->commodities)
            if (commodity->name == name)
                return commodity->id;
        return {};
    }

private Q_SLOTS:
    void init() {
        env = std::make_unique<TestEnvironment>();
        account = &env->signIn(QStringLiteral("فروشنده"), QStringLiteral("09120000000"));
        bookId = env->addBook(account->id, QStringLiteral("مغازه"));
        otherBookId = env->addBook(account->id, QStringLiteral("انبار دوم"));
        DevState &state = env->server().state();
        state.parties.append(QJsonObject{{"id", state.newId()}, {"user", account->id}, {"book", otherBookId},
                                         {"name", QStringLiteral("آرش")}, {"updatedAt", DevState::now()}});
        saveActiveBookId(bookId);
        // The party list's first-run guide would stand in for a load.
        saveMainTutorialFlag(true);
        state.banks.append(QJsonObject{{"id", state.newId()}, {"user", account->id},
                                       {"name", QStringLiteral("ملت")}, {"balance", QJsonValue(qint64(0))}});
        ui = std::make_unique<ShellWindow>();
        home = ui->openHome();
        saveDashboardTutorialFlag(true);
    }
    void cleanup() {
        ui.reset();
        env.reset();
        home = nullptr;
    }

    void aShopkeepersDay_data() {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("everyStep");
        for (const quint32 seed : chosenSeeds(1, 20))
            QTest::addRow("seed %u", seed) << seed << (seed == 1);
    }
    void aShopkeepersDay() {
        QFETCH(quint32, seed);
        QFETCH(bool, everyStep);
        this->everyStep = everyStep;
        QVERIFY(home);
        // Answers wait 0-30 ms each, as the seed draws.
        env->server().setRandomAnswerDelay(seed, 0, 30);
        // Searches stay active on the tabs all day.
        tab<AccountPartiesPage>(homenav::partiesPage)->searchField()->setText(QStringLiteral("ا"));
        tab<TransactionsPage>(homenav::transactionsPage)->searchField()->setText(partyName);
        tab<WarehousePage>(homenav::warehousePage)->searchField()->setText(commodityName);

        // Two parties.
        for (const QString &name : {partyName, otherName}) {
            home->openDestination(Destination::home);
            auto *parties = tab<AccountPartiesPage>(homenav::partiesPage);
            AccountPartyNewSheet *sheet = parties->openNewPartySheet();
            QVERIFY(sheet);
            sheet->nameField()->setText(name);
            QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
            QVERIFY(waitForTop<AccountPartyPage>());
            ui->navigator()->pop();
            QTRY_VERIFY(!ui->top<AccountPartyPage>());
        }
        COMPARE_VIEWS("parties created");

        // Money received, money paid through the bank.
        AccountPartyPage *partyPage = openPartyPage(partyName);
        QVERIFY(partyPage);
        QVERIFY(recordMoney(partyPage, 25'000, true));
        COMPARE_VIEWS("money received");
        QVERIFY(recordMoney(partyPage, 10'000, false, true));
        COMPARE_VIEWS("money paid with a bank");

        // The party edited on its page, then money received again.
        QTest::mouseClick(partyPage->findChild<QToolButton *>(QStringLiteral("editParty")), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !ui->openLayers<AccountPartyEditSheet>().isEmpty(); }));
        auto *edit = ui->openLayers<AccountPartyEditSheet>().first();
        edit->nameField()->setText(partyName + QStringLiteral(" جان"));
        QTest::mouseClick(edit->editButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return ui->openLayers<AccountPartyEditSheet>().isEmpty(); }, 5000));
        edit = nullptr;
        COMPARE_VIEWS("party edited");
        QVERIFY(recordMoney(partyPage, 25'000, true));
        COMPARE_VIEWS("money received after the edit");
        QVERIFY(waitForAllAnswers(env->server()));
        QVERIFY2(partyPage->balanceAmount()->text().startsWith(amountText(40'000)),
                 qPrintable(partyPage->balanceAmount()->text()));

        // The other book chosen and straight back, its lists still loading.
        ui->navigator()->pop();
        QVERIFY(selectBook(otherBookId));
        QTRY_COMPARE(home->ledger()->user()->activeBook->id, otherBookId);
        QVERIFY(selectBook(bookId));
        QTRY_COMPARE(home->ledger()->user()->activeBook->id, bookId);
        CHECKPOINT("switched to the other book and back");

        // A commodity made on the warehouse tab.
        home->openDestination(Destination::wareHouse);
        tab<WarehousePage>(homenav::warehousePage)->openCreatePage();
        auto *create = waitForTop<CommodityCreatePage>();
        QVERIFY(create);
        create->nameField()->setText(commodityName);
        create->unitField()->setText(QStringLiteral("کیسه"));
        create->quantityField()->setText(QStringLiteral("5"));
        create->buyPriceField()->setText(QStringLiteral("1000"));
        create->sellPriceField()->setText(QStringLiteral("1500"));
        QTest::mouseClick(create->submitButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !ui->top<CommodityCreatePage>(); }, 5000));
        COMPARE_VIEWS("commodity created");

        // A sale and a purchase by invoice.
        partyPage = openPartyPage(partyName + QStringLiteral(" جان"));
        QVERIFY(partyPage);
        QVERIFY(writeInvoice(partyPage, true, 2, 1500));
        COMPARE_VIEWS("sold by invoice");
        QVERIFY(writeInvoice(partyPage, false, 1, 1200));
        COMPARE_VIEWS("bought by invoice");

        // A refresh from the drawer while the party page is open, and money
        // paid there while it runs.
        home->openDestination(Destination::update);
        QVERIFY(recordMoney(partyPage, 7'000, false));
        CHECKPOINT("money paid while a refresh ran");
        ui->navigator()->pop();

        // Stock moved by hand on the commodity page.
        home->openDestination(Destination::wareHouse);
        tab<WarehousePage>(homenav::warehousePage)->openCommodity(0);
        auto *commodityPage = waitForTop<CommodityPage>();
        QVERIFY(commodityPage);
        commodityPage->openIOSheet(WarehouseIOType::income);
        QVERIFY(QTest::qWaitFor([&] { return !ui->openLayers<WarehouseIOSheet>().isEmpty(); }));
        auto *io = ui->openLayers<WarehouseIOSheet>().first();
        io->quantityField()->setText(QStringLiteral("4"));
        io->priceField()->setText(QStringLiteral("1100"));
        QTest::mouseClick(io->submitButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return ui->openLayers<WarehouseIOSheet>().isEmpty(); }, 5000));
        COMPARE_VIEWS("stock moved in");

        // A deposit on the bank page.
        ui->navigator()->pop();
        home->openDestination(Destination::banks);
        auto *bankList = tab<BankListPage>(homenav::banksPage);
        bankList->openBank(bankList->model()->bankAt(0));
        auto *bankPage = waitForTop<BankPage>();
        QVERIFY(bankPage);
        QTest::mouseClick(bankPage->depositButton(), Qt::LeftButton);
        auto *deposit = waitForTop<BankTransactionCreatePage>();
        QVERIFY(deposit);
        deposit->amountField()->setText(QStringLiteral("50000"));
        QTest::mouseClick(deposit->submitButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return ui->top<BankPage>() == bankPage; }, 5000));
        CHECKPOINT("bank deposit");
        ui->navigator()->pop();

        // A transaction deleted from its detail sheet, then the party, then
        // the commodity.
        partyPage = openPartyPage(partyName + QStringLiteral(" جان"));
        QVERIFY(partyPage);
        QTRY_VERIFY(rowsOf(partyPage->listModel()) > 0);
        partyPage->openTransaction(0);
        QVERIFY(QTest::qWaitFor([&] { return !ui->openLayers<TransactionDetailSheet>().isEmpty(); }));
        QTest::mouseClick(ui->openLayers<TransactionDetailSheet>().first()->deleteButton(), Qt::LeftButton);
        QVERIFY(confirm());
        QVERIFY(QTest::qWaitFor([&] { return ui->openLayers<TransactionDetailSheet>().isEmpty(); }, 5000));
        COMPARE_VIEWS("transaction deleted");
        partyPage->askDelete();
        QVERIFY(confirm());
        QVERIFY(QTest::qWaitFor([&] { return !ui->top<AccountPartyPage>(); }, 5000));
        COMPARE_VIEWS("party deleted");

        home->openDestination(Destination::wareHouse);
        tab<WarehousePage>(homenav::warehousePage)->openCommodity(0);
        commodityPage = waitForTop<CommodityPage>();
        QVERIFY(commodityPage);
        commodityPage->confirmDelete();
        QVERIFY(confirm());
        QVERIFY(QTest::qWaitFor([&] { return !ui->top<CommodityPage>(); }, 5000));
        CHECKPOINT("commodity deleted");
    }
};

QTEST_MAIN(ShopkeeperDayTest)
#include "tst_shopkeeperday.moc"
