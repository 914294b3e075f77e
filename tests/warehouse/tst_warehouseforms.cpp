// Every warehouse form that sends, pressed twice before the event loop
// turns (Enter, then a click) and once more after another request of the
// same kind on the same controller has answered: exactly one request of the
// form reaches the stand-in server, the stock moves once, and the ledger
// takes it once.

#include "ui/LimitedTextEdit.h"
#include "warehouse/CommodityListModel.h"
#include "support/FreshViews.h"
#include "support/ShellWindow.h"

#include "core/records/User.h"
#include "core/records/WareHouse.h"
#include "home/data/LedgerController.h"
#include "home/data/LedgerLookup.h"
#include "home/data/TransactionController.h"
#include "support/StateRecorder.h"
#include "support/TestEnvironment.h"
#include "ui/MoneyField.h"
#include "ui/OutlinedTextField.h"
#include "warehouse/CommodityCreatePage.h"
#include "warehouse/CommodityEditPage.h"
#include "warehouse/CommodityListModel.h"
#include "warehouse/CommodityPage.h"
#include "warehouse/InvoiceCreatePage.h"
#include "warehouse/InvoiceEditPage.h"
#include "warehouse/InvoiceItemDialog.h"
#include "warehouse/WarehouseIOSheet.h"
#include "warehouse/WarehousePage.h"
#include "WarehouseFixture.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// One value per data row. The set-up runs in three groups: stockIn, stockOut and commodityEdit
// start from a commodity's page, commodityCreate from the warehouse tab, and the two invoice forms
// from a page the test builds and pushes itself.
enum class Form { stockIn, stockOut, commodityCreate, commodityEdit, invoiceCreate, invoiceEdit };

// Enter in `edit`, then a click on `button`, with no turn of the loop
// between them.
void pressTwice(QWidget *edit, QPushButton *button) {
    edit->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(edit, Qt::Key_Return);
    button->click();
}

}  // namespace

// Lets Form travel in a QVariant, which addColumn<Form> and QFETCH rely on. The macro specialises
// a Qt template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Form)

class WarehouseFormsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<ShellWindow> ui;
    // Not owned: the address of what signIn() returned, taken anew by each init() and not to be
    // used once cleanup() has dropped env.
    DevUser *account = nullptr;
    QString bookId;
    QString partyId;

    DevServer &server() { return env->server(); }

    // Reads the server's own record, not the ledger's copy. A missing amount would read as 0, and
    // no row expects 0, so a lost commodity can't pass for a right stock.
    double serverStock(const QString &id) {
        return serverCommodity(server(), account->id, id).value(QStringLiteral("amount")).toDouble();
    }

    // Gives null when the current tab page is of another type, so the caller checks the result
    // before using it.
    WarehousePage *warehouseTab(HomePage *home) {
        home->openDestination(Destination::wareHouse);
        return qobject_cast<WarehousePage *>(home->currentTabPage());
    }

    // A stored sale invoice of the party with one line of the commodity.
    QString storeInvoice(const QString &commodityId, double amount, qint64 price) {
        // Writes straight into the server's state and leaves the commodity's amount alone. A
        // commodity stored with 2 still has 2 after an invoice for 1 of it is stored, so that 1
        // counts as already taken.
        DevState &state = server().state();
        const QJsonArray movements{QJsonObject{{"id", state.newId()}, {"commodity", commodityId},
                                               {"amount", amount}, {"price", QJsonValue(price)}, {"type", "out"},
                                               {"unit", QStringLiteral("عدد")}, {"date", DevState::now()}}};
        const QString id = state.newId();
        state.transactions.append(QJsonObject{{"id", id}, {"user", account->id}, {"book", bookId},
                                              {"accountParty", partyId}, {"cost", QJsonValue(qint64(amount * price))},
                                              {"ioType", "out"}, {"haveCommodity", true}, {"commodities", movements},
                                              {"date", DevState::now()}});
        return id;
    }

private Q_SLOTS:
    // Runs before each data row, so every row starts from a new server state. The account comes
    // first because the book and the party carry its id, and the window is built last, over data
    // already in place.
    void init() {
        env = std::make_unique<TestEnvironment>();
        account = &env->signIn();
        bookId = env->addBook(account->id, QStringLiteral("دفتر"));
        DevState &state = server().state();
        partyId = state.newId();
        state.parties.append(QJsonObject{{"id", partyId}, {"user", account->id}, {"book", bookId},
                                         {"name", QStringLiteral("سارا")}, {"phoneNumber", "09121111111"},
                                         {"updatedAt", DevState::now()}});
        ui = std::make_unique<ShellWindow>();
    }
    void cleanup() {
        // Cleanup also runs after a failed check, which may have left answers held. They must be
        // let go first, or the wait below would be for answers that can't come.
        server().releaseHeld();
        // Every answer in (the ledger's too) before the program goes.
        QVERIFY(waitForAllAnswers(server()));
        // The window goes before the environment, since the environment owns the server that the
        // window's controllers send to.
        ui.reset();
        env.reset();
    }

    void pressedTwiceSendsOnce_data() {
        // verb and path name the request whose answers are held and which is counted at the end.
        // They must match the form's own request, or the hold would catch nothing.
        QTest::addColumn<Form>("form");
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("path");
        QTest::addColumn<double>("stockAfter");  // of the commodity stored with 2
        // Stock in adds 3 to the stored 2, giving 5. Sent twice it would give 8, so the stock
        // alone would show a repeat.
        QTest::newRow("stock in") << Form::stockIn << "POST" << "warehouse/io" << 5.0;
        // 2 less 3 is -1: the stock is expected to go below zero, not to be refused or stopped at
        // 0.
        QTest::newRow("stock out") << Form::stockOut << "POST" << "warehouse/io" << -1.0;
        QTest::newRow("commodity create") << Form::commodityCreate << "POST" << "commodity" << 2.0;
        QTest::newRow("commodity edit") << Form::commodityEdit << "PATCH" << "commodity" << 2.0;
        QTest::newRow("invoice create") << Form::invoiceCreate << "POST" << "book/transaction" << -1.0;
        // The stored invoice already holds 1 and is changed to 2, so only the difference moves: 2
        // - (2 - 1) = 1.
        QTest::newRow("invoice edit") << Form::invoiceEdit << "PATCH" << "book/transaction" << 1.0;
    }
    void pressedTwiceSendsOnce() {
        QFETCH(Form, form);
        QFETCH(QString, verb);
        QFETCH(QString, path);
        QFETCH(double, stockAfter);

        const QString id = storeCommodity(server(), account->id, {QStringLiteral("پیچ"), 2, 100, 150});
        // Serves the competing request only, so whatever happens to it can't alter the stock being
        // checked. It also makes the commodity count 2 before the create form runs.
        const QString other = storeCommodity(server(), account->id, {QStringLiteral("مهره"), 1, 100, 150});
        // Stored before home is opened, because the edit branch looks the invoice up in the ledger
        // by this id.
        const QString invoiceId = form == Form::invoiceEdit ? storeInvoice(id, 1, 150) : QString();
        auto *home = ui->openHome();
        auto *tab = warehouseTab(home);
        QVERIFY(tab);
        const auto ledger = home->ledger();
        const auto warehouse = tab->controller();
        std::shared_ptr<TransactionController> transactions;

        QWidget *edit = nullptr;
        QPushButton *button = nullptr;
        // Filled in by the branch that fits the form. The lambdas capture by reference, so they
        // may use only locals of the whole function, not those of the inner blocks. Left empty,
        // otherRequest tells the later code that no branch has chosen one yet.
        std::function<void()> otherRequest;
        std::function<bool()> otherAnswered;
        StateRecorder<WarehouseController> warehouseStates(warehouse);
        std::unique_ptr<StateRecorder<TransactionController>> transactionStates;

        if (form == Form::stockIn || form == Form::stockOut || form == Form::commodityEdit) {
            // Only two commodities are stored, so if the wanted one isn't at the front it is in
            // row 1. A third stored commodity would break this.
            const int row = tab->model()->commodities().front()->id == id ? 0 : 1;
            tab->openCommodity(row);
            auto *page = ui->top<CommodityPage>();
            QVERIFY(page);
            QTRY_VERIFY(!page->isBusy());
            if (form == Form::commodityEdit) {
                page->openEditPage();
                auto *editPage = ui->top<CommodityEditPage>();
                QVERIFY(editPage);
                // Only the price changes, from 150 to 175, so the stock has to stay at 2.
                editPage->sellPriceField()->setText(QStringLiteral("175"));
                edit = editPage->sellPriceField()->lineEdit();
                button = editPage->submitButton();
            } else {
                page->openIOSheet(form == Form::stockIn ? WarehouseIOType::income : WarehouseIOType::outcome);
                WarehouseIOSheet *sheet = nullptr;
                // The sheet may take some turns of the loop to appear, so the lookup is repeated
                // until it gives a pointer. The inner parentheses mark the assignment as meant.
                QTRY_VERIFY((sheet = ui->openLayer<WarehouseIOSheet>(QStringLiteral("warehouseIOSheet"))));
                sheet->quantityField()->setText(QStringLiteral("3"));
                sheet->priceField()->setText(QStringLiteral("1500"));
                edit = sheet->priceField()->lineEdit();
                button = sheet->submitButton();
            }
        } else if (form == Form::commodityCreate) {
            tab->openCreatePage();
            auto *page = ui->top<CommodityCreatePage>();
            QVERIFY(page);
            page->nameField()->setText(QStringLiteral("پارچه"));
            page->unitField()->setText(QStringLiteral("متر"));
            edit = page->nameField()->lineEdit();
            button = page->submitButton();
        } else {
            // The page gets this same controller through its request, so the refused add and the
            // page's save go through one controller and the recorder sees the states of both.
            transactions = makeController<TransactionController>();
            transactionStates = std::make_unique<StateRecorder<TransactionController>>(transactions);
            const auto party = ledgerlookup::party(ledger.get(), partyId);
            QVERIFY(party);
            InvoicePage *page = nullptr;
            if (form == Form::invoiceCreate) {
                InvoiceCreateRequest request;
                request.party = party;
                request.user = ledger->user();
                request.direction = BookTransActionType::outcome;
                request.currency = BookCurrency::rial;
                request.commodities = ledger->user()->wareHouse->commodities;
                request.transactions = transactions;
                request.ledger = ledger;
                request.request = ledger->request(partyId);
                page = new InvoiceCreatePage(std::move(request));
            } else {
                InvoiceEditRequest request;
                request.transaction = ledgerlookup::transaction(ledger.get(), invoiceId);
                QVERIFY(request.transaction);
                request.party = party;
                request.currency = BookCurrency::rial;
                request.commodities = ledger->user()->wareHouse->commodities;
                request.transactions = transactions;
                request.ledger = ledger;
                request.request = ledger->request(partyId);
                page = new InvoiceEditPage(std::move(request));
            }
            ui->navigator()->push(page);
            // The push may not take effect at once, hence the retry. The cast gives both sides of
            // the comparison the same pointer type.
            QTRY_COMPARE(ui->navigator()->top(), static_cast<Page *>(page));
            if (form == Form::invoiceCreate) {
                // One line: 3 of the commodity.
                std::shared_ptr<Commodity> picked;
                for (const auto &c : page->available())
                    if (c->id == id)
                        picked = c;
                QVERIFY(picked);
                page->openItemSheet(picked);
                InvoiceItemDialog *sheet = nullptr;
                QTRY_VERIFY((sheet = ui->openLayer<InvoiceItemDialog>(QStringLiteral("invoiceItemSheet"))));
                sheet->quantityField()->setText(QStringLiteral("3"));
                QTest::mouseClick(sheet->addButton(), Qt::LeftButton);
                QTRY_COMPARE(page->items().size(), size_t(1));
                // The sheet must be gone as well as the line added, so that the save button is
                // later pressed on a page with nothing over it.
                QTRY_VERIFY(!ui->openLayer<InvoiceItemDialog>(QStringLiteral("invoiceItemSheet")));
            } else {
                // The line goes from 1 to 2 of the commodity.
                page->removeItemAt(0);
                QTRY_VERIFY(page->items().empty());
                std::shared_ptr<Commodity> picked;
                for (const auto &c : page->available())
                    if (c->id == id)
                        picked = c;
                QVERIFY(picked);
                page->openItemSheet(picked);
                InvoiceItemDialog *sheet = nullptr;
                QTRY_VERIFY((sheet = ui->openLayer<InvoiceItemDialog>(QStringLiteral("invoiceItemSheet"))));
                sheet->quantityField()->setText(QStringLiteral("2"));
                QTest::mouseClick(sheet->addButton(), Qt::LeftButton);
                QTRY_COMPARE(page->items().size(), size_t(1));
                QTRY_VERIFY(!ui->openLayer<InvoiceItemDialog>(QStringLiteral("invoiceItemSheet")));
            }
            edit = page->descriptionField();
            button = page->saveButton();
            // An add without an amount, refused at once under its own id.
            otherRequest = [&] {
                auto refused = std::make_shared<TransactionAddEvent>();
                refused->partyId = partyId;
                refused->request = ledger->request(partyId);
                transactions->add(std::move(refused));
            };
            otherAnswered = [&] { return transactionStates->countOf<TransactionInvalidState>() > 0; };
        }
        // The same kind of answer for another request: a refused input,
        // answered while the form's own request is held.
        const auto otherCommodity = ledgerlookup::commodity(ledger.get(), other);
        QVERIFY(otherCommodity);
        // The invoice forms have set otherRequest already and skip all three branches. Here the
        // empty name is what gets refused.
        if (!otherRequest && form == Form::commodityCreate) {
            otherRequest = [&] {
                warehouse->add<WarehouseCommodityCreateEvent>(QString(), QStringLiteral("عدد"), std::nullopt,
                                                              std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                              ledger->recordRequest());
            };
            otherAnswered = [&] { return warehouseStates.countOf<WarehouseCommodityCreateInvalidState>() > 0; };
        } else if (!otherRequest && form == Form::commodityEdit) {
            otherRequest = [&] {
                warehouse->add<WarehouseCommodityEditEvent>(QString(), otherCommodity->unit, QString(), QString(),
                                                            otherCommodity, std::nullopt, std::nullopt,
                                                            ledger->recordRequest());
            };
            otherAnswered = [&] { return warehouseStates.countOf<WarehouseCommodityEditInvalidState>() > 0; };
        } else if (!otherRequest) {
            // Stock in and stock out share this branch: the empty amount is refused in either
            // direction, so income serves for both.
            otherRequest = [&] {
                warehouse->add<WarehouseIOAddEvent>(QString(), QString(), QString(), otherCommodity,
                                                    WarehouseIOType::income, ledger->recordRequest());
            };
            otherAnswered = [&] { return warehouseStates.countOf<WarehouseIOInvalidState>() > 0; };
        }
        QVERIFY(edit && button);
        ui->settle();
        // Comes after settle() so that the requests made while opening the pages are dropped and
        // the final count starts from zero.
        server().clearRequests();
        // Drops states recorded during set-up, so an invalid state seen later comes from the
        // competing request.
        warehouseStates.clear();

        // Another request of the same controller goes first and answers
        // while the form's own is held.
        server().holdAnswers(verb, path);
        otherRequest();
        if (form == Form::invoiceCreate || form == Form::invoiceEdit) {
            // Enter in the description is a new line: the click is the press.
            button->click();
            button->click();
        } else {
            pressTwice(edit, button);
        }
        // This wait turns the event loop, so the form's request can go out, but its answer is
        // held. The answer that arrives is therefore the other request's, and a form that took it
        // for its own would unlock and accept the presses that follow.
        QVERIFY(QTest::qWaitFor(otherAnswered, 10000));
        // Pressed again while its own request is still out.
        button->click();
        QTest::keyClick(edit, Qt::Key_Return);
        // Waits for the form's request to reach the server, since releasing earlier would let
        // nothing go. A second request arriving later is caught by the count below.
        QTRY_COMPARE(server().heldCount(), 1);
        server().releaseHeld();
        // Null for the warehouse forms, which rely on settle() alone. An invoice row ends in
        // either the added or the edited state, so the sum covers both.
        if (transactionStates)
            QTRY_VERIFY(transactionStates->countOf<TransactionAddedState>() +
                            transactionStates->countOf<TransactionEditedState>() > 0);
        ui->settle();

        // Counts everything sent to this path since the clearing, so it also shows that the
        // refused request never reached the server.
        QCOMPARE(server().requestsTo(verb, path).size(), qsizetype(1));
        QCOMPARE(serverStock(id), stockAfter);
        if (form == Form::commodityCreate)
            QCOMPARE(server().state().commodities.size(), qsizetype(3));
        // The controller handed the answer to the ledger (no opener here).
        QTRY_VERIFY(!ledger->hasChangesOut());
        // The ledger keeps its own amount, so an answer applied twice would show here even with
        // the server right: 8 against 5 for stock in.
        QCOMPARE(ledgerlookup::commodity(ledger.get(), id)->amount, stockAfter);
        if (form == Form::commodityCreate)
            QCOMPARE(ledger->user()->wareHouse->commodities.size(), size_t(3));
    }
};

// The test class is declared in this source file, so its moc output has to be included here for
// the Q_OBJECT code to be built.
QTEST_MAIN(WarehouseFormsTest)
#include "tst_warehouseforms.moc"
