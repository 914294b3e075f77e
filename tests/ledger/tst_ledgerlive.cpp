// Lists with an active search follow the ledger: the transactions tab, the
// party list and the party page run their search again over the current
// records on every ledger change, so a transaction deleted elsewhere leaves,
// a new one that matches shows, and an edited party shows its new name and
// opens the ledger's current object.

#include "core/format/DateFormat.h"
#include "core/format/LocalClock.h"
#include "home/data/LedgerLookup.h"
#include "home/data/TransactionController.h"
#include "ledger/AccountPartiesController.h"
#include "ledger/AccountPartiesListModel.h"
#include "ledger/AccountPartiesPage.h"
#include "ledger/AccountPartiesQueries.h"
#include "ledger/AccountPartyController.h"
#include "ledger/AccountPartyPage.h"
#include "ledger/BookTransactionsModel.h"
#include "ledger/PartyPageOpeners.h"
#include "ledger/PartyStatementPdf.h"
#include "ledger/PartyTransactionsModel.h"
#include "ledger/TransactionDetailSheet.h"
#include "ledger/TransactionEditPage.h"
#include "ledger/TransactionsPage.h"
#include "ui/SearchField.h"

#include <QLineEdit>
#include <QListView>
#include <QTest>

class LedgerLiveTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PartyPageFixture> data;
    std::unique_ptr<TestWindow> window;

    std::shared_ptr<BookTransaction> storedWithCost(qint64 cost) const {
        for (const auto &transaction : data->ledger->user()->activeBook->bookTransactions)
            if (transaction && transaction->cost == cost)
                return transaction;
        return nullptr;
    }

    std::shared_ptr<BookTransaction> newTransaction(qint64 cost) const {
        auto made = std::make_shared<BookTransaction>();
        made->id = data->env->server().state().newId();
        made->cost = cost;
        made->costToman = cost / 10;
        made->accountParty = data->partyId;
        made->ioType = BookTransActionType::income;
        made->date = QDateTime::currentDateTime();
        return made;
    }

    // Two stored transactions that match the search "123" and one that does not.
    void threeStored() {
        data->addStoredTransaction(12'300, true);
        data->addStoredTransaction(12'305, false);
        data->addStoredTransaction(50'000, true);
        data->reloadUser();
    }

    // What a ledger change does: "delete" drops the 12,300 one, "add" brings a
    // matching 12,399 one and a 70,000 one that does not match.
    void change(const QString &what) {
        if (what == "delete") {
            data->ledger->add<LedgerTransactionDeletedEvent>(storedWithCost(12'300), data->ledger->request());
        } else {
            data->ledger->add<LedgerTransactionAddedEvent>(newTransaction(12'399), data->ledger->request());
            data->ledger->add<LedgerTransactionAddedEvent>(newTransaction(70'000), data->ledger->request());
        }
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

    // A record's date is kept in UTC; every screen reads it on the local
    // clock (the tests' clock is 3:30 ahead of UTC): 21:00 UTC on 19 March
    // 2024 is 00:30 on 20 March, the first day of 1403.
    void aDateReadsTheLocalClockOnEveryScreen() {
        const QDateTime utc(QDate(2024, 3, 19), QTime(21, 0), Qt::UTC);
        const QDateTime local(QDate(2024, 3, 20), QTime(0, 30));
        if (utc != local)
            QSKIP("needs the tests' clock, 3:30 ahead of UTC");
        data->addStoredTransaction(40'000, true, utc);
        data->reloadUser();
        const auto stored = storedWithCost(40'000);
        QVERIFY(stored);
        const BookTransactionList &transactions = data->user->activeBook->bookTransactions.records();

        // The party page's row and the edit page's date and time.
        AccountPartyPage *page = openPartyPage(*data, *window);
        QTRY_COMPARE(page->listModel()->rowCount(), 1);
        QCOMPARE(page->listModel()->index(0).data(PartyTransactionsModel::SubtitleRole).toString(),
                 formatJalaliDate(local));
        auto *edit = new TransactionEditPage(stored, data->user->activeBook, data->party(),
                                             makeController<TransactionController>());
        window->navigator()->push(edit);
        QCOMPARE(edit->dateTime()->date(), local.date());
        QCOMPARE(edit->dateTime()->time(), local.time());

        // The party list's total of the day, and the statement's range and days.
        const Book *book = data->user->activeBook.get();
        QCOMPARE(bookTotals(book, DateFilter::today, QDateTime(local.date(), QTime(12, 0))).inSum, 40'000);
        QCOMPARE(bookTotals(book, DateFilter::today, QDateTime(utc.date(), QTime(12, 0))).inSum, 0);
        QCOMPARE(defaultReportRange(transactions).first.date(), local.date());
        QCOMPARE(transactionsInStatementRange(transactions, local.date(), local.date()).size(), size_t(1));
        QCOMPARE(transactionsInStatementRange(transactions, utc.date(), utc.date()).size(), size_t(0));
    }

    // A date edited to just after local midnight: once saved, the open
    // party page's row and the ledger's record read what a fresh load from
    // the server reads.
    void anEditedDateAgreesWithAFreshLoad() {
        data->addStoredTransaction(40'000, true, QDateTime(QDate(2024, 3, 19), QTime(12, 0), Qt::UTC));
        data->reloadUser();
        AccountPartyPage *page = openPartyPage(*data, *window);
        QTRY_COMPARE(page->listModel()->rowCount(), 1);
        // The row's detail sheet opens the edit page.
        page->openTransaction(0);
        TransactionDetailSheet *sheet = nullptr;
        QTRY_VERIFY(!window->openLayers<TransactionDetailSheet>().isEmpty());
        sheet = window->openLayers<TransactionDetailSheet>().front();
        QTest::mouseClick(sheet->editButton(), Qt::LeftButton);
        TransactionEditPage *edit = nullptr;
        QTRY_VERIFY((edit = window->top<TransactionEditPage>()));
        // Whenever the row is drawn anew it shows the ledger's record: never
        // an answer the ledger has not taken yet.
        QStringList disagreements;
        const auto rowAgrees = [&] {
            if (page->listModel()->rowCount() == 0)
                return;
            const auto held = storedWithCost(40'000);
            const QString shown = page->listModel()->index(0).data(PartyTransactionsModel::SubtitleRole).toString();
            if (!held || shown != held->dateText.value_or(QString()))
                disagreements << shown;
        };
        connect(page->listModel(), &QAbstractItemModel::modelReset, this, rowAgrees);
        connect(page->listModel(), &QAbstractItemModel::dataChanged, this, rowAgrees);
        edit->applyPickedDate(QDate(2024, 3, 20));
        edit->applyPickedTime(QTime(0, 10));
        QTest::mouseClick(edit->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(window->navigator()->top(), page);

        const auto fresh = User::fromJson(data->env->server().state().userJson(*data->serverUser));
        std::shared_ptr<BookTransaction> loaded;
        for (const auto &book : fresh->bookList)
            for (const auto &transaction : book->bookTransactions)
                if (transaction && transaction->cost == 40'000)
                    loaded = transaction;
        QVERIFY(loaded && loaded->date);
        QCOMPARE(onLocalClock(*loaded->date), QDateTime(QDate(2024, 3, 20), QTime(0, 10)));
        QTRY_COMPARE(page->listModel()->index(0).data(PartyTransactionsModel::SubtitleRole).toString(),
                     loaded->dateText.value());
        const auto held = storedWithCost(40'000);
        QVERIFY(held && held->date);
        QCOMPARE(*held->date, *loaded->date);
        QCOMPARE(held->dateText.value(), loaded->dateText.value());
        QCOMPARE(disagreements, QStringList());
    }

    void searchFollowsTheLedger_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("rows");
        QTest::newRow("transactions tab, deleted elsewhere") << "tab" << "delete" << 1;
        QTest::newRow("transactions tab, added elsewhere") << "tab" << "add" << 3;
        QTest::newRow("party page, deleted in the ledger") << "party page" << "delete" << 1;
    }
    void searchFollowsTheLedger() {
        QFETCH(QString, list);
        QFETCH(QString, what);
        QFETCH(int, rows);
        threeStored();
        std::function<int()> shown;
        if (list == "tab") {
            auto *tab = openHomeTab<TransactionsPage, TransactionController>(*data, *window);
            QCOMPARE(tab->listModel()->rowCount(), 3);
            tab->searchField()->setText(QStringLiteral("123"));
            QTRY_COMPARE(tab->listModel()->rowCount(), 2);
            shown = [tab] { return tab->listModel()->rowCount(); };
        } else {
            AccountPartyPage *page = openPartyPage(*data, *window);
            QVERIFY(QTest::qWaitFor([&] { return !page->loading().isShown() && !page->isListSpinnerShown(); }));
            QTRY_COMPARE(page->listModel()->rowCount(), 3);
            page->searchField()->setText(QStringLiteral("123"));
            QTRY_COMPARE(page->listModel()->rowCount(), 2);
            shown = [page] { return page->listModel()->rowCount(); };
        }
        change(what);
        QTRY_COMPARE(shown(), rows);
        QTest::qWait(100);
        QCOMPARE(shown(), rows);
    }

    // The party list searching for the new name: after the edit reaches the
    // ledger the row shows, and it opens the ledger's current party.
    void partyListSearchAfterAnEdit() {
        auto *tab = openHomeTab<AccountPartiesPage, AccountPartiesController>(*data, *window);
        QTRY_COMPARE(tab->listModel()->rowCount(), 1);
        tab->searchField()->setText(QStringLiteral("کریمی"));
        QTRY_COMPARE(tab->listModel()->rowCount(), 0);

        auto edited = std::make_shared<AccountParty>(*data->party());
        edited->name = QStringLiteral("سارا کریمی");
        data->ledger->add<LedgerAccountPartyEditedEvent>(edited, data->ledger->request());
        QTRY_COMPARE(tab->listModel()->rowCount(), 1);
        QCOMPARE(tab->listModel()->partyAt(0)->name, QStringLiteral("سارا کریمی"));
        QVERIFY(tab->listModel()->index(0).data().toString().contains(QStringLiteral("سارا کریمی")));

        const QModelIndex row = tab->listModel()->index(0);
        QTest::mouseClick(tab->listView()->viewport(), Qt::LeftButton, {},
                          tab->listView()->visualRect(row).center());
        QTRY_VERIFY(window->top<AccountPartyPage>());
        AccountPartyPage *opened = window->top<AccountPartyPage>();
        QCOMPARE(opened->party(), ledgerlookup::party(data->ledger.get(), data->partyId));
        QCOMPARE(opened->party()->name, QStringLiteral("سارا کریمی"));
    }
};

QTEST_MAIN(LedgerLiveTest)
#include "tst_ledgerlive.moc"
