// A shopkeeper's day over the real pages against the stand-in server:
// parties, money in and out (one with a bank), a party edit, a sale and a
// purchase by invoice, stock moved by hand, a bank deposit, a refresh while
// a party page is open, searches kept active on the tabs, and deletions.
// After every step each open view must show what a fresh load from the
// server shows.

#include "ui/MoneyField.h"
#include "ui/LimitedTextEdit.h"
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
#include "support/StateRecorder.h"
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

// The current book, as a fresh load from the server gives it: the user
// record, then the book's parties and transactions (what a refresh does).
struct FreshLoad {
    std::shared_ptr<User> user;
    std::shared_ptr<Book> book;
};

FreshLoad freshLoad() {
    FreshLoad fresh;
    fresh.user = ShellWindow::loadUser();
    if (!fresh.user || !fresh.user->activeBook)
        return fresh;
    fresh.book = fresh.user->activeBook;
    auto parties = awaitTask(serviceRegistry().get<AccountPartyRepository>()->getBookParties(fresh.book->id));
    if (parties.isSuccess())
        fresh.book->accountPartyList = parties.value();
    auto transactions =
        awaitTask(serviceRegistry().get<TransactionRepository>()->getBookTransactions(fresh.book->id));
    if (transactions.isSuccess())
        fresh.book->bookTransactions = transactions.value();
    return fresh;
}

QStringList sortedIds(QStringList ids) {
    ids.sort();
    return ids;
}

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

    const QString partyName = QStringLiteral("سارا رضایی");
    const QString otherName = QStringLiteral("کیان");
    const QString commodityName = QStringLiteral("قند");

    template <typename P>
    P *waitForTop() {
        if (!QTest::qWaitFor([&] { return ui->top<P>() != nullptr; }, 5000))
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

    // Every open view equals the fresh load; `step` names the step in a
    // failure.
#define COMPARE_VIEWS(step)                 \
    do {                                    \
        compareViews(step);                 \
        if (QTest::currentTestFailed()) {   \
            qWarning("after the step: %s", step); \
            return;                         \
        }                                   \
    } while (false)

    // The first way an open view differs from the fresh load, or nothing.
#define PRESENT(what)                                                  \
    do {                                                               \
        if (!(what))                                                   \
            return QStringLiteral("not so: " #what);                   \
    } while (false)
    template <typename A, typename B>
    static bool same(const A &a, const B &b) {
        if constexpr (std::is_floating_point_v<A> && std::is_floating_point_v<B>)
            return qFuzzyCompare(1 + a, 1 + b);  // as QCOMPARE compares numbers
        else
            return a == b;
    }
#define SAME(shown, loaded)                                            \
    do {                                                               \
        if (!same((shown), (loaded)))                                  \
            return QStringLiteral("differs: " #shown " and " #loaded); \
    } while (false)
    QString viewsDiffer() {
        const FreshLoad fresh = freshLoad();
        PRESENT(fresh.book);
        const Book &book = *fresh.book;
        auto *ledger = home->ledger().get();

        // The ledger's current book.
        const auto current = ledger->user()->activeBook;
        PRESENT(current);
        SAME(current->debtSum, book.debtSum);
        SAME(current->claimSum, book.claimSum);

        // The party list: rows, names and balances (its search is active).
        auto *parties = tab<AccountPartiesPage>(homenav::partiesPage);
        PRESENT(parties);
        const QString partyQuery = parties->searchField()->text();
        QStringList expectedParties;
        for (const auto &party : book.accountPartyList)
            if (party->name.contains(partyQuery))
                expectedParties << party->id;
        QStringList shownParties;
        for (int row = 0; row < rowsOf(parties->listModel()); ++row) {
            const auto shown = parties->listModel()->partyAt(row);
            shownParties << shown->id;
            const auto server = findById(book.accountPartyList, shown->id);
            PRESENT(server);
            SAME(shown->name, server->name);
            SAME(shown->debtSum, server->debtSum);
            SAME(shown->claimSum, server->claimSum);
        }
        SAME(sortedIds(shownParties), sortedIds(expectedParties));
        // The summary card in its total period.
        SAME(parties->summary().debtValue, book.debtSum);
        SAME(parties->summary().claimValue, book.claimSum);

        // An open party page: its card and its list.
        for (Page *page : ui->navigator()->pages()) {
            auto *partyPage = qobject_cast<AccountPartyPage *>(page);
            if (!partyPage || !partyPage->isShown())
                continue;
            const auto server = findById(book.accountPartyList, partyPage->party()->id);
            PRESENT(server);
            SAME(partyPage->balanceAmount()->text(), amountText(server->netAmount) + QStringLiteral(" ریال"));
            QStringList expected;
            for (const auto &transaction : book.bookTransactions)
                if (transaction->accountParty == server->id)
                    expected << transaction->id;
            QStringList shown;
            for (int row = 0; row < rowsOf(partyPage->listModel()); ++row)
                shown << partyPage->listModel()->transactionAt(row)->id;
            SAME(sortedIds(shown), sortedIds(expected));
        }

        // The transactions tab, searched by the party's name.
        auto *transactions = tab<TransactionsPage>(homenav::transactionsPage);
        PRESENT(transactions);
        QStringList expectedRows;
        const QString transactionQuery = transactions->searchField()->text();
        for (const auto &transaction : book.bookTransactions) {
            const auto party = findById(book.accountPartyList, transaction->accountParty);
            if (party && party->name.contains(transactionQuery))
                expectedRows << transaction->id;
        }
        QStringList shownRows;
        for (int row = 0; row < rowsOf(transactions->listModel()); ++row) {
            const auto shown = transactions->listModel()->transactionAt(row);
            shownRows << shown->id;
            const auto server = book.bookTransactions.find(shown->id);
            PRESENT(server);
            SAME(shown->cost, server->cost);
        }
        SAME(sortedIds(shownRows), sortedIds(expectedRows));

        // The warehouse tab (searched) and an open commodity page.
        auto *warehouse = tab<WarehousePage>(homenav::warehousePage);
        PRESENT(warehouse);
        QStringList expectedCommodities;
        for (const auto &commodity : fresh.user->wareHouse->commodities)
            if (commodity->name.contains(warehouse->searchField()->text()))
                expectedCommodities << commodity->id;
        QStringList shownCommodities;
        for (int row = 0; row < rowsOf(warehouse->model()); ++row) {
            const auto shown = warehouse->model()->commodityAt(row);
            shownCommodities << shown->id;
            const auto server = findById(fresh.user->wareHouse->commodities, shown->id);
            PRESENT(server);
            SAME(shown->amount, server->amount);
        }
        SAME(sortedIds(shownCommodities), sortedIds(expectedCommodities));
        for (Page *page : ui->navigator()->pages()) {
            auto *commodityPage = qobject_cast<CommodityPage *>(page);
            if (!commodityPage || !commodityPage->isShown())
                continue;
            const auto server = findById(fresh.user->wareHouse->commodities, commodityPage->commodity()->id);
            PRESENT(server);
            PRESENT(commodityPage->stockLabel()->text().contains(toPersianDigits(QString::number(server->amount))));
        }

        // The bank list and its total.
        auto *banks = tab<BankListPage>(homenav::banksPage);
        PRESENT(banks);
        SAME(rowsOf(banks->model()), int(fresh.user->bankList.size()));
        for (int row = 0; row < rowsOf(banks->model()); ++row) {
            const auto shown = banks->model()->bankAt(row);
            const auto server = findById(fresh.user->bankList, shown->id);
            PRESENT(server);
            SAME(shown->balance, server->balance);
        }
        SAME(ledger->user()->bankBalanceSum, fresh.user->bankBalanceSum);
        SAME(banks->totalCard()->amountText(), amountText(std::abs(fresh.user->bankBalanceSum)));
        return {};
    }
#undef PRESENT
#undef SAME

    // Every open view comes to equal the fresh load (views follow the
    // ledger on later turns of the event loop).
    void compareViews(const char *step) {
        QString difference;
        QTRY_VERIFY2_WITH_TIMEOUT((difference = viewsDiffer()).isEmpty(),
                                  qPrintable(QString::fromUtf8(step) + QStringLiteral(": ") + difference), 10000);
    }

    AccountPartyPage *openPartyPage(const QString &name) {
        home->openDestination(Destination::home);
        auto *parties = tab<AccountPartiesPage>(homenav::partiesPage);
        for (int row = 0; row < rowsOf(parties->listModel()); ++row) {
            if (parties->listModel()->partyAt(row)->name == name) {
                Q_EMIT parties->listView()->clicked(parties->listModel()->index(row));
                return waitForTop<AccountPartyPage>();
            }
        }
        return nullptr;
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
        DevState &state = env->server().state();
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

    void aShopkeepersDay() {
        QVERIFY(home);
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
        QVERIFY(partyPage->balanceAmount()->text().startsWith(amountText(40'000)));

        // A commodity made on the warehouse tab.
        ui->navigator()->pop();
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

        // A refresh while the party page is open, then money recorded there.
        StateRecorder<LedgerController> states(home->ledger());
        home->ledger()->add<LedgerRefreshEvent>();
        QVERIFY(states.waitFor<LedgerRefreshedState>());
        COMPARE_VIEWS("refreshed with a party page open");
        QVERIFY(recordMoney(partyPage, 7'000, false));
        COMPARE_VIEWS("money paid after the refresh");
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
        COMPARE_VIEWS("bank deposit");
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
        COMPARE_VIEWS("commodity deleted");
    }
};

QTEST_MAIN(ShopkeeperDayTest)
#include "tst_shopkeeperday.moc"
