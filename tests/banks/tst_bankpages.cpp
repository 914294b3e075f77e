// The bank list, the create page, an account's page with its sheets and the
// deposit and withdrawal form, inside the home shell against the stand-in
// server: what they show, what they send and what reaches the ledger (also
// when a form is left before its answer, and when answers and reads cross).

#include "ui/MoneyField.h"
#include "ui/LimitedTextEdit.h"
#include "support/ShellWindow.h"

#include "banks/BankCreatePage.h"
#include "banks/BankEditSheet.h"
#include "banks/BankListModel.h"
#include "banks/BankListPage.h"
#include "banks/BankPage.h"
#include "banks/BankRowPainting.h"
#include "banks/BankSmsController.h"
#include "banks/BankSmsPage.h"
#include "banks/BankTransactionCreatePage.h"
#include "banks/BankTransactionDetailSheet.h"
#include "banks/BankTransactionModel.h"
#include "banks/LiquidityCard.h"
#include "banks/TapListView.h"
#include "core/records/FindById.h"
#include "home/data/LedgerController.h"
#include "core/ServiceRegistry.h"
#include "core/net/ApiClient.h"
#include "core/storage/LocalRecordStore.h"
#include "core/storage/Preferences.h"
#include "ledger/TransactionAddPage.h"
#include "support/FakeSmsSource.h"
#include "support/FreshViews.h"
#include "support/StateRecorder.h"
#include "support/TestEnvironment.h"
#include "ui/AppBar.h"
#include "ui/AppTheme.h"
#include "ui/MoneyField.h"
#include "ui/OutlinedTextField.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A page that holds a tab page of the shell on its own.
class HostPage : public Page {
    Q_OBJECT
public:
    // Installing the layout on this page makes the tab a child of the page, so the tab is
    // destroyed with it. A caller that creates the tab with a bare new hands over its ownership
    // here and must not delete it.
    explicit HostPage(QWidget *tab) {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(tab);
    }
};

// A change whose form (or the account page under it) is left before the
// answer.
enum class LeftChange { create, edit, accountDelete, deposit, depositWithPage, recordDelete };

// A change and a read that cross.
enum class Crossing { depositDuringRefresh, depositAnsweredAfterRefresh, recordDeleteAnsweredAfterRefresh,
                      // The last value takes a path of its own in aChangeAndAReadCross(): it has
                      // to hold the page's first read of the records, so it cannot start from an
                      // account page that has finished loading as the others do.
                      depositDuringRecordsRead };

}  // namespace

// The test tables carry both enums as columns, and QFETCH takes them out of a QVariant by type, so
// each needs a metatype. The macro specializes a Qt template and therefore has to stand outside
// the anonymous namespace.
Q_DECLARE_METATYPE(LeftChange)
Q_DECLARE_METATYPE(Crossing)

class BankPagesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // Declared after env, so that it is destroyed before it even when cleanup() has not run:
    // members go in reverse order of declaration, and the window must not outlive the environment
    // it was opened in.
    std::unique_ptr<ShellWindow> ui;
    // Address of the user that signIn() returns by reference. init() sets it anew for each test,
    // and it may be used only while that test's environment lives.
    DevUser *account = nullptr;

    // Writes the account straight into the server's state, without a request. The program learns
    // of it at its next read, which is why the tests call this before openHome().
    QString addBank(const QString &name, qint64 balance) {
        DevState &state = env->server().state();
        const QString id = state.newId();
        state.banks.append(QJsonObject{{QStringLiteral("id"), id},
                                       {QStringLiteral("user"), account->id},
                                       {QStringLiteral("name"), name},
                                       {QStringLiteral("description"), QString()},
                                       {QStringLiteral("balance"), QJsonValue(balance)}});
        return id;
    }

    // The party goes into the server's state under the given book. The book must be there already,
    // because nothing here checks the id.
    QString addParty(const QString &bookId, const QString &name) {
        DevState &state = env->server().state();
        const QString id = state.newId();
        state.parties.append(QJsonObject{{QStringLiteral("id"), id},
                                         {QStringLiteral("user"), account->id},
                                         {QStringLiteral("book"), bookId},
                                         {QStringLiteral("name"), name},
                                         {QStringLiteral("updatedAt"), DevState::now()}});
        return id;
    }

    // A book transaction paid through a bank, as the transaction form makes
    // it: the server links a bank record to it.
    QString addLinkedTransaction(const QString &bookId, const QString &partyId, const QString &bankId, qint64 cost,
                                 const QString &ioType) {
        // The link changes the account's money as well: with an account of 1,000 and a cost of 300
        // going "in", the program loads a bank total of 1,300. deletingALinkedRecord() builds on
        // these figures.
        DevState &state = env->server().state();
        QJsonObject transaction{{QStringLiteral("id"), state.newId()},
                                {QStringLiteral("user"), account->id},
                                {QStringLiteral("book"), bookId},
                                {QStringLiteral("accountParty"), partyId},
                                {QStringLiteral("bank"), bankId},
                                {QStringLiteral("cost"), QJsonValue(cost)},
                                {QStringLiteral("ioType"), ioType},
                                {QStringLiteral("type"), QStringLiteral("پوز")},
                                {QStringLiteral("commodities"), QJsonArray()},
                                {QStringLiteral("date"), DevState::now()}};
        // Linked before it is appended, because append() stores a copy: anything the link writes
        // into the object must be in it by then.
        state.linkBankTransaction(transaction);
        state.transactions.append(transaction);
        return transaction.value(QLatin1String("id")).toString();
    }

    // Adds a bare record: no book transaction stands behind it, and the account's stored balance
    // is left alone. An account added with 1,000 still has 1,000 stored after a record of 400, so
    // a test that deletes the record has to expect the balance to fall from 1,000 to 600.
    QString addRecord(const QString &bankId, qint64 cost, const QString &ioType) {
        DevState &state = env->server().state();
        const QString id = state.newId();
        state.bankTransactions.append(QJsonObject{{QStringLiteral("id"), id},
                                                  {QStringLiteral("user"), account->id},
                                                  {QStringLiteral("bank"), bankId},
                                                  {QStringLiteral("cost"), QJsonValue(cost)},
                                                  {QStringLiteral("ioType"), ioType},
                                                  {QStringLiteral("date"), DevState::now()}});
        return id;
    }

    // Waits until nothing is under way but the answers the server holds.
    bool settledButHeld() {
        // Used while an answer is held on purpose, when waiting for all answers could not succeed.
        // It gives false when the program does not come to rest within the default time of
        // qWaitFor.
        DevServer &server = env->server();
        int quietTurns = 0;
        return QTest::qWaitFor([&] {
            const int held = server.heldCount();
            // Both sides have to agree with the number of held answers. With one answer held, a
            // refresh that sends a read raises the requests under way to two, and the count of
            // quiet turns starts again from zero.
            if (ApiClient::requestsUnderWay() != held || server.answersPending() != held) {
                quietTurns = 0;
                return false;
            }
            // One quiet look is not enough, since an answer just taken in may lead to another
            // request a turn of the event loop later. Five quiet looks in a row are asked for.
            return ++quietTurns >= 5;
        });
    }

    // Lets every held answer go and waits for all answers: then every open
    // view must equal a fresh load.
    void releaseAndCompare(HomePage *home) {
        // Everything kept back has to be let go before the wait below, which would otherwise run
        // out on an answer that cannot come. A failed QVERIFY2 leaves only this helper, not the
        // test that called it, so callers look at QTest::currentTestFailed() before they go on.
        env->server().clearAnswerDelays();
        env->server().releaseHeld();
        QVERIFY2(waitForAllAnswers(env->server()), "answers were still outstanding");
        // An empty text means that no view differs. Otherwise the text names the first difference
        // and becomes the message of the failed test.
        const QString difference = firstViewDifference(*ui, *home);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // Deletes the record on the account page's row through its detail sheet.
    bool deleteRecordAt(BankPage *page, int row) {
        // The result says that the question was answered with yes, not that the record is gone.
        // The answer to the deletion may still be out, or held by the test, so callers wait for
        // the effect they need.
        page->openDetails(page->model()->recordAt(row));
        auto *sheet = ui->openLayer<BankTransactionDetailSheet>(QStringLiteral("bankTransactionDetailSheet"));
        if (!sheet)
            return false;
        sheet->askToDelete();
        PlatformAlertDialog *confirm = waitForDialog(QStringLiteral("confirmDialog"));
        // The dialog is null when it did not show up in time. The test for it comes first, so that
        // pressAction() is not called without a dialog.
        return confirm && TestWindow::pressAction(confirm, QStringLiteral("بله"));
    }

    // Gives null when the page shown after the switch is not the bank list, so a caller can check
    // the result before it uses the page.
    BankListPage *bankTab(HomePage *home) {
        home->openDestination(Destination::banks);
        return qobject_cast<BankListPage *>(home->currentTabPage());
    }

    // Opens the page as the list does and returns once its records are in and taken over. Null
    // stands for a page that is not on top as well as for a wait that ran out. It cannot be used
    // while the read of the records is held, since the first wait would then time out.
    BankPage *openBankPage(BankListPage *list, int row) {
        list->openBank(list->model()->bankAt(row));
        auto *page = ui->top<BankPage>();
        // The page loads the account's records when it opens; the ledger
        // takes them into the account it holds.
        if (page && !QTest::qWaitFor([page] {
                return stateAs<BankTransactionsLoadedState>(page->controller()->state()) != nullptr;
            }))
            return nullptr;
        // The second wait matters to the callers, which read rows and balances straight after this
        // returns. The loaded state of the page's controller comes before the ledger has taken the
        // records over.
        if (page && !QTest::qWaitFor([page] { return page->recordsTaken(); }))
            return nullptr;
        return page;
    }

    // The predicate stores the dialog while it looks for it, so the result of the wait can be
    // dropped: a null return says the same. Callers check for it before they press anything.
    PlatformAlertDialog *waitForDialog(const QString &name) {
        PlatformAlertDialog *dialog = nullptr;
        (void)QTest::qWaitFor([&] { return (dialog = ui->openLayer<PlatformAlertDialog>(name)) != nullptr; });
        return dialog;
    }

    // The label's text is read as HTML and turned into plain text, so that tests compare the words
    // without markup or entities. A dialog without the label gives an empty text and fails the
    // comparison instead of crashing.
    static QString dialogText(PlatformAlertDialog *dialog) {
        auto *label = dialog->findChild<QLabel *>(QStringLiteral("confirmText"));
        QTextDocument shown;
        shown.setHtml(label ? label->text() : QString());
        return shown.toPlainText();
    }

    // Fills the form and saves it; true when it closed with a record.
    bool saveForm(BankPage *page, BankTransactionType direction, const QString &amount) {
        // Saving is seen from outside: the form lies over the account page, so that page is on top
        // again only after the form has closed. A refused amount leaves the form open and ends in
        // false after the timeout. The ledger may take the record a little later, so callers wait
        // for balances with QTRY_COMPARE.
        page->openForm(direction);
        auto *form = ui->top<BankTransactionCreatePage>();
        if (!form)
            return false;
        typeText(form->amountField()->lineEdit(), amount);
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        return QTest::qWaitFor([&] { return ui->top<BankPage>() == page; });
    }

private Q_SLOTS:
    // Runs before every test function and every row of its table, so no test sees the accounts of
    // another. The user and a first book are in place before the window exists; the tests rely on
    // that book being the active one.
    void init() {
        env = std::make_unique<TestEnvironment>();
        account = &env->signIn();
        env->addBook(account->id, QStringLiteral("فروش"));
        ui = std::make_unique<ShellWindow>();
    }
    void cleanup() {
        // Every answer in (and handed to the ledger) before the program goes.
        if (env) {
            // A test that failed half way may have left answers held. They are let go first, or
            // the wait below would last its full time for each such test.
            env->server().clearAnswerDelays();
            env->server().releaseHeld();
            // The outcome is dropped on purpose: this only gives late answers time to arrive, and
            // the test has passed or failed by now.
            static_cast<void>(waitForAllAnswers(env->server(), 10'000));
        }
        // The window goes while the environment is still there, because its pages and controllers
        // work with the server and services of that environment.
        ui.reset();
        env.reset();
    }

    // ---- the list ----

    void listShowsTheTotal_data() {
        // The amount is expected without a sign; the word and the colour tell a shortage from
        // money at hand. A total of exactly zero, as with no account at all, counts as money at
        // hand.
        QTest::addColumn<QList<qint64>>("balances");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("red");
        QTest::newRow("no account") << QList<qint64>{} << QStringLiteral("۰") << QStringLiteral("نقدینگی دارید")
                                    << false;
        // 1,000 and -3,000 add up to -2,000, shown as 2,000 with the word for a shortage in red.
        // The positive account among them shows that the sum decides, not a single balance.
        QTest::newRow("negative total") << QList<qint64>{1'000, -3'000} << QStringLiteral("۲,۰۰۰")
                                        << QStringLiteral("کسری دارید") << true;
    }
    // The accounts have to be on the server before the home page opens, since the list shows what
    // was loaded then. The name of each is made from its balance, which keeps names apart as long
    // as the balances differ.
    void listShowsTheTotal() {
        QFETCH(QList<qint64>, balances);
        QFETCH(QString, amount);
        QFETCH(QString, word);
        QFETCH(bool, red);
        for (qint64 balance : balances)
            addBank(QStringLiteral("حساب %1").arg(balance), balance);
        BankListPage *list = bankTab(ui->openHome());
        QVERIFY(list);
        QCOMPARE(list->totalCard()->amountText(), amount);
        QCOMPARE(list->totalCard()->wordText(), word);
        QCOMPARE(list->totalCard()->wordColor(), red ? QColor(0xD7, 0x00, 0x40) : QColor(0x00, 0x7F, 0x5F));
        QCOMPARE(list->model()->rowCount(), int(balances.size()));
        // The label and the list take turns: exactly one of them is meant to show. isVisibleTo()
        // asks about the widget within the page, so the answer does not depend on whether the
        // window itself is on screen.
        QCOMPARE(list->emptyLabel()->isVisibleTo(list), balances.isEmpty());
        QCOMPARE(list->listView()->isVisibleTo(list), !balances.isEmpty());
    }

    // Follows one new account from typing to the list: a refused amount first, then a good one on
    // the same page, then the record in the ledger, the total and the row.
    void createAnAccount() {
        HomePage *home = ui->openHome();
        BankListPage *list = bankTab(home);
        // The recorder is attached before anything is sent, so that the state of the added account
        // cannot slip by before someone listens.
        StateRecorder<LedgerController> ledger(home->ledger());
        QTest::mouseClick(list->addButton(), Qt::LeftButton);
        auto *page = ui->top<BankCreatePage>();
        QVERIFY(page);

        // A typed balance regroups at once; a typed point stays and is
        // refused, never dropped.
        typeText(page->balanceField()->lineEdit(), QStringLiteral("25000.5"));
        // Only the whole part is grouped, and the fraction stays behind the point. Were the point
        // dropped, the text would read 250,005, a valid amount ten times too large, and the
        // mistake would go through unseen.
        QCOMPARE(page->balanceField()->text(), QStringLiteral("۲۵,۰۰۰.۵"));
        typeText(page->nameField()->lineEdit(), QStringLiteral("صندوق"));
        QTest::mouseClick(page->submitButton(), Qt::LeftButton);
        QVERIFY(ui->waitForBanner(QStringLiteral("مبلغ معتبر نیست")));
        // The refusal comes before anything is sent: the banner alone would not show whether the
        // server had been asked.
        QVERIFY(env->server().requestsTo(QStringLiteral("POST"), QStringLiteral("bank")).isEmpty());
        page->balanceField()->setText(QStringLiteral("250005"));
        // A click on a disabled button does nothing, so the test waits until the page takes
        // another try after the refusal.
        QTRY_VERIFY(page->submitButton()->isEnabled());
        QTest::mouseClick(page->submitButton(), Qt::LeftButton);
        QVERIFY(ui->waitForBanner(QStringLiteral("حساب جدید با موفقیت ثبت شد")));
        // The banner and the ledger's state are separate signals, and nothing here fixes which
        // comes first. The user's figures below are read only after the ledger has reported the
        // account.
        QTRY_VERIFY(ledger.countOf<LedgerBankAddedState>() > 0);
        QTRY_COMPARE(ui->top<HomePage>(), home);
        QCOMPARE(home->user()->bankList.size(), size_t(1));
        QCOMPARE(home->user()->bankList.front()->name, QStringLiteral("صندوق"));
        QCOMPARE(home->user()->bankBalanceSum, qint64(250'005));
        QTRY_COMPARE(list->model()->rowCount(), 1);
        QCOMPARE(list->totalCard()->amountText(), QStringLiteral("۲۵۰,۰۰۵"));
    }

    // A record's line under its title: a long party text is cut so that
    // the date always shows whole.
    void partyLineKeepsTheDate_data() {
        // The rows cover the three shapes of the line: the party whole, the party cut, and the
        // date alone. The two narrow widths use the same long text, so that the cut is checked at
        // more than one place.
        QTest::addColumn<QString>("party");
        QTest::addColumn<int>("width");  // -1: the width of the whole line
        QTest::addColumn<bool>("partyWhole");
        QTest::addColumn<bool>("partyShown");
        const QString longParty = QStringLiteral("پرداخت به ") + QStringLiteral("فروشگاه بزرگ لوازم خانگی ").repeated(4) +
                                  QStringLiteral("(دفتر فروش)");
        QTest::newRow("fits") << QStringLiteral("پرداخت به علی (دفتر)") << -1 << true << true;
        QTest::newRow("long party, narrow row") << longParty << 220 << false << true;
        QTest::newRow("long party, wide row") << longParty << 330 << false << true;
        QTest::newRow("no party") << QString() << 220 << false << false;
    }
    void partyLineKeepsTheDate() {
        QFETCH(QString, party);
        QFETCH(int, width);
        QFETCH(bool, partyWhole);
        QFETCH(bool, partyShown);
        const QString date = QStringLiteral("۲۵ اسفند ۱۴۰۲");
        const QFont font = appTheme().fontOf(12);
        const QFontMetrics metrics(font);
        // The width is measured for the party, two spaces and the date, with the same font the
        // line is built for. That is an exact fit, the smallest width at which nothing may be cut,
        // so a limit that is off by one shows up here.
        if (width < 0)
            width = metrics.horizontalAdvance(party + QStringLiteral("  ") + date);
        const QString line = bankrows::partyAndDateLine(party, date, font, width);
        QVERIFY2(line.endsWith(date), qPrintable(line));
        QVERIFY(metrics.horizontalAdvance(line) <= width);
        // Every text starts with an empty text, so without a party the left side is true by itself
        // and the expected value has to be true as well. With a cut party the line must not start
        // with the full text.
        QCOMPARE(line.startsWith(party), partyWhole || party.isEmpty());
        // With no party the line is the date and nothing more, so its length equals that of the
        // date. Left-over spaces of the separator would make it longer and fail.
        QCOMPARE(line.size() > date.size(), partyShown);
        // A cut has to be visible to the reader: the ellipsis character stands where text was left
        // out.
        if (partyShown && !partyWhole)
            QVERIFY(line.contains(QChar(0x2026)));
    }

    // The new-account page takes typing at once: its name field has the focus.
    void createPageFocusesTheName() {
        BankListPage *list = bankTab(ui->openHome());
        list->openCreatePage();
        auto *page = ui->top<BankCreatePage>();
        QVERIFY(page);
        // Focus is given while events are handled, so the test lets the window come to rest before
        // it asks who has it.
        TestWindow::settle();
        // The cast gives both sides the same pointer type for the comparison.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(page->nameField()->lineEdit()));
    }

    // Each row has one thing wrong. The taken name comes with an empty balance, and the bad
    // balance comes with a free name, so the banner can only be about the field in question.
    void createRefusals_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("message");
        QTest::newRow("a name already taken")
            << QStringLiteral("ملت") << QString() << QStringLiteral("بانک با این نام قبلا ثبت شده، نام دیگری انتخاب کنید");
        QTest::newRow("a balance that is not a number") << QStringLiteral("صندوق") << QStringLiteral("abc")
                                                        << QStringLiteral("مبلغ معتبر نیست");
    }
    void createRefusals() {
        QFETCH(QString, name);
        QFETCH(QString, balance);
        QFETCH(QString, message);
        // The account that makes the first row's name a taken one. It must be there before the
        // home page opens, like all records written straight to the server.
        addBank(QStringLiteral("ملت"), 0);
        BankListPage *list = bankTab(ui->openHome());
        list->openCreatePage();
        auto *page = ui->top<BankCreatePage>();
        page->nameField()->setText(name);
        page->balanceField()->setText(balance);
        QTest::mouseClick(page->submitButton(), Qt::LeftButton);
        QVERIFY(ui->waitForBanner(message));
        // The page stays with its texts for another try.
        QCOMPARE(ui->top<BankCreatePage>(), page);
        // The pointer check above shows that it is the same page and not a new one; this shows
        // that the text typed into it is still there.
        QCOMPARE(page->nameField()->text(), name);
        QVERIFY(page->submitButton()->isVisibleTo(page));
    }

    void leavingTheCreatePageChangesNothing() {
        addBank(QStringLiteral("ملت"), 500);
        HomePage *home = ui->openHome();
        BankListPage *list = bankTab(home);
        list->openCreatePage();
        QVERIFY(ui->top<BankCreatePage>());
        ui->navigator()->pop();
        QTRY_COMPARE(ui->top<HomePage>(), home);
        // That nothing happens cannot be waited for, so the test gives a stray change a moment to
        // arrive before it looks at the figures.
        QTest::qWait(50);
        QCOMPARE(home->user()->bankList.size(), size_t(1));
        QCOMPARE(home->user()->bankBalanceSum, qint64(500));
    }

    // ---- an account ----

    void depositAndWithdraw() {
        // Accounts come newest first: ملت, made last, is the first row.
        addBank(QStringLiteral("صندوق"), 200'000);
        addBank(QStringLiteral("ملت"), 1'000'000);
        HomePage *home = ui->openHome();
        BankListPage *list = bankTab(home);
        BankPage *page = openBankPage(list, 0);
        QVERIFY(page);
        const std::shared_ptr<Bank> bank = page->bank();
        // The page works on the very object the ledger's user holds, not on a copy. The pointer
        // kept here can therefore be read after each change below.
        QCOMPARE(bank, home->user()->bankList.front());
        QVERIFY(page->emptyLabel()->isVisibleTo(page));
        QCOMPARE(page->balanceCard()->amountText(), QStringLiteral("۱,۰۰۰,۰۰۰"));

        // 1,000,000 and 250,000 make 1,250,000; the withdrawal of 50,000 then leaves 1,200,000.
        // With the 200,000 of the other account the total is 1,400,000.
        QVERIFY(saveForm(page, BankTransactionType::income, QStringLiteral("250000")));
        QTRY_COMPARE(bank->balance, qint64(1'250'000));
        // The second amount is typed with Persian digits and a separator, the first with plain
        // Latin digits. Both must be read as numbers.
        QVERIFY(saveForm(page, BankTransactionType::outcome, QStringLiteral("۵۰,۰۰۰")));
        QTRY_COMPARE(bank->balance, qint64(1'200'000));
        QTRY_COMPARE(home->user()->bankBalanceSum, qint64(1'400'000));
        QTRY_COMPARE(page->model()->rowCount(), 2);
        // Records come newest first, so the withdrawal made last is in row 0.
        QCOMPARE(page->model()->recordAt(0)->ioType, BankTransactionType::outcome);
        QCOMPARE(page->balanceCard()->amountText(), QStringLiteral("۱,۲۰۰,۰۰۰"));

        // The list shows the same figures, and so does the server afterwards.
        ui->navigator()->pop();
        QTRY_COMPARE(ui->top<HomePage>(), home);
        QTRY_COMPARE(list->totalCard()->amountText(), QStringLiteral("۱,۴۰۰,۰۰۰"));
        // A new load from the server, compared with what the program worked out by itself: a
        // change counted twice or missed on one side would show here.
        const std::shared_ptr<User> reloaded = ShellWindow::loadUser();
        QCOMPARE(reloaded->bankBalanceSum, home->user()->bankBalanceSum);
        QCOMPARE(reloaded->bankList.front()->balance, qint64(1'200'000));
    }

    // Opens a withdrawal, checks its wording, tries two bad amounts and leaves. The account starts
    // at zero, so any amount that got through would change the balance.
    void formChecksAndLeaving() {
        addBank(QStringLiteral("ملت"), 0);
        HomePage *home = ui->openHome();
        BankPage *page = openBankPage(bankTab(home), 0);
        StateRecorder<LedgerController> ledger(home->ledger());
        page->openForm(BankTransactionType::outcome);
        auto *form = ui->top<BankTransactionCreatePage>();
        QVERIFY(form);
        QCOMPARE(form->appBar()->title(), QStringLiteral("برداشت از ملت"));
        QCOMPARE(form->kindLabel()->text(), QStringLiteral("نوع برداشت : "));
        QCOMPARE(form->paymentKind(), QStringLiteral("نقدی"));
        // Index 2 is the third kind of the box. Reading it back through paymentKind() shows that
        // the form follows the box and does not stay with its first value.
        form->paymentKindBox()->setCurrentIndex(2);
        QCOMPARE(form->paymentKind(), QStringLiteral("پایا"));

        // An empty field and a zero are refused with different messages: the first asks for an
        // amount, the second calls the amount invalid.
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        QVERIFY(ui->waitForBanner(QStringLiteral("مبلغ را وارد کنید")));
        typeText(form->amountField()->lineEdit(), QStringLiteral("0"));
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        QVERIFY(ui->waitForBanner(QStringLiteral("مبلغ معتبر نیست")));
        QCOMPARE(ui->top<BankTransactionCreatePage>(), form);
        QVERIFY(env->server().requestsTo(QStringLiteral("POST"), QStringLiteral("bank/transaction")).isEmpty());

        // Leaving without saving hands the ledger nothing to add.
        ui->navigator()->pop();
        QTRY_COMPARE(ui->top<BankPage>(), page);
        // The same short pause as in the other tests where nothing may happen: an event handed
        // over on closing would have reached the recorder by the count below.
        QTest::qWait(50);
        QCOMPARE(ledger.countOf<LedgerBankTransactionAddedState>(), 0);
        QCOMPARE(page->bank()->balance, qint64(0));
    }

    // Both pages can be sent with the Enter key, which does not go through the button. A disabled
    // button alone would not show that the second key press is held off.
    void aBusyPageSendsOnce_data() {
        QTest::addColumn<bool>("form");
        QTest::newRow("create page, Enter twice") << false;
        QTest::newRow("transaction form, Enter twice") << true;
    }
    void aBusyPageSendsOnce() {
        QFETCH(bool, form);
        addBank(QStringLiteral("ملت"), 0);
        HomePage *home = ui->openHome();
        BankListPage *list = bankTab(home);
        QLineEdit *edit = nullptr;
        if (form) {
            BankPage *page = openBankPage(list, 0);
            page->openForm(BankTransactionType::income);
            edit = ui->top<BankTransactionCreatePage>()->amountField()->lineEdit();
            typeText(edit, QStringLiteral("100"));
        } else {
            list->openCreatePage();
            edit = ui->top<BankCreatePage>()->nameField()->lineEdit();
            typeText(edit, QStringLiteral("صندوق"));
        }
        // The second press follows at once, without a wait for the first answer, so it meets the
        // page while the request is under way.
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Return);
        const QString path = form ? QStringLiteral("bank/transaction") : QStringLiteral("bank");
        QTRY_COMPARE(env->server().requestsTo(QStringLiteral("POST"), path).size(), 1);
        QTRY_VERIFY(ui->top<HomePage>() || ui->top<BankPage>());
        // QTRY_COMPARE passes as soon as the count is one, when a second request could still be on
        // its way. The count is therefore taken again after the page has closed and some time has
        // gone by.
        QTest::qWait(100);
        QCOMPARE(env->server().requestsTo(QStringLiteral("POST"), path).size(), 1);
    }

    void deletingALinkedRecord_data() {
        QTest::addColumn<bool>("currentBook");
        QTest::newRow("of the current book") << true;
        QTest::newRow("of another book") << false;
    }
    // One deletion has to reach the account, the total, the book and the party. It is run for the
    // active book and for another one, since the active book's figures must change in the first
    // case and stay in the second.
    void deletingALinkedRecord() {
        QFETCH(bool, currentBook);
        // init() adds this book first, and the home page opens with it as the active one, which is
        // checked below before anything depends on it.
        const QString current = env->server().state().books.first().value(QLatin1String("id")).toString();
        const QString other = env->addBook(account->id, QStringLiteral("خرید"));
        const QString bookId = currentBook ? current : other;
        const QString partyId = addParty(bookId, QStringLiteral("سارا"));
        const QString bankId = addBank(QStringLiteral("ملت"), 1'000);
        const QString transactionId = addLinkedTransaction(bookId, partyId, bankId, 300, QStringLiteral("in"));

        HomePage *home = ui->openHome();
        const std::shared_ptr<User> user = home->user();
        QCOMPARE(user->activeBook->id, current);
        QCOMPARE(user->bankBalanceSum, qint64(1'300));
        // The pointer is kept across the deletion, so the checks below show that the ledger
        // changes this object itself rather than putting another in its place.
        const std::shared_ptr<Book> book = findById(user->bookList, bookId);
        QCOMPARE(book->bookTransactions.size(), size_t(1));
        // Taken before the deletion. The 300 came "in", which the book counts as debt, so the
        // active book is expected to fall by 300 when the transaction was its own.
        const qint64 currentDebt = user->activeBook->debtSum;

        BankPage *page = openBankPage(bankTab(home), 0);
        QCOMPARE(page->model()->rowCount(), 1);
        page->openDetails(page->model()->recordAt(0));
        auto *sheet = ui->openLayer<BankTransactionDetailSheet>(QStringLiteral("bankTransactionDetailSheet"));
        QVERIFY(sheet);
        QCOMPARE(sheet->partyLabel()->text(),
                 QStringLiteral("دریافت از سارا (") + (currentBook ? QStringLiteral("فروش") : QStringLiteral("خرید")) +
                     QStringLiteral(")"));
        QCOMPARE(sheet->kindLabel()->text(), QStringLiteral("نوع واریز : پوز"));

        QTest::mouseClick(sheet->deleteButton(), Qt::LeftButton);
        PlatformAlertDialog *confirm = waitForDialog(QStringLiteral("confirmDialog"));
        QVERIFY(confirm);
        // Only the start is compared. The warning that the party's amount goes too comes before
        // the usual question, because this record belongs to a book transaction.
        QVERIFY(dialogText(confirm).startsWith(QStringLiteral("در صورت حذف این تراکنش مبلغ مربوط به سارا نیز حذف خواهد شد.")));
        QVERIFY(TestWindow::pressAction(confirm, QStringLiteral("بله")));
        QVERIFY(ui->waitForBanner(QStringLiteral("با موفقیت حذف شد")));
        QTRY_VERIFY(!ui->openLayer<BankTransactionDetailSheet>(QStringLiteral("bankTransactionDetailSheet")));

        // The money leaves the bank, the total, and the book it came from.
        QTRY_COMPARE(page->bank()->balance, qint64(1'000));
        // Compared without waiting: once the account shows its new balance, the total is expected
        // to agree with it at that same moment.
        QCOMPARE(user->bankBalanceSum, qint64(1'000));
        QVERIFY(page->emptyLabel()->isVisibleTo(page));
        QVERIFY(book->bookTransactions.empty());
        if (currentBook)
            QCOMPARE(user->activeBook->debtSum, currentDebt - 300);
        else
            QCOMPARE(user->activeBook->debtSum, currentDebt);
        // The server must have dropped the book transaction as well, not only the bank record, or
        // the next load would bring the amount back.
        for (const QJsonObject &stored : env->server().state().transactions)
            QVERIFY(stored.value(QLatin1String("id")).toString() != transactionId);
        const std::shared_ptr<User> reloaded = ShellWindow::loadUser();
        QCOMPARE(reloaded->bankBalanceSum, user->bankBalanceSum);
        QCOMPARE(findById(reloaded->bookList, current)->debtSum, user->activeBook->debtSum);
        // The transaction's own book and party lose the amount, whichever
        // book is current.
        const std::shared_ptr<Book> reloadedBook = findById(reloaded->bookList, bookId);
        QVERIFY(reloadedBook);
        QCOMPARE(book->debtSum, reloadedBook->debtSum);
        QCOMPARE(book->claimSum, reloadedBook->claimSum);
        const std::shared_ptr<AccountParty> party = findById(book->accountPartyList, partyId);
        const std::shared_ptr<AccountParty> reloadedParty = findById(reloadedBook->accountPartyList, partyId);
        QVERIFY(party && reloadedParty);
        QCOMPARE(party->debtSum, reloadedParty->debtSum);
        QCOMPARE(party->claimSum, reloadedParty->claimSum);
        QCOMPARE(party->netAmount, reloadedParty->netAmount);
        // The comparison loads afresh, so answers still on their way must be in first; otherwise
        // it could report a difference that is about to vanish.
        QVERIFY(waitForAllAnswers(env->server()));
        const QString difference = firstViewDifference(*ui, *home);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // The counterpart of the linked record: no transaction and no kind are stored with it, so the
    // sheet names the direction alone and shows the kind as "other". The question comes without
    // the warning about a party.
    void aRecordWithoutPartyAsksOnlyTheQuestion() {
        const QString bankId = addBank(QStringLiteral("ملت"), 0);
        DevState &state = env->server().state();
        state.bankTransactions.append(QJsonObject{{QStringLiteral("id"), state.newId()},
                                                  {QStringLiteral("user"), account->id},
                                                  {QStringLiteral("bank"), bankId},
                                                  {QStringLiteral("cost"), 10},
                                                  {QStringLiteral("ioType"), QStringLiteral("out")},
                                                  {QStringLiteral("date"), DevState::now()}});
        BankPage *page = openBankPage(bankTab(ui->openHome()), 0);
        page->openDetails(page->model()->recordAt(0));
        auto *sheet = ui->openLayer<BankTransactionDetailSheet>(QStringLiteral("bankTransactionDetailSheet"));
        QVERIFY(sheet);
        QCOMPARE(sheet->partyLabel()->text(), QStringLiteral("برداشت"));
        QCOMPARE(sheet->kindLabel()->text(), QStringLiteral("نوع برداشت : سایر"));
        sheet->askToDelete();
        PlatformAlertDialog *confirm = waitForDialog(QStringLiteral("confirmDialog"));
        QVERIFY(confirm);
        QCOMPARE(dialogText(confirm).trimmed(), QStringLiteral("آیا از حذف این تراکنش اطمینان دارید؟"));
        QVERIFY(TestWindow::pressAction(confirm, QStringLiteral("خیر")));
        // After a "no" there is nothing to wait for, so a moment is allowed for a request that
        // must not come.
        QTest::qWait(50);
        QVERIFY(env->server().requestsTo(QStringLiteral("DELETE"), QStringLiteral("bank/transaction")).isEmpty());
    }

    // The rows cover two edits that are sent, one that changes nothing, and one that is refused.
    // An empty banner means that none is expected.
    void editTheAccount_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("banner");
        QTest::addColumn<bool>("sent");
        QTest::newRow("new name") << QStringLiteral("ملت مرکزی") << QString() << QStringLiteral("با موفقیت ثبت شد")
                                  << true;
        QTest::newRow("only the description") << QStringLiteral("ملت") << QStringLiteral("جاری")
                                              << QStringLiteral("با موفقیت ثبت شد") << true;
        // The name differs by a space at its end only. That counts as no change, so the sheet
        // closes without a request and without a banner.
        QTest::newRow("nothing changed") << QStringLiteral("ملت ") << QString() << QString() << false;
        QTest::newRow("blank name") << QStringLiteral(" ") << QStringLiteral("جاری") << QStringLiteral("نام را وراد کنید")
                                    << false;
    }
    void editTheAccount() {
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QString, banner);
        QFETCH(bool, sent);
        addBank(QStringLiteral("ملت"), 700);
        HomePage *home = ui->openHome();
        BankListPage *list = bankTab(home);
        BankPage *page = openBankPage(list, 0);
        const std::shared_ptr<Bank> bank = page->bank();
        page->openEditSheet();
        BankEditSheet *sheet = page->editSheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->nameField()->text(), QStringLiteral("ملت"));
        sheet->nameField()->setText(name);
        sheet->descriptionField()->setText(description);
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        if (!banner.isEmpty())
            QVERIFY(ui->waitForBanner(banner));
        // Only the refused blank name keeps the sheet open. An edit without a change closes it as
        // a saved one does.
        const bool closes = banner != QStringLiteral("نام را وراد کنید");
        // The sheet may be gone or still on its way out; both count as closed, so the test does
        // not depend on how long the closing takes.
        QTRY_COMPARE(page->editSheet() == nullptr || page->editSheet()->isClosing(), closes);
        QCOMPARE(env->server().requestsTo(QStringLiteral("PATCH"), QStringLiteral("bank")).size(), sent ? 1 : 0);
        if (sent) {
            // The record of the list changed in place: one object, one balance.
            QTRY_COMPARE(bank->name, name);
            QTRY_COMPARE(bank->description, description);
            QCOMPARE(home->user()->bankList.front(), bank);
            QCOMPARE(page->appBar()->title(), name);
            // The edit sends a name and a description; the balance must survive the answer and
            // stay at 700.
            QCOMPARE(bank->balance, qint64(700));
        }
    }

    // The list, its total and an open account page follow every ledger
    // change: a refresh that brings another balance or drops the account
    // (the page closes, with its form when one is open above it), a logout.
    void viewsFollowTheLedger_data() {
        // The expected totals follow from accounts of 700 and 300. With the first one changed to
        // 600 the total is 900; with it gone, 300 remains.
        QTest::addColumn<int>("change");  // 0 refresh with a new balance, 1 refresh without the account, 2 logout
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("total");
        QTest::addColumn<bool>("pageOpen");
        QTest::addColumn<bool>("formOpen");
        QTest::newRow("refresh, new balance") << 0 << 2 << QStringLiteral("۹۰۰") << true << false;
        QTest::newRow("refresh, account gone") << 1 << 1 << QStringLiteral("۳۰۰") << false << false;
        QTest::newRow("refresh, account gone under its form") << 1 << 1 << QStringLiteral("۳۰۰") << false << true;
        QTest::newRow("logout") << 2 << 0 << QStringLiteral("۰") << false << false;
    }
    void viewsFollowTheLedger() {
        QFETCH(int, change);
        QFETCH(int, rows);
        QFETCH(QString, total);
        QFETCH(bool, pageOpen);
        QFETCH(bool, formOpen);
        const QString id = addBank(QStringLiteral("ملت"), 700);
        addBank(QStringLiteral("صندوق"), 300);
        HomePage *home = ui->openHome();
        // The tab, the account page and its form may be destroyed while the test runs. A QPointer
        // turns null then, where a plain pointer would be left dangling.
        QPointer<BankListPage> list = bankTab(home);
        QCOMPARE(list->rowCount(), 2);
        // The row is found by its id, so the test does not depend on the order of the list.
        int row = list->model()->bankAt(0)->id == id ? 0 : 1;
        QPointer<BankPage> page = openBankPage(list, row);
        QVERIFY(page);
        QPointer<BankTransactionCreatePage> form;
        if (formOpen) {
            page->openForm(BankTransactionType::income);
            form = ui->top<BankTransactionCreatePage>();
            QVERIFY(form);
        }
        StateRecorder<LedgerController> ledger(home->ledger());
        // A reference to the server's own list: the change is made without the program knowing, as
        // if another device had made it. Only the event sent below lets the views find out.
        QList<QJsonObject> &banks = env->server().state().banks;
        for (qsizetype i = 0; i < banks.size(); ++i) {
            if (banks[i].value(QLatin1String("id")).toString() != id)
                continue;
            if (change == 0)
                banks[i].insert(QStringLiteral("balance"), QJsonValue(qint64(600)));
            else if (change == 1)
                banks.removeAt(i);
            // The loop has to end here: after removeAt() the later entries have moved up, and the
            // index no longer fits them.
            break;
        }
        if (change == 2)
            home->ledger()->add<LedgerLogoutEvent>();
        else
            home->ledger()->add<LedgerRefreshEvent>();
        if (change == 2)
            QVERIFY(ledger.waitFor<LedgerLoggedOutState>());
        else
            QVERIFY(ledger.waitFor<LedgerRefreshedState>());
        // After a logout the shell may close the tab altogether.
        QTRY_VERIFY(!list || list->rowCount() == rows);
        if (list)
            QCOMPARE(list->totalText(), total);
        if (pageOpen) {
            QVERIFY(page);
            QTRY_COMPARE(page->balanceCard()->amountText(), QStringLiteral("۶۰۰"));
            // The page reads the new record's account object.
            QVERIFY(page->bank());
            // A refresh may bring new objects for the same accounts. The page must have moved to
            // the one the ledger holds now; with the old one it would show figures that no longer
            // change.
            QCOMPARE(findById(home->user()->bankList, id), page->bank());
        } else {
            // A page that closes may be destroyed at once or hidden first, so a null pointer and a
            // page that is not shown are both accepted.
            QTRY_VERIFY(!page || !page->isShown());
            QVERIFY(!form || !form->isShown());
            if (change != 2)
                QCOMPARE(ui->top<HomePage>(), home);
        }
    }

    void deleteTheAccount() {
        // Newest first: ملت is the first row.
        addBank(QStringLiteral("صندوق"), 300);
        addBank(QStringLiteral("ملت"), 700);
        HomePage *home = ui->openHome();
        BankListPage *list = bankTab(home);
        BankPage *page = openBankPage(list, 0);
        QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
        PlatformAlertDialog *confirm = waitForDialog(QStringLiteral("confirmDialog"));
        QVERIFY(confirm);
        QCOMPARE(dialogText(confirm), QStringLiteral("ملت حذف شود؟"));
        QVERIFY(TestWindow::pressAction(confirm, QStringLiteral("بله")));
        QVERIFY(ui->waitForBanner(QStringLiteral("با موفقیت حذف شد")));
        // The account page closes by itself, since the account it shows is gone. Of the total of
        // 1,000 the other account's 300 is left.
        QTRY_COMPARE(ui->top<HomePage>(), home);
        QTRY_COMPARE(home->user()->bankList.size(), size_t(1));
        QCOMPARE(home->user()->bankBalanceSum, qint64(300));
        QTRY_COMPARE(list->model()->rowCount(), 1);
        QCOMPARE(list->model()->bankAt(0)->name, QStringLiteral("صندوق"));
    }

    // The controller hands each answer to the ledger, also when the form
    // that sent it (or the account page that owns the controller) was left
    // before the answer: the ledger takes it, and the views equal a fresh
    // load.
    void aChangeLeftBeforeItsAnswerReachesTheLedger_data() {
        QTest::addColumn<LeftChange>("change");
        QTest::newRow("new account, its page left") << LeftChange::create;
        QTest::newRow("account edit, the account page left") << LeftChange::edit;
        QTest::newRow("account deletion, the account page left") << LeftChange::accountDelete;
        QTest::newRow("deposit, its form left") << LeftChange::deposit;
        QTest::newRow("deposit, its form and the account page left") << LeftChange::depositWithPage;
        QTest::newRow("record deletion, the account page left") << LeftChange::recordDelete;
    }
    // Each case sends its change while the answer is held, leaves the page, and lets the answer
    // go. Only then is the ledger checked, first against a fresh load and then by the figures of
    // the case.
    void aChangeLeftBeforeItsAnswerReachesTheLedger() {
        QFETCH(LeftChange, change);
        const QString bankId = addBank(QStringLiteral("ملت"), 1'000);
        addRecord(bankId, 400, QStringLiteral("in"));
        HomePage *home = ui->openHome();
        BankListPage *list = bankTab(home);
        DevServer &server = env->server();
        QPointer<BankPage> page;
        // A new account is made from the list, so that case opens no account page: the pointer
        // stays null and the balance below is zero and unused.
        if (change != LeftChange::create) {
            page = openBankPage(list, 0);
            QVERIFY(page);
        }
        const qint64 balance = page ? page->bank()->balance : 0;
        // Nothing may be under way before the hold is set, so that the one answer counted below is
        // surely that of the change.
        QVERIFY(waitForAllAnswers(server));

        switch (change) {
        case LeftChange::create: {
            server.holdAnswers(QStringLiteral("POST"), QStringLiteral("bank"));
            list->openCreatePage();
            auto *create = ui->top<BankCreatePage>();
            QVERIFY(create);
            create->nameField()->setText(QStringLiteral("صندوق"));
            create->balanceField()->setText(QStringLiteral("500"));
            QTest::mouseClick(create->submitButton(), Qt::LeftButton);
            break;
        }
        case LeftChange::edit: {
            page->openEditSheet();
            QVERIFY(page->editSheet());
            page->editSheet()->nameField()->setText(QStringLiteral("ملت مرکزی"));
            // The hold is set before the click. Set afterwards, the answer could already have
            // slipped through, and the page would not be left too early at all.
            server.holdAnswers(QStringLiteral("PATCH"), QStringLiteral("bank"));
            QTest::mouseClick(page->editSheet()->saveButton(), Qt::LeftButton);
            break;
        }
        case LeftChange::accountDelete: {
            server.holdAnswers(QStringLiteral("DELETE"), QStringLiteral("bank"));
            page->askToDeleteAccount();
            PlatformAlertDialog *confirm = waitForDialog(QStringLiteral("confirmDialog"));
            QVERIFY(confirm);
            QVERIFY(TestWindow::pressAction(confirm, QStringLiteral("بله")));
            break;
        }
        case LeftChange::deposit:
        case LeftChange::depositWithPage: {
            page->openForm(BankTransactionType::income);
            auto *form = ui->top<BankTransactionCreatePage>();
            QVERIFY(form);
            typeText(form->amountField()->lineEdit(), QStringLiteral("250"));
            server.holdAnswers(QStringLiteral("POST"), QStringLiteral("bank/transaction"));
            QTest::mouseClick(form->submitButton(), Qt::LeftButton);
            break;
        }
        case LeftChange::recordDelete:
            server.holdAnswers(QStringLiteral("DELETE"), QStringLiteral("bank/transaction"));
            QVERIFY(deleteRecordAt(page, 0));
            break;
        }
        // One held answer means that the request has reached the server and the program still
        // waits: the exact moment at which the page is to be left.
        QTRY_COMPARE(server.heldCount(), 1);

        // Left with the back action before the answer.
        if (change == LeftChange::create || change == LeftChange::deposit)
            ui->navigator()->pop();
        else
            ui->navigator()->popThrough(page);
        if (change == LeftChange::deposit)
            QTRY_COMPARE(ui->top<BankPage>(), page.data());
        else
            QTRY_COMPARE(ui->top<HomePage>(), home);
        releaseAndCompare(home);
        // A failed check inside releaseAndCompare() returns only from there. Without this the test
        // would go on with figures already known to be wrong.
        if (QTest::currentTestFailed())
            return;

        // Asked from the ledger anew, because objects held from before may have been replaced by
        // now. The account looked up next is null when it was deleted.
        const std::shared_ptr<User> user = home->ledger()->user();
        const std::shared_ptr<Bank> bank = findById(user->bankList, bankId);
        switch (change) {
        case LeftChange::create:
            QCOMPARE(user->bankList.size(), size_t(2));
            QVERIFY(std::any_of(user->bankList.begin(), user->bankList.end(), [](const std::shared_ptr<Bank> &held) {
                return held->name == QStringLiteral("صندوق") && held->balance == 500;
            }));
            QCOMPARE(list->rowCount(), 2);
            break;
        case LeftChange::edit:
            QCOMPARE(bank->name, QStringLiteral("ملت مرکزی"));
            break;
        case LeftChange::accountDelete:
            QVERIFY(!bank);
            QCOMPARE(list->rowCount(), 0);
            break;
        case LeftChange::deposit:
        case LeftChange::depositWithPage:
            // Counted once: 1,000 and the deposit of 250 make 1,250. A change that was lost would
            // leave 1,000, and one taken twice would give 1,500.
            QCOMPARE(bank->balance, balance + 250);
            break;
        case LeftChange::recordDelete:
            // The record of 400 was money coming in, so deleting it takes 400 off the balance, and
            // the account has no record left.
            QCOMPARE(bank->balance, balance - 400);
            QVERIFY(bank->bankTransactions.empty());
            break;
        }
    }

    // A change and a read cross: a deposit made while a refresh is out, a
    // deposit or a record deletion answered after a refresh sent meanwhile,
    // a deposit answered while the account page's records are read. Once all
    // answers are in, every view equals a fresh load: nothing dropped,
    // nothing counted twice.
    void aChangeAndAReadCross_data() {
        QTest::addColumn<Crossing>("crossing");
        QTest::newRow("deposit during a refresh") << Crossing::depositDuringRefresh;
        QTest::newRow("deposit answered after a refresh") << Crossing::depositAnsweredAfterRefresh;
        QTest::newRow("record deletion answered after a refresh") << Crossing::recordDeleteAnsweredAfterRefresh;
        QTest::newRow("deposit answered while the records are read") << Crossing::depositDuringRecordsRead;
    }
    // Each case puts a change and a read into a fixed order by holding one answer, then lets all
    // go. The comparison with a fresh load is the main check; the lines after it make sure that
    // the open page follows the ledger's object.
    void aChangeAndAReadCross() {
        QFETCH(Crossing, crossing);
        const QString bankId = addBank(QStringLiteral("ملت"), 1'000);
        addRecord(bankId, 5'000, QStringLiteral("in"));
        HomePage *home = ui->openHome();
        BankListPage *list = bankTab(home);
        DevServer &server = env->server();
        const QString get = QStringLiteral("GET");
        const QString users = QStringLiteral("users");
        const QString records = QStringLiteral("bank/transactions");

        // Handled before openBankPage() is called, because that helper waits for the records whose
        // read is held here.
        if (crossing == Crossing::depositDuringRecordsRead) {
            // The page's read of the records is held; a deposit to the
            // account is sent and answered meanwhile (by another controller
            // of the program: the page is busy reading).
            server.holdAnswers(get, records);
            list->openBank(list->model()->bankAt(0));
            QPointer<BankPage> page = ui->top<BankPage>();
            QVERIFY(page);
            QTRY_COMPARE(server.heldCount(), 1);
            auto other = makeController<BankController>();
            StateRecorder<BankController> answers(other);
            // Only the read of the records is held, so this deposit is answered at once. The
            // success is checked as well, since a refused deposit would leave nothing to cross
            // with the read.
            other->add<BankTransactionAddEvent>(bankId, QStringLiteral("300"), BankTransactionType::income,
                                                QStringLiteral("نقدی"), QString(), QDateTime::currentDateTime(),
                                                std::nullopt, other->request());
            QVERIFY(answers.waitFor<BankTransactionAddedState>());
            QVERIFY(answers.last<BankTransactionAddedState>()->result.isSuccess());
            releaseAndCompare(home);
            QVERIFY(page);
            QVERIFY(page->recordsTaken());
            // The record of 5,000 from the start and the deposit of 300, each once. A read that
            // overwrote the deposit would leave one row, and a deposit added on top of a read that
            // had it would give three.
            QCOMPARE(page->model()->rowCount(), 2);
            return;
        }

        BankPage *page = openBankPage(list, 0);
        QVERIFY(page);
        QVERIFY(waitForAllAnswers(server));
        // Opening the home page has read the user already, so the refresh is recognised by one
        // request more than now.
        const qsizetype userReads = server.requestsTo(get, users).size();
        switch (crossing) {
        case Crossing::depositDuringRefresh:
            // The refresh's read of the record is held; the deposit is
            // answered at once.
            server.holdAnswers(get, users);
            home->ledger()->add<LedgerRefreshEvent>();
            // The deposit may start only after the refresh has sent its read; otherwise the two
            // would simply follow one another.
            QTRY_COMPARE(server.requestsTo(get, users).size(), userReads + 1);
            QVERIFY(saveForm(page, BankTransactionType::income, QStringLiteral("1000")));
            break;
        case Crossing::depositAnsweredAfterRefresh: {
            // The server has the deposit; its answer is held while a refresh
            // is asked for.
            page->openForm(BankTransactionType::income);
            auto *form = ui->top<BankTransactionCreatePage>();
            QVERIFY(form);
            typeText(form->amountField()->lineEdit(), QStringLiteral("1000"));
            server.holdAnswers(QStringLiteral("POST"), QStringLiteral("bank/transaction"));
            QTest::mouseClick(form->submitButton(), Qt::LeftButton);
            QTRY_COMPARE(server.heldCount(), 1);
            home->ledger()->add<LedgerRefreshEvent>();
            // Waits until the refresh has gone as far as it can while the deposit's answer is
            // held. Only after that is the answer let go, so it surely comes last.
            QVERIFY(settledButHeld());
            break;
        }
        case Crossing::recordDeleteAnsweredAfterRefresh:
            server.holdAnswers(QStringLiteral("DELETE"), QStringLiteral("bank/transaction"));
            QVERIFY(deleteRecordAt(page, 0));
            QTRY_COMPARE(server.heldCount(), 1);
            home->ledger()->add<LedgerRefreshEvent>();
            QVERIFY(settledButHeld());
            break;
        // This case has returned above. It is listed so that the switch names every value and the
        // compiler can point out one that is added later.
        case Crossing::depositDuringRecordsRead:
            break;
        }
        releaseAndCompare(home);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(page->recordsTaken());
        // Looked up after the refresh, as the account may be a new object. The page has to show
        // this very one.
        const std::shared_ptr<Bank> bank = findById(home->ledger()->user()->bankList, bankId);
        QVERIFY(bank);
        QCOMPARE(page->bank(), bank);
    }

    // A bank message registered as a party's transaction: the add page's
    // controller hands the transaction to the ledger (the message page
    // hands it nothing), also when the add page is left before its answer.
    // The ledger then holds it once, as a fresh load does.
    void aRegisteredMessageReachesTheLedgerOnce() {
        // The party belongs to the active book, because the test looks for both the party and the
        // transaction there.
        const QString bookId = env->server().state().books.first().value(QLatin1String("id")).toString();
        const QString partyId = addParty(bookId, QStringLiteral("سارا"));
        HomePage *home = ui->openHome();
        QVERIFY(waitForAllAnswers(env->server()));
        markBankSmsInfoShown();
        // The chosen number equals the sender of the message below, and it is saved before the
        // page is built, so that the page finds it when it loads its messages.
        saveSelectedNumbers({QStringLiteral("bank")});
        auto source = std::make_shared<FakeSmsSource>();
        source->status = SmsPermissionStatus::granted;
        source->messages[DeviceSmsKind::inbox] = {
            DeviceSms{1, QStringLiteral("bank"), QStringLiteral("بانک ملت\nواریز\nمبلغ : 7000")}};
        // Created without a parent; HostPage takes it over through its layout, and the navigator
        // shows the host.
        auto *messages = new BankSmsPage(HomeTabContext{home->user(), home->ledger(), false},
                                         makeController<BankSmsController>(
                                             serviceRegistry().get<LocalRecordStore>(), source));
        auto *host = new HostPage(messages);
        ui->navigator()->push(host);
        QTRY_COMPARE(messages->shownItems().size(), 1);

        // Held before the message is registered, so that the add page can be left while its answer
        // is still out.
        env->server().holdAnswers(QStringLiteral("POST"), QStringLiteral("book/transaction"));
        messages->registerSms(messages->shownItems().first(),
                              findById(home->ledger()->user()->activeBook->accountPartyList, partyId));
        QTRY_VERIFY(ui->top<TransactionAddPage>());
        QTest::mouseClick(ui->top<TransactionAddPage>()->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(env->server().heldCount(), 1);
        ui->navigator()->pop();
        // The host is on top again with the add page gone, and the held answer has yet to reach
        // the ledger.
        QTRY_COMPARE(ui->top<HostPage>(), host);
        releaseAndCompare(home);
        if (QTest::currentTestFailed())
            return;
        // Counted rather than searched for, since a second copy is the mistake to catch. The 7,000
        // is the amount in the message's text, so a match also shows that the amount was read from
        // it.
        int held = 0;
        for (const auto &transaction : home->ledger()->user()->activeBook->bookTransactions)
            if (transaction && transaction->accountParty == partyId && transaction->cost == 7'000)
                ++held;
        QCOMPARE(held, 1);
    }
};

// Supplies main() with an application object for the widgets and runs the slots above in their
// order. The .moc include after it is needed because classes with Q_OBJECT are defined in this
// source file rather than in a header.
QTEST_MAIN(BankPagesTest)
#include "tst_bankpages.moc"
