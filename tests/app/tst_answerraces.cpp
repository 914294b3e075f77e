// Answers that overtake each other, over the real pages against the stand-in
// server: a row per race. The server holds chosen answers until the race
// needs them, so each race runs the same way on a loaded machine. Once all
// answers are in, every open view must show what a fresh load shows (rows in
// order), besides what the race itself is about.

#include "support/FreshViews.h"
#include "support/ShellWindow.h"
#include "support/TestEnvironment.h"

#include "core/records/FindById.h"
#include "core/storage/Preferences.h"
#include "home/BookSwitcherSheet.h"
#include "home/HomeNavigation.h"
#include "home/HomePage.h"
#include "home/data/LedgerController.h"
#include "ledger/AccountPartiesListModel.h"
#include "ledger/BookCreatePage.h"
#include "ledger/BookEditPage.h"
#include "ledger/AccountPartiesPage.h"
#include "ledger/AccountPartyPage.h"
#include "ledger/PartyTransactionsModel.h"
#include "ledger/TransactionAddPage.h"
#include "ledger/TransactionDetailSheet.h"
#include "ledger/TransactionEditPage.h"
#include "ui/MoneyField.h"
#include "ui/PlatformAlertDialog.h"

#include <QJsonObject>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>

namespace {

enum class Race {
    slowListThenQuickDelete,
    refreshAroundAnAdd,
    bookSwitchAndBack,
    partyGoneWithEditOpen,
    twinEdits,
    amountsReloadOlderThanAnAdd,
    receiptLeftBeforeItsAnswer,
    editLeftBeforeItsAnswer,
    deleteAfterAHeldEdit,
    receiptDeletedElsewhereThenListsLoad,
    todayChosenThenARefresh,
    bookCreatedDuringARefresh,
    bookRenamedDuringARefresh,
    answerAfterALogout
};

const QString get = QStringLiteral("GET");
const QString bookLists = QStringLiteral("book/*");
const QString bookTransactions = QStringLiteral("book/transactions");

}  // namespace

Q_DECLARE_METATYPE(Race)

class AnswerRacesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<ShellWindow> ui;
    DevUser *account = nullptr;
    HomePage *home = nullptr;
    QString bookA;  // الف, current at start
    QString bookB;  // ب
    QString sara;   // a party of الف with two receipts
    QString kian;   // a party of الف without transactions
    QString bahar;  // the one party of ب
    QString firstReceipt;
    QString secondReceipt;
    QStringList closed;  // pages in the order they left the navigator

    DevState &state() { return env->server().state(); }
    DevServer &server() { return env->server(); }

    QString addParty(const QString &book, const QString &name, const QString &updatedAt) {
        const QString id = state().newId();
        state().parties.append(QJsonObject{{"id", id}, {"user", account->id}, {"book", book},
                                           {"name", name}, {"updatedAt", updatedAt}});
        return id;
    }

    QString addReceipt(const QString &book, const QString &party, qint64 cost, const QString &date) {
        const QString id = state().newId();
        state().transactions.append(QJsonObject{{"id", id}, {"user", account->id}, {"book", book},
                                                {"accountParty", party}, {"cost", QJsonValue(cost)},
                                                {"ioType", "in"}, {"type", QStringLiteral("نقد")}, {"date", date}});
        return id;
    }

    template <typename P>
    P *waitForTop() {
        if (!QTest::qWaitFor([&] { return ui->top<P>() != nullptr; }, 10'000))
            return nullptr;
        return ui->top<P>();
    }

    // Confirms the question opened last.
    bool confirm() {
        if (!QTest::qWaitFor([&] { return !ui->openLayers<PlatformAlertDialog>().isEmpty(); }, 10'000))
            return false;
        return TestWindow::pressAction(ui->openLayers<PlatformAlertDialog>().last(), QStringLiteral("بله"));
    }

    AccountPartiesPage *partyList() const {
        return qobject_cast<AccountPartiesPage *>(home->tabPage(homenav::partiesPage));
    }

    // Opens the party page from its row of the party list.
    AccountPartyPage *openPartyPage(const QString &partyId) {
        home->openDestination(Destination::home);
        AccountPartiesListModel *model = partyList()->listModel();
        int row = -1;
        if (!QTest::qWaitFor([&] {
                for (int r = 0; r < model->rowCount(); ++r)
                    if (model->partyAt(r) && model->partyAt(r)->id == partyId)
                        return (row = r) >= 0;
                return false;
            }, 10'000))
            return nullptr;
        Q_EMIT partyList()->listView()->clicked(model->index(row));
        return waitForTop<AccountPartyPage>();
    }

    // The party page's row of the transaction, -1 when there is none.
    static int rowOf(AccountPartyPage *page, const QString &transactionId) {
        for (int row = 0; row < page->listModel()->rowCount(); ++row)
            if (page->listModel()->transactionAt(row) && page->listModel()->transactionAt(row)->id == transactionId)
                return row;
        return -1;
    }

    TransactionDetailSheet *openDetails(AccountPartyPage *page, const QString &transactionId) {
        const int row = rowOf(page, transactionId);
        if (row < 0)
            return nullptr;
        page->openTransaction(row);
        // The sheet just opened (one opened before may still be closing).
        TransactionDetailSheet *opened = nullptr;
        (void)QTest::qWaitFor([&] {
            for (TransactionDetailSheet *sheet : ui->openLayers<TransactionDetailSheet>())
                if (!sheet->isClosing())
                    opened = sheet;
            return opened != nullptr;
        }, 10'000);
        return opened;
    }

    // Opens the transaction's edit page from its detail sheet.
    TransactionEditPage *openEditPage(AccountPartyPage *page, const QString &transactionId) {
        TransactionDetailSheet *sheet = openDetails(page, transactionId);
        if (!sheet)
            return nullptr;
        QTest::mouseClick(sheet->editButton(), Qt::LeftButton);
        return waitForTop<TransactionEditPage>();
    }

    BookSwitcherSheet *selectBook(const QString &bookId) {
        BookSwitcherSheet *sheet = home->openBookSwitcher();
        if (!sheet)
            return nullptr;
        const auto book = findById(home->ledger()->user()->bookList, bookId);
        if (!book)
            return nullptr;
        sheet->selectBook(book);
        return sheet;
    }

    // Records a receipt of `amount` on the party page through its add form;
    // true when the form closed back to the page.
    bool recordReceipt(AccountPartyPage *page, const QString &amount) {
        QTest::mouseClick(page->receivedButton(), Qt::LeftButton);
        auto *form = waitForTop<TransactionAddPage>();
        if (!form)
            return false;
        form->amountField()->setText(amount);
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        return QTest::qWaitFor([&] { return ui->top<AccountPartyPage>() == page; }, 10'000);
    }

    // Starts a refresh with the book's transaction lists held from now on;
    // returns how many such lists were asked for before it (-1 when the
    // refresh asked for none).
    qsizetype refreshWithTransactionsHeld() {
        server().delayAnswers(get, bookTransactions, DevServer::untilReleased);
        const qsizetype listsBefore = server().requestsTo(get, bookTransactions).size();
        home->openDestination(Destination::update);
        if (!QTest::qWaitFor([&] { return server().requestsTo(get, bookTransactions).size() > listsBefore; },
                             10'000))
            return -1;
        return listsBefore;
    }

    // Once all answers are in, every open view equals a fresh load.
    void compareWithFreshLoad() {
        server().clearAnswerDelays();
        server().releaseHeldAnswers();
        QVERIFY2(waitForAllAnswers(server()), "answers were still outstanding");
        const QString difference = firstViewDifference(*ui, *home);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // ---- The races ----

    // The party list's transaction load is sent before a delete on the
    // party page and answered after it. The list loads when a book is
    // chosen: ب, then الف again with its transactions held.
    void slowListThenQuickDelete() {
        home = ui->openHome();
        QVERIFY(waitForAllAnswers(server()));
        QVERIFY(selectBook(bookB));
        QTRY_COMPARE(home->ledger()->user()->activeBook->id, bookB);
        QVERIFY(waitForAllAnswers(server()));

        server().delayAnswers(get, bookTransactions, DevServer::untilReleased);
        const qsizetype listsBefore = server().requestsTo(get, bookTransactions).size();
        QTRY_VERIFY(ui->openLayers<BookSwitcherSheet>().isEmpty());
        QVERIFY(selectBook(bookA));
        QTRY_VERIFY_WITH_TIMEOUT(server().requestsTo(get, bookTransactions).size() > listsBefore, 10'000);
        QVERIFY(server().answersPending() > 0);

        AccountPartyPage *page = openPartyPage(sara);
        QVERIFY(page);
        QTRY_VERIFY(rowOf(page, firstReceipt) >= 0);
        TransactionDetailSheet *sheet = openDetails(page, firstReceipt);
        QVERIFY(sheet);
        QTest::mouseClick(sheet->deleteButton(), Qt::LeftButton);
        QVERIFY(confirm());
        QTRY_VERIFY_WITH_TIMEOUT(ui->openLayers<TransactionDetailSheet>().isEmpty(), 10'000);
        QTRY_COMPARE(rowOf(page, firstReceipt), -1);
        QVERIFY2(server().answersPending() > 0, "the list was answered before the delete");

        // The list answer, older than the delete, comes now (it is asked
        // again, and answered at once).
        QVERIFY(releaseAll());
        QVERIFY2(rowOf(page, firstReceipt) < 0, "the deleted row came back on the party page");
        QVERIFY2(!home->ledger()->user()->activeBook->bookTransactions.contains(firstReceipt),
                 "the deleted transaction came back into the ledger's book");
        QCOMPARE(page->balanceAmount()->text(), QStringLiteral("۱۰,۰۰۰ ریال"));
    }

    // A receipt answered while a refresh is between its reads.
    void refreshAroundAnAdd() {
        home = ui->openHome();
        QVERIFY(waitForAllAnswers(server()));
        AccountPartyPage *page = openPartyPage(kian);
        QVERIFY(page);
        QVERIFY(waitForAllAnswers(server()));

        // The refresh reads the user record and the parties, then waits for
        // the book's transactions.
        QVERIFY(refreshWithTransactionsHeld() >= 0);
        QCOMPARE(ui->top<AccountPartyPage>(), page);

        QVERIFY(recordReceipt(page, QStringLiteral("25000")));
        QCOMPARE(int(server().requestsTo(QStringLiteral("POST"), QStringLiteral("book/transaction")).size()), 1);

        // The refresh ends after the receipt.
        QVERIFY(releaseAll());
        QCOMPARE(page->balanceAmount()->text(), QStringLiteral("۲۵,۰۰۰ ریال"));
    }

    // Book ب chosen while its lists load slowly, then الف again.
    void bookSwitchAndBack() {
        home = ui->openHome();
        QVERIFY(waitForAllAnswers(server()));

        server().delayAnswers(get, bookLists, DevServer::untilReleased);
        QVERIFY(selectBook(bookB));
        QTRY_VERIFY_WITH_TIMEOUT(server().answersPending() > 0, 10'000);
        QTRY_COMPARE(home->ledger()->user()->activeBook->id, bookB);

        // Back to الف, whose lists answer at once; ب's answers come after.
        server().clearAnswerDelays();
        QTRY_VERIFY(ui->openLayers<BookSwitcherSheet>().isEmpty());
        const qsizetype answeredBefore = server().answered().size();
        QVERIFY(selectBook(bookA));
        QTRY_COMPARE(home->ledger()->user()->activeBook->id, bookA);
        // الف's party list and then its transactions are in.
        const auto listsOfAAnswered = [&] {
            const QList<DevRequest> &answered = server().answered();
            for (qsizetype i = answeredBefore; i < answered.size(); ++i)
                if (answered[i].verb == get && answered[i].path == bookTransactions &&
                    answered[i].query.queryItemValue(QStringLiteral("id")) == bookA)
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(listsOfAAnswered(), 10'000);
        QVERIFY(server().answersPending() > 0);
        server().releaseHeldAnswers();
        QVERIFY(waitForAllAnswers(server()));

        const auto book = home->ledger()->user()->activeBook;
        QCOMPARE(book->id, bookA);
        QVERIFY2(!findById(book->accountPartyList, bahar), "book الف holds ب's party");
        QVERIFY2(findById(book->accountPartyList, sara) && findById(book->accountPartyList, kian),
                 "book الف lost its own parties");
        for (int row = 0; row < partyList()->listModel()->rowCount(); ++row)
            QVERIFY2(partyList()->listModel()->partyAt(row)->id != bahar, "the party list shows ب's party in الف");
    }

    // A refresh finds the party gone while its transaction edit page is open.
    void partyGoneWithEditOpen() {
        home = ui->openHome();
        QVERIFY(waitForAllAnswers(server()));
        AccountPartyPage *page = openPartyPage(sara);
        QVERIFY(page);
        QTRY_VERIFY(rowOf(page, firstReceipt) >= 0);
        TransactionEditPage *edit = openEditPage(page, firstReceipt);
        QVERIFY(edit);
        QVERIFY(waitForAllAnswers(server()));

        // Both pages note when they leave.
        closed.clear();
        connect(edit, &Page::removed, this, [this] { closed << QStringLiteral("edit page"); });
        connect(page, &Page::removed, this, [this] { closed << QStringLiteral("party page"); });
        QPointer<AccountPartyPage> partyPage(page);

        // Deleted elsewhere: the server no longer has the party.
        state().removeWhere(state().transactions, [this](const QJsonObject &t) {
            return t.value(QLatin1String("accountParty")).toString() == sara;
        });
        state().removeWhere(state().parties,
                            [this](const QJsonObject &p) { return p.value(QLatin1String("id")).toString() == sara; });
        const qsizetype postsBefore = server().requestsTo(QStringLiteral("POST"), QStringLiteral("book/transaction")).size();
        home->openDestination(Destination::update);
        QVERIFY(waitForAllAnswers(server()));

        // Both pages close; what differs is said below.
        (void)QTest::qWaitFor([&] { return closed.size() == 2; }, 5'000);

        // What the user can still press on a party page left open.
        if (partyPage && ui->top<AccountPartyPage>() == partyPage) {
            QTest::mouseClick(partyPage->receivedButton(), Qt::LeftButton);
            if (auto *form = waitForTop<TransactionAddPage>()) {
                form->amountField()->setText(QStringLiteral("5000"));
                QTest::mouseClick(form->saveButton(), Qt::LeftButton);
                QVERIFY(waitForAllAnswers(server()));
            }
        }
        QStringList faults;
        const QList<DevRequest> posts = server().requestsTo(QStringLiteral("POST"), QStringLiteral("book/transaction"));
        for (qsizetype i = postsBefore; i < posts.size(); ++i)
            if (posts[i].field(QStringLiteral("accountParty")) == sara)
                faults << QStringLiteral("a POST went out for the deleted party");
        if (closed != QStringList({QStringLiteral("edit page"), QStringLiteral("party page")}))
            faults << QStringLiteral("the pages that closed, in order: [%1], not [edit page, party page]")
                          .arg(closed.join(QStringLiteral(", ")));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // Two edits of the same receipt, answered in reverse order.
    void twinEdits() {
        home = ui->openHome();
        QVERIFY(waitForAllAnswers(server()));
        AccountPartyPage *page = openPartyPage(sara);
        QVERIFY(page);
        QTRY_VERIFY(rowOf(page, firstReceipt) >= 0);
        QVERIFY(waitForAllAnswers(server()));

        // The first edit's answer is held; its page is left with the back
        // action before the answer.
        server().delayAnswers(QStringLiteral("PATCH"), QStringLiteral("book/transaction"), DevServer::untilReleased);
        TransactionEditPage *first = openEditPage(page, firstReceipt);
        QVERIFY(first);
        first->amountField()->setText(QStringLiteral("30000"));
        QTest::mouseClick(first->saveButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(server().answersPending() > 0, 10'000);
        ui->navigator()->pop();
        QTRY_COMPARE(ui->top<AccountPartyPage>(), page);

        // The second edit, sent later, is answered at once.
        server().clearAnswerDelays();
        TransactionEditPage *second = openEditPage(page, firstReceipt);
        QVERIFY(second);
        second->amountField()->setText(QStringLiteral("40000"));
        QTest::mouseClick(second->saveButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(ui->top<AccountPartyPage>() == page, 10'000);

        // Then the first edit's answer.
        server().releaseHeldAnswers();
        QVERIFY(waitForAllAnswers(server()));
        const auto held = home->ledger()->user()->activeBook->bookTransactions.find(firstReceipt);
        QVERIFY(held);
        QCOMPARE(held->cost, qint64(40'000));
        const int row = rowOf(page, firstReceipt);
        QVERIFY(row >= 0);
        QCOMPARE(page->listModel()->transactionAt(row)->cost, qint64(40'000));
    }

    // After a refresh the amounts tab loads the book's transactions again;
    // a receipt is answered before that list.
    void amountsReloadOlderThanAnAdd() {
        home = ui->openHome();
        QVERIFY(waitForAllAnswers(server()));
        AccountPartyPage *page = openPartyPage(kian);
        QVERIFY(page);
        QVERIFY(waitForAllAnswers(server()));

        // The refresh's own read is let through; the tab's read after it is
        // held.
        const qsizetype listsBefore = refreshWithTransactionsHeld();
        QVERIFY(listsBefore >= 0);
        server().releaseHeldAnswers();
        QTRY_VERIFY_WITH_TIMEOUT(server().requestsTo(get, bookTransactions).size() > listsBefore + 1, 10'000);
        QVERIFY(server().answersPending() > 0);
        server().clearAnswerDelays();

        QVERIFY(recordReceipt(page, QStringLiteral("25000")));
        QTRY_COMPARE(page->balanceAmount()->text(), QStringLiteral("۲۵,۰۰۰ ریال"));

        // The tab's list, older than the receipt, comes now.
        server().releaseHeldAnswers();
        QVERIFY(waitForAllAnswers(server()));
        QCOMPARE(page->balanceAmount()->text(), QStringLiteral("۲۵,۰۰۰ ریال"));
        const auto book = home->ledger()->user()->activeBook;
        bool kept = false;
        for (const auto &transaction : book->bookTransactions)
            kept = kept || (transaction && transaction->accountParty == kian);
        QVERIFY2(kept, "the receipt left the ledger's book with the older list");
    }

    // Saves a receipt of `amount` on the party page with its answer held;
    // true once the server holds it.
    bool sendHeldReceipt(AccountPartyPage *page, const QString &amount) {
        server().delayAnswers(QStringLiteral("POST"), QStringLiteral("book/transaction"), DevServer::untilReleased);
        QTest::mouseClick(page->receivedButton(), Qt::LeftButton);
        auto *form = waitForTop<TransactionAddPage>();
        if (!form)
            return false;
        form->amountField()->setText(amount);
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        return QTest::qWaitFor([&] { return server().answersPending() > 0; }, 10'000);
    }

    // Saves an edit of the transaction's amount with its answer held and
    // leaves the edit page before the answer; true once back on the page.
    bool sendHeldEditAndLeave(AccountPartyPage *page, const QString &transactionId, const QString &amount) {
        server().delayAnswers(QStringLiteral("PATCH"), QStringLiteral("book/transaction"), DevServer::untilReleased);
        TransactionEditPage *edit = openEditPage(page, transactionId);
        if (!edit)
            return false;
        edit->amountField()->setText(amount);
        QTest::mouseClick(edit->saveButton(), Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return server().answersPending() > 0; }, 10'000))
            return false;
        ui->navigator()->pop();
        return QTest::qWaitFor([&] { return ui->top<AccountPartyPage>() == page; }, 10'000);
    }

    // Lets every held answer go and waits for all of them.
    bool releaseAll() {
        server().clearAnswerDelays();
        server().releaseHeldAnswers();
        return waitForAllAnswers(server());
    }

    // A receipt saved, its form left with the back action before the
    // answer: the ledger takes it all the same.
    void receiptLeftBeforeItsAnswer() {
        home = ui->openHome();
        QVERIFY(waitForAllAnswers(server()));
        AccountPartyPage *page = openPartyPage(kian);
        QVERIFY(page);
        QVERIFY(waitForAllAnswers(server()));
        QVERIFY(sendHeldReceipt(page, QStringLiteral("15000")));
        ui->navigator()->pop();
        QTRY_COMPARE(ui->top<AccountPartyPage>(), page);

        QVERIFY(releaseAll());
        QTRY_COMPARE(page->balanceAmount()->text(), QStringLiteral("۱۵,۰۰۰ ریال"));
    }

    // An edit saved, its page left before the answer: the ledger takes the
    // new amount.
    void editLeftBeforeItsAnswer() {
        home = ui->openHome();
        QVERIFY(waitForAllAnswers(server()));
        AccountPartyPage *page = openPartyPage(sara);
        QVERIFY(page);
        QTRY_VERIFY(rowOf(page, firstReceipt) >= 0);
        QVERIFY(waitForAllAnswers(server()));
        QVERIFY(sendHeldEditAndLeave(page, firstReceipt, QStringLiteral("30000")));

        QVERIFY(releaseAll());
        const auto held = home->ledger()->user()->activeBook->bookTransactions.find(firstReceipt);
        QVERIFY(held);
        QCOMPARE(held->cost, qint64(30'000));
        QTRY_COMPARE(page->balanceAmount()->text(), QStringLiteral("۴۰,۰۰۰ ریال"));
    }

    // A receipt's edit is answered after its deletion: the delete takes back
    // what the ledger held, and the late edit brings nothing back.
    void deleteAfterAHeldEdit() {
        home = ui->openHome();
        QVERIFY(waitForAllAnswers(server()));
        AccountPartyPage *page = openPartyPage(sara);
        QVERIFY(page);
        QTRY_VERIFY(rowOf(page, firstReceipt) >= 0);
        QVERIFY(waitForAllAnswers(server()));
        QVERIFY(sendHeldEditAndLeave(page, firstReceipt, QStringLiteral("5000")));

        TransactionDetailSheet *sheet = openDetails(page, firstReceipt);
        QVERIFY(sheet);
        QTest::mouseClick(sheet->deleteButton(), Qt::LeftButton);
        QVERIFY(confirm());
        QTRY_VERIFY_WITH_TIMEOUT(
            !server().requestsTo(QStringLiteral("DELETE"), QStringLiteral("book/transaction")).isEmpty(), 10'000);
        QTRY_VERIFY_WITH_TIMEOUT(ui->openLayers<TransactionDetailSheet>().isEmpty(), 10'000);

        QVERIFY(releaseAll());
        const auto book = home->ledger()->user()->activeBook;
        QVERIFY(!book->bookTransactions.contains(firstReceipt));
        QCOMPARE(book->debtSum, qint64(10'000));
        QTRY_COMPARE(page->balanceAmount()->text(), QStringLiteral("۱۰,۰۰۰ ریال"));
    }

    // A receipt deleted on another device: once the book's lists load
    // again (another book chosen and back), it is gone with its sums.
    void receiptDeletedElsewhereThenListsLoad() {
        home = ui->openHome();
        QVERIFY(waitForAllAnswers(server()));
        state().removeWhere(state().transactions, [this](const QJsonObject &t) {
            return t.value(QLatin1String("id")).toString() == firstReceipt;
        });
        QVERIFY(selectBook(bookB));
        QTRY_COMPARE(home->ledger()->user()->activeBook->id, bookB);
        QVERIFY(waitForAllAnswers(server()));
        QTRY_VERIFY(ui->openLayers<BookSwitcherSheet>().isEmpty());
        QVERIFY(selectBook(bookA));
        QTRY_COMPARE(home->ledger()->user()->activeBook->id, bookA);
        QVERIFY(waitForAllAnswers(server()));
        QVERIFY(!home->ledger()->user()->activeBook->bookTransactions.contains(firstReceipt));
    }

    // "امروز" chosen on the party list, then a refresh: the card keeps
    // today's totals.
    void todayChosenThenARefresh() {
        addReceipt(bookA, kian, 7'000, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
        home = ui->openHome();
        QVERIFY(waitForAllAnswers(server()));
        QRadioButton *today = partyList()->periodButton(DateFilter::today);
        QVERIFY(today);
        today->click();
        QTRY_COMPARE(partyList()->period(), DateFilter::today);
        QTRY_COMPARE(partyList()->summary().debtValue, qint64(7'000));
        home->openDestination(Destination::update);
        QVERIFY(waitForAllAnswers(server()));
        QCOMPARE(partyList()->period(), DateFilter::today);
        QTRY_COMPARE(partyList()->summary().debtValue, qint64(7'000));
    }

    // A book made while a refresh reads: it stays, and stays current.
    void bookCreatedDuringARefresh() {
        home = ui->openHome();
        QVERIFY(waitForAllAnswers(server()));
        QVERIFY(refreshWithTransactionsHeld() >= 0);
        home->ledger()->add<LedgerShowNewBookPageEvent>();
        BookCreatePage *create = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((create = findBookCreatePage()) != nullptr, 10'000);
        create->nameField()->setText(QStringLiteral("پ"));
        QTest::mouseClick(create->createButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(
            !server().requestsTo(QStringLiteral("POST"), QStringLiteral("book")).isEmpty(), 10'000);
        QVERIFY(releaseAll());
        const auto current = home->ledger()->user()->activeBook;
        QVERIFY(current);
        QCOMPARE(current->name, QStringLiteral("پ"));
        QCOMPARE(readActiveBookId(), current->id);
    }

    // The current book renamed while a refresh reads: the name stays, and
    // the book stays current.
    void bookRenamedDuringARefresh() {
        home = ui->openHome();
        QVERIFY(waitForAllAnswers(server()));
        QVERIFY(selectBook(bookB));
        QTRY_COMPARE(home->ledger()->user()->activeBook->id, bookB);
        QVERIFY(waitForAllAnswers(server()));
        QTRY_VERIFY(ui->openLayers<BookSwitcherSheet>().isEmpty());
        QVERIFY(refreshWithTransactionsHeld() >= 0);
        BookSwitcherSheet *sheet = home->openBookSwitcher();
        QVERIFY(sheet);
        sheet->editBook(findById(home->ledger()->user()->bookList, bookB));
        auto *edit = waitForTop<BookEditPage>();
        QVERIFY(edit);
        edit->nameField()->setText(QStringLiteral("ب تازه"));
        QTest::mouseClick(edit->saveButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(
            !server().requestsTo(QStringLiteral("PATCH"), QStringLiteral("book")).isEmpty(), 10'000);
        QVERIFY(releaseAll());
        const auto current = home->ledger()->user()->activeBook;
        QCOMPARE(current->id, bookB);
        QCOMPARE(current->name, QStringLiteral("ب تازه"));
    }

    // A receipt answered after the user logged out: the old record never
    // becomes current again.
    void answerAfterALogout() {
        home = ui->openHome();
        QVERIFY(waitForAllAnswers(server()));
        AccountPartyPage *page = openPartyPage(kian);
        QVERIFY(page);
        QVERIFY(waitForAllAnswers(server()));
        const auto ledger = home->ledger();
        QVERIFY(sendHeldReceipt(page, QStringLiteral("15000")));
        ledger->add<LedgerLogoutEvent>();
        QTRY_VERIFY(!ledger->user());
        QVERIFY(releaseAll());
        QVERIFY2(!ledger->user(), "an answer after the logout made the old record current again");
    }

    BookCreatePage *findBookCreatePage() const {
        return qobject_cast<BookCreatePage *>(home->currentTabPage());
    }

private Q_SLOTS:
    void init() {
        env = std::make_unique<TestEnvironment>();
        account = &env->signIn(QStringLiteral("فروشنده"), QStringLiteral("09120000000"));
        bookA = env->addBook(account->id, QStringLiteral("الف"));
        bookB = env->addBook(account->id, QStringLiteral("ب"));
        sara = addParty(bookA, QStringLiteral("سارا"), QStringLiteral("2024-03-02T08:00:00.000Z"));
        kian = addParty(bookA, QStringLiteral("کیان"), QStringLiteral("2024-03-01T08:00:00.000Z"));
        bahar = addParty(bookB, QStringLiteral("بهار"), QStringLiteral("2024-03-03T08:00:00.000Z"));
        firstReceipt = addReceipt(bookA, sara, 25'000, QStringLiteral("2024-03-01T10:00:00.000Z"));
        secondReceipt = addReceipt(bookA, sara, 10'000, QStringLiteral("2024-03-02T10:00:00.000Z"));
        state().banks.append(QJsonObject{{"id", state().newId()}, {"user", account->id},
                                         {"name", QStringLiteral("ملت")}, {"balance", QJsonValue(qint64(0))}});
        saveActiveBookId(bookA);
        saveDashboardTutorialFlag(true);
        saveMainTutorialFlag(true);
        ui = std::make_unique<ShellWindow>();
    }
    void cleanup() {
        if (env) {
            server().clearAnswerDelays();
            server().releaseHeldAnswers();
        }
        ui.reset();
        env.reset();
        home = nullptr;
    }

    void answersInAnyOrder_data() {
        QTest::addColumn<Race>("race");
        QTest::newRow("slow list then quick delete") << Race::slowListThenQuickDelete;
        QTest::newRow("refresh around an add") << Race::refreshAroundAnAdd;
        QTest::newRow("book switch and back with slow lists") << Race::bookSwitchAndBack;
        QTest::newRow("party gone with its edit page open") << Race::partyGoneWithEditOpen;
        QTest::newRow("twin answers to two edits") << Race::twinEdits;
        QTest::newRow("amounts reload older than an add") << Race::amountsReloadOlderThanAnAdd;
        QTest::newRow("a receipt left before its answer") << Race::receiptLeftBeforeItsAnswer;
        QTest::newRow("an edit left before its answer") << Race::editLeftBeforeItsAnswer;
        QTest::newRow("a delete after a held edit") << Race::deleteAfterAHeldEdit;
        QTest::newRow("a receipt deleted elsewhere, then the lists load")
            << Race::receiptDeletedElsewhereThenListsLoad;
        QTest::newRow("today chosen, then a refresh") << Race::todayChosenThenARefresh;
        QTest::newRow("a book made during a refresh") << Race::bookCreatedDuringARefresh;
        QTest::newRow("a book renamed during a refresh") << Race::bookRenamedDuringARefresh;
        QTest::newRow("an answer after a logout") << Race::answerAfterALogout;
    }
    void answersInAnyOrder() {
        QFETCH(Race, race);
        switch (race) {
        case Race::slowListThenQuickDelete:
            slowListThenQuickDelete();
            break;
        case Race::refreshAroundAnAdd:
            refreshAroundAnAdd();
            break;
        case Race::bookSwitchAndBack:
            bookSwitchAndBack();
            break;
        case Race::partyGoneWithEditOpen:
            partyGoneWithEditOpen();
            break;
        case Race::twinEdits:
            twinEdits();
            break;
        case Race::amountsReloadOlderThanAnAdd:
            amountsReloadOlderThanAnAdd();
            break;
        case Race::receiptLeftBeforeItsAnswer:
            receiptLeftBeforeItsAnswer();
            break;
        case Race::editLeftBeforeItsAnswer:
            editLeftBeforeItsAnswer();
            break;
        case Race::deleteAfterAHeldEdit:
            deleteAfterAHeldEdit();
            break;
        case Race::receiptDeletedElsewhereThenListsLoad:
            receiptDeletedElsewhereThenListsLoad();
            break;
        case Race::todayChosenThenARefresh:
            todayChosenThenARefresh();
            break;
        case Race::bookCreatedDuringARefresh:
            bookCreatedDuringARefresh();
            break;
        case Race::bookRenamedDuringARefresh:
            bookRenamedDuringARefresh();
            break;
        case Race::answerAfterALogout:
            answerAfterALogout();
            return;  // no record is left to compare with a fresh load
        }
        if (QTest::currentTestFailed())
            return;
        compareWithFreshLoad();
    }
};

QTEST_MAIN(AnswerRacesTest)
#include "tst_answerraces.moc"
