// A busy line over the real pages against the stand-in server: every answer
// waits a random time of 0-120 ms drawn from the row's seed, and no step
// waits for the answer of the one before (a form is left with the back
// action when its answer has not come; only a page or sheet the next step
// needs is waited for). Two refreshes overlap a receipt, an edit whose
// answer is held and the deletion of the same transaction, a bank deposit,
// the deletion on the bank page of a party's payment made through the bank,
// a stock movement, a book created, a book renamed, the profile's name
// changed, a switch of book and a new party. Once all answers are in, every
// open view and every figure of the ledger (book and party sums, banks,
// stock, the profile) must equal a fresh load from the server.
//
// NIVARO_SEEDS (e.g. "11-20") runs only some of the seeds.

#include "support/FreshViews.h"
#include "support/Seeds.h"
#include "support/ShellWindow.h"
#include "support/TestEnvironment.h"

#include "banks/BankListModel.h"
#include "banks/BankListPage.h"
#include "banks/BankPage.h"
#include "banks/BankTransactionCreatePage.h"
#include "banks/BankTransactionDetailSheet.h"
#include "banks/BankTransactionModel.h"
#include "core/records/FindById.h"
#include "core/storage/Preferences.h"
#include "home/BookSwitcherSheet.h"
#include "home/HomeNavigation.h"
#include "home/HomePage.h"
#include "home/data/LedgerController.h"
#include "ledger/AccountPartiesListModel.h"
#include "ledger/AccountPartiesPage.h"
#include "ledger/AccountPartyNewSheet.h"
#include "ledger/AccountPartyPage.h"
#include "ledger/BookCreatePage.h"
#include "ledger/BookEditPage.h"
#include "ledger/PartyTransactionsModel.h"
#include "ledger/TransactionAddPage.h"
#include "ledger/TransactionDetailSheet.h"
#include "ledger/TransactionEditPage.h"
#include "profile/ProfileEditDialog.h"
#include "profile/ProfilePage.h"
#include "ui/MoneyField.h"
#include "ui/OutlinedTextField.h"
#include "ui/PlatformAlertDialog.h"
#include "warehouse/CommodityListModel.h"
#include "warehouse/CommodityPage.h"
#include "warehouse/WarehouseIOSheet.h"
#include "warehouse/WarehousePage.h"

#include <QJsonObject>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

class BusyLineTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<ShellWindow> ui;
    DevUser *account = nullptr;
    HomePage *home = nullptr;
    QString shop;       // مغازه, current at start
    QString store;      // انبار دوم, renamed on the line
    QString sara;       // a party of مغازه
    QString receipt;    // her receipt of 25,000: edited, then deleted
    QString payment;    // her payment of 10,000 through the bank
    QString bankId;

    DevState &state() { return env->server().state(); }
    DevServer &server() { return env->server(); }

    template <typename P>
    P *waitForTop() {
        if (!QTest::qWaitFor([&] { return ui->top<P>() != nullptr; }, 20'000))
            return nullptr;
        return ui->top<P>();
    }

    template <typename L>
    L *waitForLayer() {
        if (!QTest::qWaitFor([&] { return !ui->openLayers<L>().isEmpty(); }, 20'000))
            return nullptr;
        return ui->openLayers<L>().constLast();
    }

    // A user's next input comes on a later turn of the event loop than a
    // press: what the press handed on (a controller's event) is taken up
    // first. No answer is waited for.
    static void nextTurn() { QCoreApplication::sendPostedEvents(); }

    // The user leaves a layer as the back action does; one that is busy
    // stays until its answer, and is waited for only when the next step
    // needs the window.
    void leave(ModalLayer *layer) {
        nextTurn();
        if (layer && !layer->isClosing())
            layer->dismiss();
    }
    bool noLayers() {
        return QTest::qWaitFor([&] { return ui->openLayers<ModalLayer>().isEmpty(); }, 20'000);
    }

    // The back arrow on `page` when it is still the top page (its answer
    // may have closed it already).
    void back(Page *page) {
        nextTurn();
        if (page && ui->navigator()->top() == page)
            ui->navigator()->pop();
    }

    // Back to the home shell, leaving every layer (a new empty book offers
    // its first party in a sheet) and every page above it.
    bool backHome() {
        nextTurn();
        // Layers that open meanwhile are left as well.
        if (!QTest::qWaitFor([&] {
                for (ModalLayer *layer : ui->openLayers<ModalLayer>())
                    if (!layer->isClosing())
                        layer->dismiss();
                return ui->openLayers<ModalLayer>().isEmpty();
            }, 20'000))
            return false;
        while (ui->navigator()->top() != home && ui->navigator()->depth() > 1)
            ui->navigator()->pop();
        return ui->navigator()->top() == home;
    }

    bool confirm() {
        auto *dialog = waitForLayer<PlatformAlertDialog>();
        return dialog && TestWindow::pressAction(dialog, QStringLiteral("بله"));
    }

    template <typename T>
    T *tab(int pageIndex) const {
        return qobject_cast<T *>(home->tabPage(pageIndex));
    }

    AccountPartyPage *openPartyPage(const QString &partyId) {
        home->openDestination(Destination::home);
        auto *parties = tab<AccountPartiesPage>(homenav::partiesPage);
        int row = -1;
        if (!parties || !QTest::qWaitFor([&] {
                parties->catchUp();
                AccountPartiesListModel *model = parties->listModel();
                for (int r = 0; r < model->rowCount(); ++r)
                    if (model->partyAt(r) && model->partyAt(r)->id == partyId)
                        return (row = r) >= 0;
                return false;
            }, 20'000))
            return nullptr;
        Q_EMIT parties->listView()->clicked(parties->listModel()->index(row));
        return waitForTop<AccountPartyPage>();
    }

    // The party page's row of the transaction, once it shows it.
    int waitForRow(AccountPartyPage *page, const QString &transactionId) {
        int found = -1;
        (void)QTest::qWaitFor([&] {
            for (int row = 0; row < page->listModel()->rowCount(); ++row)
                if (page->listModel()->transactionAt(row) && page->listModel()->transactionAt(row)->id == transactionId)
                    return (found = row) >= 0;
            return false;
        }, 20'000);
        return found;
    }

    TransactionDetailSheet *openDetails(AccountPartyPage *page, const QString &transactionId) {
        if (!noLayers())
            return nullptr;
        const int row = waitForRow(page, transactionId);
        if (row < 0)
            return nullptr;
        page->openTransaction(row);
        return waitForLayer<TransactionDetailSheet>();
    }

    // ---- The steps; none waits for its own answer ----

    // The side menu's update entry, over the page on top.
    bool refresh() {
        if (!noLayers())
            return false;
        home->openDestination(Destination::update);
        return true;
    }

    bool receive(AccountPartyPage *page, const QString &amount) {
        QTest::mouseClick(page->receivedButton(), Qt::LeftButton);
        auto *form = waitForTop<TransactionAddPage>();
        if (!form)
            return false;
        form->amountField()->setText(amount);
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        back(form);
        return true;
    }

    // The receipt edited with its answer held, then deleted; the edit's
    // answer is let go later on the line.
    bool editThenDelete(AccountPartyPage *page) {
        server().holdAnswers(QStringLiteral("PATCH"), QStringLiteral("book/transaction"));
        QPointer<TransactionDetailSheet> sheet = openDetails(page, receipt);
        if (!sheet)
            return false;
        QTest::mouseClick(sheet->editButton(), Qt::LeftButton);
        auto *edit = waitForTop<TransactionEditPage>();
        if (!edit)
            return false;
        edit->amountField()->setText(QStringLiteral("30000"));
        QTest::mouseClick(edit->saveButton(), Qt::LeftButton);
        back(edit);
        if (!waitForTop<AccountPartyPage>())
            return false;
        sheet = openDetails(page, receipt);
        if (!sheet)
            return false;
        QTest::mouseClick(sheet->deleteButton(), Qt::LeftButton);
        if (!confirm())
            return false;
        leave(sheet.data());
        return true;
    }

    BankPage *openBank() {
        if (!backHome())
            return nullptr;
        home->openDestination(Destination::banks);
        auto *list = tab<BankListPage>(homenav::banksPage);
        if (!list || !QTest::qWaitFor([&] {
                list->catchUp();
                return list->model()->rowCount() > 0;
            }, 20'000))
            return nullptr;
        list->openBank(list->model()->bankAt(0));
        return waitForTop<BankPage>();
    }

    bool deposit(BankPage *page, const QString &amount) {
        QTest::mouseClick(page->depositButton(), Qt::LeftButton);
        auto *form = waitForTop<BankTransactionCreatePage>();
        if (!form)
            return false;
        form->amountField()->setText(amount);
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        back(form);
        return true;
    }

    // The bank record of the party's payment, deleted from its detail sheet
    // on the bank page.
    bool deleteLinkedRecord(BankPage *page) {
        if (!waitForTop<BankPage>() || ui->top<BankPage>() != page)
            return false;
        std::shared_ptr<BankTransaction> linked;
        if (!QTest::qWaitFor([&] {
                for (int row = 0; row < page->model()->rowCount(); ++row) {
                    const auto record = page->model()->recordAt(row);
                    if (record && record->bookTransaction && record->bookTransaction->id == payment)
                        return bool(linked = record);
                }
                return false;
            }, 20'000))
            return false;
        page->openDetails(linked);
        QPointer<BankTransactionDetailSheet> sheet = waitForLayer<BankTransactionDetailSheet>();
        if (!sheet)
            return false;
        QTest::mouseClick(sheet->deleteButton(), Qt::LeftButton);
        if (!confirm())
            return false;
        leave(sheet.data());
        return true;
    }

    CommodityPage *openCommodity() {
        if (!backHome())
            return nullptr;
        home->openDestination(Destination::wareHouse);
        auto *warehouse = tab<WarehousePage>(homenav::warehousePage);
        if (!warehouse || !QTest::qWaitFor([&] {
                warehouse->catchUp();
                return warehouse->model()->rowCount() > 0;
            }, 20'000))
            return nullptr;
        warehouse->openCommodity(0);
        return waitForTop<CommodityPage>();
    }

    bool moveStock(CommodityPage *page) {
        if (!noLayers() || ui->top<CommodityPage>() != page)
            return false;
        page->openIOSheet(WarehouseIOType::income);
        auto *sheet = waitForLayer<WarehouseIOSheet>();
        if (!sheet)
            return false;
        sheet->quantityField()->setText(QStringLiteral("4"));
        sheet->priceField()->setText(QStringLiteral("1100"));
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        leave(sheet);
        return true;
    }

    bool createBook(const QString &name) {
        if (!backHome())
            return false;
        home->openDestination(Destination::newBook);
        auto *page = qobject_cast<BookCreatePage *>(home->currentTabPage());
        if (!page)
            return false;
        page->nameField()->setText(name);
        QTest::mouseClick(page->createButton(), Qt::LeftButton);
        return true;
    }

    bool renameBook(const QString &bookId, const QString &name) {
        if (!backHome())
            return false;
        BookSwitcherSheet *sheet = home->openBookSwitcher();
        const auto book = findById(home->ledger()->user()->bookList, bookId);
        if (!sheet || !book)
            return false;
        sheet->editBook(book);
        auto *edit = waitForTop<BookEditPage>();
        if (!edit)
            return false;
        edit->nameField()->setText(name);
        QTest::mouseClick(edit->saveButton(), Qt::LeftButton);
        back(edit);
        return true;
    }

    bool renameProfile(const QString &name) {
        if (!backHome())
            return false;
        home->openDestination(Destination::profile);
        auto *page = qobject_cast<ProfilePage *>(home->currentTabPage());
        ProfileEditDialog *sheet = page ? page->openEditDialog() : nullptr;
        if (!sheet)
            return false;
        sheet->nameField()->setText(name);
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        leave(sheet);
        return true;
    }

    bool switchBook(const QString &bookId) {
        if (!backHome())
            return false;
        BookSwitcherSheet *sheet = home->openBookSwitcher();
        const auto book = findById(home->ledger()->user()->bookList, bookId);
        if (!sheet || !book)
            return false;
        sheet->selectBook(book);
        return true;
    }

    bool newParty(const QString &name) {
        if (!backHome())
            return false;
        home->openDestination(Destination::home);
        auto *parties = tab<AccountPartiesPage>(homenav::partiesPage);
        AccountPartyNewSheet *sheet = parties ? parties->openNewPartySheet() : nullptr;
        if (!sheet)
            return false;
        sheet->nameField()->setText(name);
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        return true;
    }

    // What each step left on the server, so that a step that sent nothing
    // cannot pass for one whose answer agrees.
    QStringList stepsMissing() {
        const auto has = [](const DevState::Records &table, const QString &key, const QJsonValue &value) {
            return std::any_of(table.begin(), table.end(), [&](const QJsonObject &record) {
                const QJsonValue held = record.value(key);
                return value.isDouble() ? held.isDouble() && held.toInteger() == value.toInteger() : held == value;
            });
        };
        const auto hasId = [&](const DevState::Records &table, const QString &id) {
            return has(table, QStringLiteral("id"), id);
        };
        QStringList missing;
        if (!has(state().transactions, QStringLiteral("cost"), qint64(7000)))
            missing << QStringLiteral("the receipt");
        if (hasId(state().transactions, receipt))
            missing << QStringLiteral("the deletion of the edited receipt");
        if (!has(state().bankTransactions, QStringLiteral("cost"), qint64(50000)))
            missing << QStringLiteral("the deposit");
        if (hasId(state().transactions, payment))
            missing << QStringLiteral("the deletion of the payment's bank record");
        if (state().stockMovements.isEmpty())
            missing << QStringLiteral("the stock movement");
        if (!has(state().books, QStringLiteral("name"), QStringLiteral("دفتر سوم")))
            missing << QStringLiteral("the new book");
        if (!has(state().books, QStringLiteral("name"), QStringLiteral("انبار")))
            missing << QStringLiteral("the book's new name");
        if (!has(state().parties, QStringLiteral("name"), QStringLiteral("کیان")))
            missing << QStringLiteral("the new party");
        if (state().userById(account->id)->name != QStringLiteral("فروشنده نو"))
            missing << QStringLiteral("the profile's new name");
        return missing;
    }

    // The ledger's profile and the profile tab against the server's record.
    QString profileDifference(const QString &expected) {
        const auto user = home->ledger()->user();
        if (!user)
            return QStringLiteral("the ledger holds no user record");
        if (user->name != expected)
            return QStringLiteral("the ledger's profile name: «%1», the server's «%2»").arg(user->name, expected);
        auto *page = qobject_cast<ProfilePage *>(home->tabPage(homenav::profilePage));
        // A tab out of view redraws when shown: it is read as it then shows.
        if (page)
            page->catchUp();
        if (page && page->nameValue()->text() != expected)
            return QStringLiteral("the profile tab's name: «%1», the server's «%2»").arg(page->nameValue()->text(), expected);
        return {};
    }

private Q_SLOTS:
    void init() {
        env = std::make_unique<TestEnvironment>();
        account = &env->signIn(QStringLiteral("فروشنده"), QStringLiteral("09120000000"));
        shop = env->addBook(account->id, QStringLiteral("مغازه"));
        store = env->addBook(account->id, QStringLiteral("انبار دوم"));
        bankId = state().newId();
        state().banks.append(QJsonObject{{"id", bankId}, {"user", account->id},
                                         {"name", QStringLiteral("ملت")}, {"balance", QJsonValue(qint64(100'000))}});
        sara = state().newId();
        state().parties.append(QJsonObject{{"id", sara}, {"user", account->id}, {"book", shop},
                                           {"name", QStringLiteral("سارا")}, {"updatedAt", "2024-03-02T08:00:00.000Z"}});
        state().parties.append(QJsonObject{{"id", state().newId()}, {"user", account->id}, {"book", store},
                                           {"name", QStringLiteral("آرش")}, {"updatedAt", "2024-03-01T08:00:00.000Z"}});
        receipt = state().newId();
        state().transactions.append(QJsonObject{{"id", receipt}, {"user", account->id}, {"book", shop},
                                                {"accountParty", sara}, {"cost", QJsonValue(qint64(25'000))},
                                                {"ioType", "in"}, {"type", QStringLiteral("نقد")},
                                                {"date", "2024-03-01T10:00:00.000Z"}});
        payment = state().newId();
        QJsonObject paid{{"id", payment}, {"user", account->id}, {"book", shop},
                         {"accountParty", sara}, {"cost", QJsonValue(qint64(10'000))},
                         {"ioType", "out"}, {"type", QStringLiteral("کارت به کارت")},
                         {"date", "2024-03-02T10:00:00.000Z"}, {"bank", bankId}};
        state().linkBankTransaction(paid);
        state().transactions.append(paid);
        state().commodities.append(QJsonObject{{"id", state().newId()}, {"user", account->id},
                                               {"name", QStringLiteral("قند")}, {"unit", QStringLiteral("کیسه")},
                                               {"description", QString()}, {"amount", 5},
                                               {"buyPrice", 1000}, {"sellPrice", 1500}});
        saveActiveBookId(shop);
        saveDashboardTutorialFlag(true);
        saveMainTutorialFlag(true);
        ui = std::make_unique<ShellWindow>();
        home = ui->openHome();
    }
    void cleanup() {
        if (env) {
            server().clearAnswerDelays();
            server().releaseHeld();
        }
        ui.reset();
        env.reset();
        home = nullptr;
    }

    void busyLine_data() {
        QTest::addColumn<quint32>("seed");
        for (const quint32 seed : chosenSeeds(1, 50))
            QTest::addRow("seed %u", seed) << seed;
    }
    void busyLine() {
        QFETCH(quint32, seed);
        QVERIFY(home);
        QVERIFY(waitForAllAnswers(server()));
        server().setRandomAnswerDelay(seed, 0, 120);

        // The first refresh over the party page.
        AccountPartyPage *party = openPartyPage(sara);
        QVERIFY(party);
        QVERIFY(refresh());
        QVERIFY(receive(party, QStringLiteral("7000")));
        QVERIFY(editThenDelete(party));

        BankPage *bank = openBank();
        QVERIFY(bank);
        QVERIFY(deposit(bank, QStringLiteral("50000")));
        // The edit's answer goes now, after its transaction's deletion was sent.
        server().releaseHeld();
        QVERIFY(deleteLinkedRecord(bank));

        // The second over the commodity page.
        CommodityPage *commodity = openCommodity();
        QVERIFY(commodity);
        QVERIFY(refresh());
        QVERIFY(moveStock(commodity));
        QVERIFY(createBook(QStringLiteral("دفتر سوم")));
        QVERIFY(renameBook(store, QStringLiteral("انبار")));
        QVERIFY(renameProfile(QStringLiteral("فروشنده نو")));
        QVERIFY(switchBook(shop));
        QVERIFY(newParty(QStringLiteral("کیان")));

        // Once all answers are in.
        QVERIFY2(waitForAllAnswers(server()), "answers were still outstanding");
        const QString difference = firstViewDifference(*ui, *home);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        const DevUser *stored = state().userById(account->id);
        QVERIFY(stored);
        const QString profile = profileDifference(stored->name);
        QVERIFY2(profile.isEmpty(), qPrintable(profile));
        const QStringList missing = stepsMissing();
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not on the server: ") + missing.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(BusyLineTest)
#include "tst_busyline.moc"
