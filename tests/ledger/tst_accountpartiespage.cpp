// The party list tab against the stand-in server: what it shows at start,
// search, sort and filter with their chips, the summary and its period,
// adding a party (with the contact picker), the reactions to the ledger and
// the first-run tutorial.

#include "support/ShellWindow.h"

#include "core/storage/Preferences.h"
#include "home/data/LedgerController.h"
#include "ledger/AccountPartiesFilterChips.h"
#include "ledger/AccountPartiesFilterSheet.h"
#include "ledger/AccountPartiesListModel.h"
#include "ledger/AccountPartiesPage.h"
#include "ledger/AccountPartyNewSheet.h"
#include "ledger/NeedBookDialog.h"
#include "support/StateRecorder.h"
#include "support/TestEnvironment.h"
#include "ui/Chip.h"
#include "ui/CoachMarkOverlay.h"
#include "ui/ContactPicker.h"
#include "ui/OutlinedTextField.h"
#include "ui/SearchField.h"
#include "ui/ToggleSwitch.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

class AccountPartiesPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // Declared after env, so it is also destroyed before it; cleanup keeps the same order.
    std::unique_ptr<ShellWindow> ui;
    // Not owned: the address of what signIn returned, replaced by the next init.
    DevUser *account = nullptr;
    // The book that addParty and addMoney write to. A test may point it at another book to seed
    // that one with the same helpers.
    QString bookId;

    // `minutesAgo` dates the last change, and the list's default order is newest change first.
    // With 2 the party is dated 120 seconds back and so stands behind one made with 1. The time is
    // written in UTC.
    QString addParty(const QString &name, const QString &phone = {}, int minutesAgo = 0) {
        const QString id = env->server().state().newId();
        env->server().state().parties.append(
            QJsonObject{{QStringLiteral("id"), id},
                        {QStringLiteral("user"), account->id},
                        {QStringLiteral("book"), bookId},
                        {QStringLiteral("name"), name},
                        {QStringLiteral("phoneNumber"), phone},
                        {QStringLiteral("updatedAt"),
                         QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo).toString(Qt::ISODateWithMs)}});
        return id;
    }

    // Money received from the party ("in") or paid to it, `daysAgo` days ago.
    void addMoney(const QString &partyId, qint64 cost, bool in, int daysAgo = 0) {
        // Stored directly on the server, so no ledger hears of it; a page sees it when the record
        // or the list is next fetched. With `daysAgo` 40 the entry counts in the total but not for
        // today.
        env->server().state().transactions.append(QJsonObject{
            {QStringLiteral("id"), env->server().state().newId()},
            {QStringLiteral("user"), account->id},
            {QStringLiteral("book"), bookId},
            {QStringLiteral("accountParty"), partyId},
            {QStringLiteral("cost"), QJsonValue(cost)},
            {QStringLiteral("ioType"), in ? QStringLiteral("in") : QStringLiteral("out")},
            {QStringLiteral("date"), QDateTime::currentDateTimeUtc().addDays(-daysAgo).toString(Qt::ISODateWithMs)}});
    }

    // A book of four parties, newest change first: سارا (received 150,000:
    // a creditor), رضا (paid 70,000: a debtor), نیما (settled) and آرش (a
    // debtor of 20,000, paid 40 days ago).
    void fourParties() {
        // The last arguments, 1 to 4 minutes, fix the default order سارا, رضا, نیما, آرش. Call
        // this before openPage, so that the parties are already in the record the page starts
        // from.
        const QString sara = addParty(QStringLiteral("سارا"), QStringLiteral("09121112222"), 1);
        const QString reza = addParty(QStringLiteral("رضا"), QStringLiteral("09123334444"), 2);
        const QString nima = addParty(QStringLiteral("نیما"), QString(), 3);
        const QString arash = addParty(QStringLiteral("آرش"), QStringLiteral("09351112222"), 4);
        addMoney(sara, 150'000, true);
        addMoney(reza, 70'000, false);
        addMoney(nima, 5'000, true);
        addMoney(nima, 5'000, false);
        // The one old payment separates the periods. In total 155,000 came in and 95,000 went out,
        // a difference of 60,000; today 75,000 went out, a difference of 80,000.
        addMoney(arash, 20'000, false, 40);
    }

    // Set by openPage and null until then. Tests reach the ledger, the user record and the page
    // index through it.
    HomePage *home = nullptr;

    // Tab 0 is the party list. The cast gives null if another kind of page stands there. Each call
    // opens a new home, so pointers taken from an earlier one should be replaced.
    AccountPartiesPage *openPage() {
        home = ui->openHome();
        return qobject_cast<AccountPartiesPage *>(home->tabPage(0));
    }

    // Reads the list model, so the names come in shown order and after search and filter. It is
    // not a pure read: catchUp makes a page that is out of view apply its pending changes first.
    static QStringList shownNames(AccountPartiesPage *page) {
        // A tab out of view redraws when shown: it is read as it then shows.
        page->catchUp();
        QStringList names;
        for (const auto &party : page->listModel()->parties())
            names << party->name;
        return names;
    }

    // Texts in display order: the chip for the sort first, then those for the chosen statuses. The
    // default sort, newest, has no chip.
    static QStringList chipTexts(AccountPartiesPage *page) {
        QStringList texts;
        for (Chip *chip : page->filterChips()->chips())
            texts << chip->text();
        return texts;
    }

    static void confirm(AccountPartiesFilterSheet *sheet) { QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton); }

    // Waits until the page's first load has answered.
    bool waitUntilIdle(AccountPartiesPage *page) {
        // Idle means neither initial nor busy, so a load that failed counts as well. Returns false
        // if the wait times out, which is why callers wrap it in QVERIFY.
        return QTest::qWaitFor([page] {
            const auto &state = page->controller()->state();
            return !stateAs<AccountPartiesInitialState>(state) && !stateAs<AccountPartiesBusyState>(state);
        });
    }

private Q_SLOTS:
    // The window is made last, when the user and the active book are in place. No home is opened
    // yet, which leaves each test room to seed data or set up a failure.
    void init() {
        env = std::make_unique<TestEnvironment>();
        account = &env->signIn();
        bookId = env->addBook(account->id, QStringLiteral("فروش"));
        saveActiveBookId(bookId);
        ui = std::make_unique<ShellWindow>();
    }
    void cleanup() {
        // The picker is set through a free function and is not part of the window, so it would
        // outlive the test that installed it.
        setContactPicker({});
        // The window goes before the environment, so no page is left that could still talk to a
        // server already gone.
        ui.reset();
        env.reset();
        home = nullptr;
    }

    // ---- start ----

    void partiesOfTheUserRecordShowAtOnce() {
        fourParties();
        AccountPartiesPage *page = openPage();
        QVERIFY(page);
        QCOMPARE(page->listModel()->rowCount(), 4);
        QCOMPARE(page->listView()->isVisibleTo(page), true);
        QTest::qWait(50);
        // The list came with the user record, so opening the page needs no request of its own; the
        // short wait gives a stray one time to show up.
        QVERIFY(env->server().requestsTo(QStringLiteral("GET"), QStringLiteral("book/ap")).isEmpty());
        // The summary starts as the book's own: 150,000 + 5,000 received
        // and 70,000 + 5,000 + 20,000 paid in a rial book.
        QCOMPARE(page->summaryCard()->amountLabel()->text(), QStringLiteral("۶۰,۰۰۰ ریال"));
        // 155,000 received against 95,000 paid leaves the user owing 60,000. The card speaks from
        // the user's side, while a party who gave money, such as سارا, is listed as a creditor.
        QCOMPARE(page->summaryCard()->statusLabel()->text(), QStringLiteral("بدهکار هستید"));
        QVERIFY(page->periodButton(DateFilter::total)->isChecked());
    }

    void anEmptyBookLoadsAndPassesTheListsOn() {
        AccountPartiesPage *page = openPage();
        // Attached after openPage because the ledger belongs to the home that it opens; the load's
        // answers come later through the event loop.
        StateRecorder<LedgerController> ledger(home->ledger());
        QVERIFY(ledger.waitFor<LedgerTransactionsLoadedState>());
        // The page loads parties and transactions with its own controller and hands them to the
        // ledger. One parties state and one GET show that it does so once.
        QTRY_COMPARE(ledger.countOf<LedgerAccountPartiesLoadedState>(), 1);
        QCOMPARE(env->server().requestsTo(QStringLiteral("GET"), QStringLiteral("book/ap")).size(), 1);
        QCOMPARE(page->listMessage(), QStringLiteral("هنوز هیچ طرف حسابی ثبت نشده"));
    }

    void aFailedLoadSaysSo() {
        // Set up before the page opens, because opening it with an empty book already starts the
        // load.
        env->server().failNext(QStringLiteral("GET"), QStringLiteral("book/ap"),
                               DevResponse::message(500, QStringLiteral("خطا")));
        AccountPartiesPage *page = openPage();
        // The page shows its own fixed text here and not the server's "خطا".
        QTRY_COMPARE(page->listMessage(), QStringLiteral("خطایی در دریافت لیست طرف\u200cحساب ها بوجوده آمده است."));
        QCOMPARE(page->summaryCard()->amountLabel()->text(), QStringLiteral("۰ ریال"));
    }

    // ---- search ----

    void search_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("message");
        // The stored phone is 09123334444 in Latin digits, and the query ۳۳۳۴ has to match the
        // 3334 inside it. No other phone contains that run.
        QTest::newRow("phone in Persian digits") << QStringLiteral("۳۳۳۴") << QStringList{"رضا"} << QString();
        QTest::newRow("part of a name") << QStringLiteral("یم") << QStringList{"نیما"} << QString();
        QTest::newRow("nothing") << QStringLiteral("زهره") << QStringList{} << QStringLiteral("موردی یافت نشد");
    }
    void search() {
        QFETCH(QString, query);
        QFETCH(QStringList, names);
        QFETCH(QString, message);
        fourParties();
        AccountPartiesPage *page = openPage();
        page->searchField()->setFocus();
        // Text goes in as typing into the focused field, the way a user enters it, and the list
        // follows a moment later, hence the retry below.
        typeText(page->searchField(), query);
        QTRY_COMPARE(shownNames(page), names);
        QCOMPARE(page->listMessage(), message);
        // A search without a match shows the message alone; the picture is for a filter that finds
        // nothing.
        QVERIFY(!page->showsNothingFoundImage());
        // Clearing the field shows every party again.
        page->searchField()->clear();
        QTRY_COMPARE(shownNames(page).size(), 4);
    }

    // ---- sort and filter ----

    void sortFilterAndChips() {
        fourParties();
        AccountPartiesPage *page = openPage();
        AccountPartiesFilterSheet *sheet = page->openFilterSheet();
        QVERIFY(sheet);
        // The sheet may be deleted once it has closed. QPointer then turns null, so the later
        // check accepts either a deleted sheet or one still closing.
        QPointer<AccountPartiesFilterSheet> first(sheet);
        QVERIFY(sheet->sortChip(ListSortType::newest)->isChecked());
        QTest::mouseClick(sheet->debtorsChip(), Qt::LeftButton);
        QTest::mouseClick(sheet->sortChip(ListSortType::alphabetic), Qt::LeftButton);
        // A tap on the chosen sort keeps it.
        QTest::mouseClick(sheet->sortChip(ListSortType::alphabetic), Qt::LeftButton);
        QVERIFY(sheet->sortChip(ListSortType::alphabetic)->isChecked());
        confirm(sheet);
        // The debtors are رضا (70,000) and آرش (20,000). Alphabetic order puts آ before ر, the
        // reverse of the default order.
        QTRY_COMPARE(shownNames(page), (QStringList{"آرش", "رضا"}));
        QVERIFY(!first || first->isClosing());
        QVERIFY(page->filterChips()->isVisible());
        QCOMPARE(chipTexts(page), (QStringList{"حروف الفبا(آ-ی)", "بدهکاران"}));

        // The sheet opens again with that choice.
        sheet = page->openFilterSheet();
        QVERIFY(sheet->sortChip(ListSortType::alphabetic)->isChecked());
        QVERIFY(sheet->debtorsChip()->isChecked());
        QVERIFY(!sheet->creditorsChip()->isChecked() && !sheet->clearChip()->isChecked());
        // Closed without confirming, so the choice on the page must stay as it was.
        sheet->close();

        // Removing the status chip keeps the sort; removing the sort chip
        // keeps the filters and restores the received order.
        QTest::mouseClick(page->filterChips()->chips().at(1), Qt::LeftButton,
                          {}, page->filterChips()->chips().at(1)->closeRect().center());
        QTRY_COMPARE(chipTexts(page), (QStringList{"حروف الفبا(آ-ی)"}));
        // With the status filter gone all four are back, still in alphabetic order: آ, ر, س, ن.
        QCOMPARE(shownNames(page), (QStringList{"آرش", "رضا", "سارا", "نیما"}));
        Chip *sortChip = page->filterChips()->chips().at(0);
        // The click aims at the chip's close area. Without a position mouseClick would hit the
        // middle of the chip instead.
        QTest::mouseClick(sortChip, Qt::LeftButton, {}, sortChip->closeRect().center());
        // Removing the sort chip falls back to newest, which has no chip of its own, so the row
        // ends up empty and the order is that of fourParties.
        QTRY_COMPARE(chipTexts(page), QStringList());
        QCOMPARE(shownNames(page), (QStringList{"سارا", "رضا", "نیما", "آرش"}));
    }

    void filterStaysWithTheNextTotals() {
        fourParties();
        AccountPartiesPage *page = openPage();
        AccountPartiesFilterSheet *sheet = page->openFilterSheet();
        // Two status chips may be on together and add up: settled gives نیما, creditors gives
        // سارا.
        QTest::mouseClick(sheet->clearChip(), Qt::LeftButton);
        QTest::mouseClick(sheet->creditorsChip(), Qt::LeftButton);
        confirm(sheet);
        QTRY_COMPARE(shownNames(page), (QStringList{"سارا", "نیما"}));
        QCOMPARE(chipTexts(page), (QStringList{"تسویه", "طلبکاران"}));
        // A transaction elsewhere brings new totals: the filter stays active
        // and runs again over the current parties.
        auto transaction = std::make_shared<BookTransaction>();
        transaction->id = QStringLiteral("elsewhere");
        transaction->book = bookId;
        // Matches none of the parties, so no balance changes and the filter must give the same
        // names when it runs again.
        transaction->accountParty = QStringLiteral("nobody");
        transaction->date = QDateTime::currentDateTime();
        home->ledger()->add<LedgerTransactionAddedEvent>(transaction, home->ledger()->request());
        // A fixed wait, because the expected names are already shown: a retrying check would pass
        // at once, before the ledger's event had been handled.
        QTest::qWait(100);
        QVERIFY(page->filterChips()->isVisible());
        QCOMPARE(shownNames(page), (QStringList{"سارا", "نیما"}));
    }

    void aFilterThatFindsNothingShowsThePicture() {
        // A party without transactions is settled, so the debtors filter leaves the list empty
        // although the book is not.
        addParty(QStringLiteral("نیما"));
        AccountPartiesPage *page = openPage();
        AccountPartiesFilterSheet *sheet = page->openFilterSheet();
        QTest::mouseClick(sheet->debtorsChip(), Qt::LeftButton);
        confirm(sheet);
        QTRY_COMPARE(page->listMessage(), QStringLiteral("موردی یافت نشد"));
        QVERIFY(page->showsNothingFoundImage());
        QCOMPARE(chipTexts(page), (QStringList{"بدهکاران"}));
    }

    // ---- summary ----

    void periodAndBreakdown() {
        fourParties();
        AccountPartiesPage *page = openPage();
        // Today: 155,000 received, 75,000 paid (the 40-day-old payment
        // does not count).
        QTest::mouseClick(page->periodButton(DateFilter::today), Qt::LeftButton);
        QTRY_VERIFY(page->periodButton(DateFilter::today)->isChecked());
        // 155,000 less 75,000. The total period showed 60,000, so this value proves that the
        // period was applied.
        QCOMPARE(page->summaryCard()->amountLabel()->text(), QStringLiteral("۸۰,۰۰۰ ریال"));
        QTest::mouseClick(page->breakdownSwitch(), Qt::LeftButton);
        QTRY_VERIFY(page->summaryCard()->showsBreakdown());
        QVERIFY(page->breakdownSwitch()->isChecked());
        // The debt side holds what was received and the claim side what was paid. Both are still
        // today's sums, so switching on the breakdown keeps the chosen period.
        QCOMPARE(page->summaryCard()->debtLabel()->text(), QStringLiteral("۱۵۵,۰۰۰ ریال"));
        QCOMPARE(page->summaryCard()->claimLabel()->text(), QStringLiteral("۷۵,۰۰۰ ریال"));
    }

    void aDayWithoutTransactionsIsSettled() {
        // The book has one payment and it is 40 days old, so today's sums are both zero even
        // though the party itself is a debtor.
        addMoney(addParty(QStringLiteral("آرش")), 20'000, false, 40);
        AccountPartiesPage *page = openPage();
        QTest::mouseClick(page->periodButton(DateFilter::today), Qt::LeftButton);
        QTRY_COMPARE(page->period(), DateFilter::today);
        QCOMPARE(page->summaryCard()->amountLabel()->text(), QStringLiteral("۰ ریال"));
        QCOMPARE(page->summaryCard()->statusLabel()->text(), QStringLiteral("تسویه"));
    }

    // ---- adding a party ----

    void addingWithoutABookAsksForOne() {
        // Cleared before the home opens, so the user record arrives without any book, although
        // init saved an active book id.
        env->server().state().books.clear();
        AccountPartiesPage *page = openPage();
        // Without a book the card says that no amount is recorded, which differs from the zero
        // shown for a book without transactions.
        QCOMPARE(page->summaryCard()->amountLabel()->text(), QStringLiteral("مبلغی ثبت نشده"));
        // Without a book the list asks for nothing: the page is idle at once.
        QVERIFY(!stateAs<AccountPartiesBusyState>(page->controller()->state()));
        QVERIFY(page->newPartyButton()->isEnabled());
        QTest::mouseClick(page->newPartyButton(), Qt::LeftButton);
        QTRY_VERIFY(ui->openLayer<NeedBookDialog>(QStringLiteral("needBookDialog")));
        // The home moves on to page 1 with no further click from the test, and the new-party sheet
        // must not have opened.
        QTRY_COMPARE(home->pageIndex(), 1);
        QVERIFY(!page->newPartySheet());
    }

    void addingAParty() {
        AccountPartiesPage *page = openPage();
        // The empty book makes the page load first. Waiting here keeps that load from mixing with
        // the states of the add that follows.
        QVERIFY(waitUntilIdle(page));
        QTest::mouseClick(page->newPartyButton(), Qt::LeftButton);
        QTRY_VERIFY(page->newPartySheet());
        AccountPartyNewSheet *sheet = page->newPartySheet();
        QVERIFY(sheet->nameField()->lineEdit()->hasFocus());

        // A blank name is refused before any request.
        sheet->nameField()->setText(QStringLiteral("   "));
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        QVERIFY(ui->waitForBanner(QStringLiteral("نام طرف حساب را وارد کنید")));
        QCOMPARE(ui->bannerType(), MySnackbarType::error);
        QVERIFY(env->server().requestsTo(QStringLiteral("POST"), QStringLiteral("accountParty")).isEmpty());

        // The outer spaces are deliberate: the request checked below must carry the name without
        // them.
        sheet->nameField()->setText(QStringLiteral(" سارا "));
        // Tab from the name reaches the phone field, where the digits go.
        sheet->nameField()->lineEdit()->setFocus();
        // Focus is waited for, since the Tab key has to be sent from the name field for the step
        // to phone to mean anything.
        QTRY_VERIFY(sheet->nameField()->lineEdit()->hasFocus());
        QTest::keyClick(sheet->nameField()->lineEdit(), Qt::Key_Tab);
        QTRY_VERIFY(sheet->phoneField()->lineEdit()->hasFocus());
        // Typed into whichever widget has focus, not into the phone field by name, so the text
        // arrives there just if Tab really moved the focus.
        typeText(QApplication::focusWidget(), QStringLiteral("09121112222"));
        // The field shows Persian digits, while the request below carries the same number in Latin
        // ones.
        QCOMPARE(sheet->phoneField()->text(), QStringLiteral("۰۹۱۲۱۱۱۲۲۲۲"));
        // Attached before the submit, so that the ledger's created state can't slip by unrecorded.
        StateRecorder<LedgerController> ledger(home->ledger());
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        QVERIFY(ui->waitForBanner(QStringLiteral("طرف حساب با موفقیت ساخته شد")));
        const QJsonObject sent =
            env->server().requestsTo(QStringLiteral("POST"), QStringLiteral("accountParty")).first().json();
        QCOMPARE(sent.value(QLatin1String("name")).toString(), QStringLiteral("سارا"));
        QCOMPARE(sent.value(QLatin1String("phoneNumber")).toString(), QStringLiteral("09121112222"));
        QCOMPARE(sent.value(QLatin1String("bookId")).toString(), bookId);
        // The sheet closes, the party's page opens and the list has it first.
        QTRY_VERIFY(!page->newPartySheet());
        QTRY_COMPARE(ui->navigator()->top()->objectName(), QStringLiteral("accountPartyPage"));
        QTRY_VERIFY(ledger.countOf<LedgerAccountPartyCreatedState>() > 0);
        // value(0) gives an empty string for an empty list, where an index would assert, so the
        // retry can go on until the party appears.
        QTRY_COMPARE(shownNames(page).value(0), QStringLiteral("سارا"));
        QCOMPARE(home->user()->activeBook->accountPartyList.front()->name, QStringLiteral("سارا"));
        // Back from the party's page without deleting it changes nothing.
        ui->navigator()->pop();
        QTRY_COMPARE(ui->navigator()->top(), home);
        // Still one entry: returning from the party's page neither removes the party nor adds it a
        // second time.
        QCOMPARE(shownNames(page).size(), 1);
    }

    void aRefusedPartyKeepsTheSheet() {
        AccountPartiesPage *page = openPage();
        QVERIFY(waitUntilIdle(page));
        // The first load has already answered, so the refusal meets the submitted party.
        env->server().failNext(QStringLiteral("POST"), QStringLiteral("accountParty"),
                               DevResponse::message(409, QStringLiteral("این نام تکراری است")));
        AccountPartyNewSheet *sheet = page->openNewPartySheet();
        sheet->nameField()->setText(QStringLiteral("سارا"));
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        QVERIFY(ui->waitForBanner(QStringLiteral("این نام تکراری است")));
        // The very same sheet object must still be open, with the typed name in it and its submit
        // button showing, so that the user can correct the name and try again.
        QCOMPARE(page->newPartySheet(), sheet);
        QCOMPARE(sheet->nameField()->text(), QStringLiteral("سارا"));
        QVERIFY(sheet->submitButton()->isVisibleTo(sheet));
    }

    void contactFillsTheSheet_data() {
        QTest::addColumn<bool>("picked");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("nameAfter");
        QTest::addColumn<QString>("phoneAfter");
        const QString longName = QStringLiteral("سید محمد حسین طباطبایی نژاد اصفهانی زاده");
        QTest::newRow("cancelled empties both") << false << QString() << QStringList() << QString() << QString();
        // Of several numbers the first is taken. Its +98 becomes 0 and the spaces, dash and
        // brackets go, which gives 09123456789, shown in Persian digits. The "021" is ignored.
        QTest::newRow("the first number, written locally")
            << true << QStringLiteral("رضا") << QStringList{"+98 912-345 (67) 89", "021"} << QStringLiteral("رضا")
            << QStringLiteral("۰۹۱۲۳۴۵۶۷۸۹");
        QTest::newRow("a long name is kept whole") << true << longName << QStringList{"0912"} << longName
                                                   << QStringLiteral("۰۹۱۲");
        // A contact without numbers replaces the name but leaves the phone typed before, 123,
        // which the field shows as ۱۲۳.
        QTest::newRow("no number keeps the typed one")
            << true << QStringLiteral("نیما") << QStringList() << QStringLiteral("نیما") << QStringLiteral("۱۲۳");
    }
    void contactFillsTheSheet() {
        QFETCH(bool, picked);
        QFETCH(QString, name);
        QFETCH(QStringList, numbers);
        QFETCH(QString, nameAfter);
        QFETCH(QString, phoneAfter);
        // Left empty, it stands for a picker closed without a choice, and then both fields are
        // expected to be emptied.
        std::optional<DeviceContact> contact;
        if (picked)
            contact = DeviceContact{name, numbers};
        setContactPicker([contact](QWidget *, PickedContactHandler answer) { answer(contact); });
        AccountPartiesPage *page = openPage();
        QVERIFY(waitUntilIdle(page));
        AccountPartyNewSheet *sheet = page->openNewPartySheet();
        // Both fields are filled first, so that emptied, replaced and kept values can be told
        // apart afterwards.
        sheet->nameField()->setText(QStringLiteral("پیشین"));
        sheet->phoneField()->setText(QStringLiteral("123"));
        QTest::mouseClick(sheet->contactsButton(), Qt::LeftButton);
        QCOMPARE(sheet->nameField()->text(), nameAfter);
        QCOMPARE(sheet->phoneField()->text(), phoneAfter);
    }

    // ---- the ledger ----

    void anotherBookDropsTheListAndLoadsItsOwn() {
        fourParties();
        AccountPartiesPage *page = openPage();
        const QString otherId = env->addBook(account->id, QStringLiteral("دفتر دوم"), QStringLiteral("تومان"));
        // From here on the helpers seed the second book.
        bookId = otherId;
        addMoney(addParty(QStringLiteral("مینا")), 30'000, true);
        // The first home's record was fetched before the second book existed, so a new home is
        // opened, and the page pointer is taken again from it.
        home = ui->openHome();
        page = qobject_cast<AccountPartiesPage *>(home->tabPage(0));
        std::shared_ptr<Book> other;
        for (const auto &book : home->user()->bookList)
            if (book->id == otherId)
                other = book;
        QVERIFY(other);
        // The event takes the Book object out of the home's own record, which is why it was looked
        // up by id above and not built here.
        home->ledger()->add<LedgerBookSelectedEvent>(other);
        // Either the old names have given way to the progress display, or the new list has already
        // arrived; the test can't know which it will catch.
        QTRY_VERIFY(page->showsProgress() || shownNames(page) == QStringList{"مینا"});
        QTRY_COMPARE(shownNames(page), (QStringList{"مینا"}));
        // The amount was stored as 30,000 rials. This book is kept in toman, ten rials each, so it
        // reads 3,000.
        QCOMPARE(page->summaryCard()->amountLabel()->text(), QStringLiteral("۳,۰۰۰ تومان"));
        QCOMPARE(home->user()->activeBook->id, otherId);
    }

    // ---- the first-run tutorial ----

    void tutorialAfterTheFirstRunGuide() {
        // Must come before openPage, because the page's first load decides about the tutorial. The
        // main flag is still unset, so the tutorial is due.
        saveDashboardTutorialFlag(true);
        AccountPartiesPage *page = openPage();
        QTRY_VERIFY(page->tutorial());
        CoachMarkOverlay *overlay = page->tutorial();
        // An empty book would normally be loaded at once; here the tutorial takes the place of
        // that request.
        QVERIFY(env->server().requestsTo(QStringLiteral("GET"), QStringLiteral("book/ap")).isEmpty());
        QVERIFY(readMainTutorialFlag());
        QCOMPARE(overlay->currentIndex(), 0);
        StateRecorder<LedgerController> ledger(home->ledger());
        // Four steps, indices 0 to 3. The index is awaited before each next(), so a step that
        // appears with a delay is not skipped.
        for (int i = 0; i < 4; ++i) {
            QTRY_COMPARE(overlay->currentIndex(), i);
            overlay->next();
        }
        // Leaving the last step passes the tour on: the ledger announces the drawer's part of the
        // tutorial.
        QVERIFY(ledger.waitFor<LedgerDrawerTutorialState>());
    }
};

// Creates a full QApplication, which the widgets, focus changes and key events of these tests
// need.
QTEST_MAIN(AccountPartiesPageTest)
#include "tst_accountpartiespage.moc"
