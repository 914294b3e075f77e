// The ledger's events other than transactions: tabs and first-run flags,
// books, parties, banks and their records, the warehouse, the profile and
// the logout, with the preferences they write.

#include "core/records/FindById.h"
#include "core/storage/Preferences.h"
#include "core/SmsCreditCounter.h"
#include "support/LedgerFixture.h"
#include "home/data/TransactionEffects.h"
#include "support/StateRecorder.h"
#include "support/TestEnvironment.h"

#include <QTest>

using namespace fixture;

namespace {

using Recorder = StateRecorder<LedgerController>;

// The ids come back in list order. Comparing ids rather than objects matters in bookDeleted, where
// the event carries a newly built book and not the stored one.
QStringList bookIds(const User &u) {
    QStringList ids;
    for (const auto &b : u.bookList)
        ids << b->id;
    return ids;
}

}  // namespace

// Each test builds a user from the fixture, sends events and compares the user's objects, the
// saved preferences and the recorded states. Qt Test calls init and cleanup around every test and
// every data row, so balances, flags and saved ids do not carry over from one to the next. The
// expected sums rest on the fixture's figures: k1 holds 1,000,000 and k2 500,000, c1 has 1 in
// stock and c2 has 5, and the stock is worth 130,000.
class LedgerEventsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> env;
    // Declared after env, so that even without cleanup the test object's destruction would release
    // the ledger before the environment.
    std::shared_ptr<LedgerController> ledger;

private Q_SLOTS:
    // The environment and its registry are in place before the controller is made. Keep this order
    // when adding setup, because the controller is created inside that environment.
    void init() {
        env = std::make_unique<TestEnvironment>();
        env->fillRegistry();
        ledger = controller();
    }
    // Teardown runs in the reverse order of init, so the ledger is let go while its environment
    // still exists.
    void cleanup() {
        ledger.reset();
        env.reset();
    }

    // ---- Delivery, tabs and first-run flags ----

    void addReturnsAtOnceAndEveryListenerGetsStatesInOrder() {
        // Two recorders listen to one ledger, to show that a state goes to both of them and is not
        // used up by the first.
        Recorder first(ledger);
        Recorder second(ledger);
        QVERIFY(stateAs<LedgerInitialState>(ledger->state()));
        ledger->add<LedgerShowNewBookPageEvent>();
        ledger->add<LedgerShowMainPageEvent>();
        ledger->add<LedgerShowMainPageEvent>();
        ledger->add<LedgerShowWarehousePageEvent>();
        ledger->add<LedgerDrawerTutorialEvent>();
        // No state may have arrived yet: add queues the event and returns, and the states come
        // once the event loop runs. A ledger that handled events inside add would already show
        // five here.
        QCOMPARE(first.count(), 0);
        // Only the second recorder is waited for. The loop then checks both, so the first must
        // have been served by the time the second holds five.
        QVERIFY(second.waitForCount(5));
        for (const Recorder *recorder : {&first, &second}) {
            const auto &states = recorder->states();
            QCOMPARE(states.size(), size_t(5));
            QVERIFY(stateAs<LedgerShowNewBookPageState>(states[0]));
            QVERIFY(stateAs<LedgerShowMainPageState>(states[1]));
            QVERIFY(stateAs<LedgerShowMainPageState>(states[2]));  // equal states are all delivered
            QVERIFY(stateAs<LedgerShowWarehousePageState>(states[3]));
            QVERIFY(stateAs<LedgerDrawerTutorialState>(states[4]));
        }
        // After delivery the ledger's own state is the last one sent, the same one both recorders
        // hold at index 4.
        QVERIFY(stateAs<LedgerDrawerTutorialState>(ledger->state()));
    }

    // The new-user state needs two things together: a user without a current book, and the saved
    // flag still on. The three sends cover both present, the flag already used, and a flag that is
    // on for a user who has a book.
    void newUserCheck() {
        Recorder recorder(ledger);
        auto withoutBook = user();
        withoutBook->activeBook = nullptr;
        send<LedgerNewUserCheckEvent>(ledger, withoutBook);
        QCOMPARE(recorder.countOf<LedgerNewUserState>(), 1);
        // Announcing the new user also turns the flag off, which is why the same event sent again
        // adds no state.
        QCOMPARE(readNewUserFlag(), false);
        send<LedgerNewUserCheckEvent>(ledger, withoutBook);
        QCOMPARE(recorder.count(), 1);

        // The flag is put back on so that the current book is the one thing left that can hold the
        // state back. The flag must then stay on, since nothing was announced.
        saveNewUserFlag(true);
        send<LedgerNewUserCheckEvent>(ledger, user());
        QCOMPARE(recorder.count(), 1);
        QCOMPARE(readNewUserFlag(), true);
    }

    // The flag is the whole result of this event. A listener gets no state, so a page that needs
    // the flag has to read the preference.
    void dashboardTutorialSetsItsFlagSilently() {
        Recorder recorder(ledger);
        QCOMPARE(readDashboardTutorialFlag(), false);
        send<LedgerDashboardTutorialEvent>(ledger);
        QCOMPARE(readDashboardTutorialFlag(), true);
        QCOMPARE(recorder.count(), 0);
    }

    // ---- Books ----

    void bookCreatedAndPartyCreatedAreHandedOn() {
        // Creating b9 also makes it the current book, and each later request is built after that,
        // so the party events are asked for b9.
        auto u = user();
        ledger->setUser(u);
        Recorder recorder(ledger);
        auto b = book("b9");
        auto p = party("p9");
        AccountPartyList parties{party("p7"), party("p8")};
        send<LedgerBookCreatedEvent>(ledger, b, u);
        send<LedgerAccountPartyCreatedEvent>(ledger, p, ledger->request());
        send<LedgerAccountPartiesLoadedEvent>(ledger, parties, ledger->request());
        QCOMPARE(recorder.count(), 3);
        // These comparisons are between shared pointers: the state must carry the very object the
        // event brought, and an equal copy would fail.
        QCOMPARE(stateAs<LedgerBookCreatedState>(recorder.states()[0])->book, b);
        QCOMPARE(stateAs<LedgerAccountPartyCreatedState>(recorder.states()[1])->party, p);
        QCOMPARE(stateAs<LedgerAccountPartiesLoadedState>(recorder.states()[2])->parties, parties);
    }

    // Qt Test runs bookEdited once for each row here. All three edits turn the book to toman while
    // rial is saved, so the saved currency tells whether the edit touched the current book.
    void bookEdited_data() {
        QTest::addColumn<QString>("bookId");
        QTest::addColumn<QString>("savedCurrency");

        QTest::newRow("current book to toman saves the currency") << "b1" << "تومان";
        QTest::newRow("other book leaves the currency") << "b2" << "ریال";
        QTest::newRow("unknown book changes nothing") << "b9" << "ریال";
    }
    void bookEdited() {
        QFETCH(QString, bookId);
        QFETCH(QString, savedCurrency);
        auto u = user();
        // The saved id b1 is what makes b1 the current book for the currency preference. The b2
        // row differs from the b1 row in nothing but the id.
        saveActiveBookId("b1");
        saveCurrency(BookCurrency::rial);
        auto edited = book(bookId, BookCurrency::toman);
        edited->name = "نام تازه";
        edited->description = "شرح تازه";
        // A sum the edit must not bring over. The stored b1 is given 5 below, so 777 turning up
        // there would mean the whole book was copied instead of its editable fields.
        edited->debtSum = 777;
        auto storedB1 = u->bookList[0];
        storedB1->debtSum = 5;
        Recorder recorder(ledger);
        send<LedgerBookEditedEvent>(ledger, edited, u);

        // The state is sent for the unknown book b9 too, although no stored book changes.
        QCOMPARE(recorder.countOf<LedgerBookEditedState>(), 1);
        QCOMPARE(preferences().text("currency"), savedCurrency);
        const auto stored = findById(u->bookList, bookId);
        if (stored) {
            // The edit is copied into the stored book. Putting the edited object in its place
            // would leave every holder of the old pointer with stale data.
            QVERIFY(stored != edited);
            QCOMPARE(stored->name, QStringLiteral("نام تازه"));
            QCOMPARE(stored->description, QStringLiteral("شرح تازه"));
            QCOMPARE(stored->currency, QStringLiteral("تومان"));
            QCOMPARE(stored->bookCurrency, BookCurrency::toman);
            QCOMPARE(stored->debtSum, bookId == "b1" ? 5 : 0);  // other fields stay
        }
        // The current book is still the same object after the edit, so it shows the new name
        // without being set again.
        QCOMPARE(u->activeBook, storedB1);
        QCOMPARE(storedB1->name, bookId == "b1" ? QStringLiteral("نام تازه") : QStringLiteral("دفتر b1"));

        // A null book is ignored without a state, so the count stays at the one from the real
        // edit.
        send<LedgerBookEditedEvent>(ledger, nullptr, u);
        QCOMPARE(recorder.count(), 1);
    }

    // Selecting is judged by the saved book id. The id already saved is a complete no-op, while
    // another id saves both the id and that book's currency and sends a state.
    void bookSelected() {
        saveActiveBookId("b1");
        saveCurrency(BookCurrency::rial);
        Recorder recorder(ledger);
        // This b1 is in toman while rial is saved. The currency staying rial shows that nothing is
        // written when the id matches, even if the book's fields differ.
        send<LedgerBookSelectedEvent>(ledger, book("b1", BookCurrency::toman));
        QCOMPARE(recorder.count(), 0);
        QCOMPARE(readCurrency(), BookCurrency::rial);

        auto b2 = book("b2", BookCurrency::toman);
        send<LedgerBookSelectedEvent>(ledger, b2);
        QCOMPARE(recorder.count(), 1);
        QCOMPARE(stateAs<LedgerBookSelectedState>(recorder.states()[0])->book, b2);
        QCOMPARE(readActiveBookId(), QStringLiteral("b2"));
        QCOMPARE(readCurrency(), BookCurrency::toman);
    }

    // The rows cover the three outcomes for the current book: the next one takes over with its
    // currency, none is left, or it was not the one deleted. When none is left the saved id
    // becomes empty but the saved currency stays as it was.
    void bookDeleted_data() {
        QTest::addColumn<QStringList>("books");
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QString>("savedBookId");
        QTest::addColumn<QString>("savedCurrency");
        QTest::addColumn<QString>("currentBookId");

        QTest::newRow("current, two others remain")
            << QStringList{"b1", "b2", "b3"} << "b1" << "b2" << "تومان" << "b2";
        QTest::newRow("the last book") << QStringList{"b1"} << "b1" << "" << "ریال" << "";
        QTest::newRow("another book") << QStringList{"b1", "b2", "b3"} << "b3" << "b1" << "ریال" << "b1";
    }
    void bookDeleted() {
        QFETCH(QStringList, books);
        QFETCH(QString, deleted);
        QFETCH(QString, savedBookId);
        QFETCH(QString, savedCurrency);
        QFETCH(QString, currentBookId);

        auto u = user();
        // The fixture's b1 is kept and the other books are built anew in toman. A currency saved
        // as toman can therefore only have come from a switch to one of them.
        u->bookList.resize(1);
        for (const QString &id : books.mid(1))
            u->bookList.push_back(book(id, BookCurrency::toman));
        saveActiveBookId("b1");
        saveCurrency(BookCurrency::rial);

        // The deleted book's stored transactions: a purchase of 2 c1 through
        // k1 and a sale of 1 c2 through k2.
        auto target = findById(u->bookList, deleted);
        target->bookTransactions = {
            transaction({"t1", 60'000, in, "p1", day(1), QStringLiteral("k1"), {},
                         {line("l1", "c1", 2, 30'000, WarehouseIOType::income)}}),
            transaction({"t2", 25'000, out, "p1", day(2), QStringLiteral("k2"), {},
                         {line("l2", "c2", 1, 25'000, WarehouseIOType::outcome)}}),
        };
        // Taken before the delete, so the stock check below can be written as a difference from
        // the starting value.
        const double valueBefore = u->wareHouse->stockValue.toDouble();
        Recorder recorder(ledger);
        // The event carries the server's copy of the book, without its lists.
        send<LedgerBookDeletedEvent>(ledger, u, book(deleted));

        QCOMPARE(recorder.countOf<LedgerBookDeletedState>(), 1);
        // The event's book is a different object from the stored one, so the stored book has to be
        // found by id.
        QVERIFY(!bookIds(*u).contains(deleted));
        QCOMPARE(readActiveBookId(), savedBookId);
        QCOMPARE(preferences().text("currency"), savedCurrency);
        QCOMPARE(u->activeBook ? u->activeBook->id : QString(), currentBookId);
        // Stock and banks lose what the book's transactions brought.
        QCOMPARE(u->wareHouse->commodities[0]->amount, -1.0);
        QCOMPARE(u->wareHouse->commodities[1]->amount, 6.0);
        // Taking back the purchase removes 2 c1 at 30,000, which is 60,000. Taking back the sale
        // returns 1 c2, valued at its buy price of 20,000 and not at the 25,000 it was sold for.
        // The c1 stock may go below zero: 1 - 2 = -1.
        QCOMPARE(u->wareHouse->stockValue.toDouble(), valueBefore - 60'000 + 20'000);
        // k1 loses the 60,000 that came in, and k2 regains the 25,000 that went out. The total
        // follows both: 1,500,000 - 60,000 + 25,000 = 1,465,000.
        QCOMPARE(u->bankList[0]->balance, 940'000);
        QCOMPARE(u->bankList[1]->balance, 525'000);
        QCOMPARE(u->bankBalanceSum, 1'465'000);
    }

    // ---- One record, one object ----

    // What the shell used to change itself is the ledger's: the record's
    // own objects are kept and the lists change in place.
    void loadsAndCreationsKeepOneObjectPerRecord() {
        auto u = user();
        ledger->setUser(u);
        // The pointer is held across the load, as a page would hold it, to check that the load
        // fills this object rather than replacing it.
        const auto held = u->activeBook->accountPartyList[0];
        auto loaded = party(held->id, 70, 0);
        loaded->name = "از سرور";
        auto fresh = party("p7");
        send<LedgerAccountPartiesLoadedEvent>(ledger, AccountPartyList{fresh, loaded}, ledger->request());
        // The loaded list decides both members and order: p2 was not in it and drops out, p7 comes
        // first, and the held party moves to index 1 with the server's fields.
        QCOMPARE(u->activeBook->accountPartyList.size(), size_t(2));
        QCOMPARE(u->activeBook->accountPartyList[1], held);
        QCOMPARE(held->name, QStringLiteral("از سرور"));
        QCOMPARE(held->debtSum, 70);

        auto created = party("p8");
        send<LedgerAccountPartyCreatedEvent>(ledger, created, ledger->request());
        send<LedgerAccountPartyCreatedEvent>(ledger, party("p8"), ledger->request());  // the same id again
        // The second p8 is a different object with the same id. It neither replaces the first one
        // nor adds an entry, so the list is p8, p7 and the held party.
        QCOMPARE(u->activeBook->accountPartyList.front(), created);
        QCOMPARE(u->activeBook->accountPartyList.size(), size_t(3));

        auto newBook = book("b9");
        send<LedgerBookCreatedEvent>(ledger, newBook, u);
        QCOMPARE(u->bookList.front(), newBook);
        // A created book goes to the front and becomes the current one at once, without a select
        // event.
        QCOMPARE(u->activeBook, newBook);

        // A bank record goes to the record's own bank and total.
        const auto k1 = u->bankList[0];
        // Its balance of 5 is deliberately unlike the stored bank's. The 300 must be added to the
        // stored k1, found by id, and leave this object alone.
        auto other = bank("k1", 5);  // another object of the same bank
        send<LedgerBankTransactionAddedEvent>(ledger, bankRecord("r1", "k1", 300, BankTransactionType::income, day(1)), other,
                                              u);
        QCOMPARE(u->bankList[0], k1);
        QCOMPARE(k1->balance, 1'000'300);
        QCOMPARE(u->bankBalanceSum, 1'500'300);
        QCOMPARE(other->balance, 5);
    }

    // An event made for a record that is no longer current changes nothing.
    void eventsForAnOutdatedRecordChangeNothing() {
        // Both users come from the same fixture and have equal ids, so ids alone cannot tell them
        // apart. What counts is which user object the ledger currently holds.
        auto old = user();
        auto current = user();
        ledger->setUser(current);
        send<LedgerAccountPartyEditedEvent>(ledger, party(old->activeBook->accountPartyList[0]->id, 999, 0), requestFor(ledger, old));
        send<LedgerBankAddedEvent>(ledger, bank("k5", 7), old);
        // Both sides come from equal fixtures, so equality shows that the 999 reached neither
        // record.
        QCOMPARE(current->activeBook->accountPartyList[0]->debtSum, old->activeBook->accountPartyList[0]->debtSum);
        QVERIFY(!findById(current->bankList, QStringLiteral("k5")));
        QVERIFY(!findById(old->bankList, QStringLiteral("k5")));
        // An answer naming no record changes nothing either.
        send<LedgerBankAddedEvent>(ledger, bank("k5", 7), nullptr);
        // A default-made request names no user and no book, so the transaction has nowhere to go.
        send<LedgerTransactionAddedEvent>(ledger, transaction({"t9", 5, in, "p1", day(1)}), LedgerRequest());
        QVERIFY(!findById(current->bankList, QStringLiteral("k5")));
        QVERIFY(!current->activeBook->bookTransactions.contains(QStringLiteral("t9")));
        // The same bank sent for the current user does go in, so the refusals above came from the
        // record named and not from the bank itself.
        send<LedgerBankAddedEvent>(ledger, bank("k5", 7), current);
        QVERIFY(findById(current->bankList, QStringLiteral("k5")));
    }

    // ---- Parties ----

    void partyEditedChangesTheStoredOneInPlace() {
        auto u = user();
        const auto held = u->activeBook->accountPartyList[1];
        auto edited = party("p2", 40, 0);
        edited->name = "نام تازه";
        Recorder recorder(ledger);
        send<LedgerAccountPartyEditedEvent>(ledger, edited, requestFor(ledger, u));
        // The object every page holds takes the server's fields.
        QCOMPARE(u->activeBook->accountPartyList[1], held);
        QCOMPARE(held->name, QStringLiteral("نام تازه"));
        QCOMPARE(held->debtSum, 40);
        QCOMPARE(u->activeBook->accountPartyList.size(), size_t(2));
        // An edit of a party that is not in the book does not add it, yet it still sends its
        // state, hence two edited states at the end.
        send<LedgerAccountPartyEditedEvent>(ledger, party("p9"), requestFor(ledger, u));
        QCOMPARE(u->activeBook->accountPartyList.size(), size_t(2));
        QCOMPARE(recorder.countOf<LedgerAccountPartyEditedState>(), 2);
    }

    void partyDeletedTakesItsTransactionsAndTheirEffects() {
        auto u = user();
        auto k1 = u->bankList[0];
        // This record is put straight into the list, so k1's balance does not include its 300. It
        // belongs to no transaction and has to survive the party's deletion.
        k1->bankTransactions = {bankRecord("bt1", "k1", 300, BankTransactionType::outcome, day(1))};
        // p1: money in 1,000 through k1, a purchase invoice of 2 c1, money out
        // 300; p2: money in 50 (stays).
        const QList<std::shared_ptr<BookTransaction>> added = {
            transaction({"t1", 1'000, in, "p1", day(1), QStringLiteral("k1"), QStringLiteral("bt2")}),
            transaction({"t2", 60'000, out, "p1", day(2), {}, {},
                         {line("l1", "c1", 2, 30'000, WarehouseIOType::income)}}),
            transaction({"t3", 300, out, "p1", day(3)}),
            transaction({"t4", 50, in, "p2", day(4)}),
        };
        for (const auto &t : added)
            send<LedgerTransactionAddedEvent>(ledger, t, requestFor(ledger, u));
        // Only t1 goes through a bank, so k1 gains 1,000. The c1 stock goes from 1 to 3 with the
        // invoice line of t2.
        QCOMPARE(k1->balance, 1'001'000);
        QCOMPARE(u->wareHouse->commodities[0]->amount, 3.0);

        // The recorder is made after the additions, so it counts the states of the deletion alone.
        Recorder recorder(ledger);
        send<LedgerAccountPartyDeletedEvent>(ledger, findById(u->activeBook->accountPartyList, QStringLiteral("p1")),
                                             requestFor(ledger, u));

        QCOMPARE(recorder.countOf<LedgerAccountPartyDeletedState>(), 1);
        const Book &b = *u->activeBook;
        // t1, t2 and t3 go with p1, and each takes back its own share of the book sums, bank and
        // stock. What is left is t4, whose 50 in alone makes the book's debtSum 50 and its status
        // debtor.
        QCOMPARE(idsOf(b.bookTransactions), QStringList{"t4"});
        QCOMPARE(b.accountPartyList.size(), size_t(1));
        QCOMPARE(b.accountPartyList[0]->id, QStringLiteral("p2"));
        QCOMPARE(b.debtSum, 50);
        QCOMPARE(b.claimSum, 0);
        QCOMPARE(b.status, BookStatus::debtor);
        QCOMPARE(k1->balance, 1'000'000);
        QCOMPARE(u->bankBalanceSum, 1'500'000);
        QCOMPARE(u->wareHouse->commodities[0]->amount, 1.0);
        // The deleted transaction's bank record leaves the bank's list with it.
        QCOMPARE(recordIds(*k1), QStringList{"bt1"});

        send<LedgerAccountPartyDeletedEvent>(ledger, nullptr, requestFor(ledger, u));
        QCOMPARE(recorder.count(), 1);
    }

    // The helper is called directly here, without the ledger. It takes the party's amounts from
    // the book's sums and drops the party, but leaves its transactions for the caller to deal
    // with.
    void removePartyFromBookKeepsTheTransactionList() {
        auto b = book("b1");
        // p1 is listed twice on purpose: both entries must go, leaving one party.
        b->accountPartyList = {party("p1"), party("p2"), party("p1")};
        b->bookTransactions = {transaction({"t1", 100, in, "p1", day(1)}), transaction({"t2", 30, out, "p1", day(1)}),
                               transaction({"t3", 7, out, "p2", day(1)})};
        b->debtSum = 100;
        b->claimSum = 37;
        removePartyFromBook("p1", *b);
        // The amounts of p1 come off by direction: 100 - 100 = 0 for debtSum and 37 - 30 = 7 for
        // claimSum. The status and net amount are worked out again from what remains.
        QCOMPARE(b->debtSum, 0);
        QCOMPARE(b->claimSum, 7);
        QCOMPARE(b->status, BookStatus::creditor);
        QCOMPARE(b->netAmount, 7);
        QCOMPARE(b->accountPartyList.size(), size_t(1));
        QCOMPARE(b->bookTransactions.size(), size_t(3));
    }

    // ---- Banks ----

    void banksAddedEditedAndDeleted() {
        auto u = user();
        Recorder recorder(ledger);
        auto k3 = bank("k3", 205);
        send<LedgerBankAddedEvent>(ledger, k3, u);
        QCOMPARE(u->bankList.front(), k3);
        QCOMPARE(u->bankBalanceSum, 1'500'205);

        auto renamed = bank("k1", 1'000'000);
        renamed->name = "نام تازه";
        // Index 1 is k1 here, because the new bank k3 went to the front.
        const auto held = u->bankList[1];
        send<LedgerBankEditedEvent>(ledger, renamed, u);
        QCOMPARE(u->bankList[1], held);
        QCOMPARE(held->name, QStringLiteral("نام تازه"));

        send<LedgerBankDeletedEvent>(ledger, k3, u);
        QCOMPARE(u->bankList.size(), size_t(2));
        QCOMPARE(u->bankBalanceSum, 1'500'000);

        // A bank that is not in the list leaves the total alone.
        send<LedgerBankDeletedEvent>(ledger, bank("k9", 70), u);
        QCOMPARE(u->bankBalanceSum, 1'500'000);
        QCOMPARE(u->bankList.size(), size_t(2));

        send<LedgerBankAddedEvent>(ledger, nullptr, u);
        send<LedgerBankDeletedEvent>(ledger, nullptr, u);
        // Four states: one add, one edit and two deletes. The two null events send none.
        QCOMPARE(recorder.count(), 4);
        QCOMPARE(recorder.countOf<LedgerBankDeletedState>(), 2);
    }

    void bankTransactionAdded() {
        // This bank replaces the fixture's list, and the total is set by hand to match it, since
        // writing the fields directly bypasses the ledger's own upkeep of the sum.
        auto k = bank("k1", 200'000);
        k->bankTransactions = {bankRecord("built", "k1", 5, BankTransactionType::income, std::nullopt),
                               bankRecord("r3", "k1", 5, BankTransactionType::income, day(3)),
                               bankRecord("r1", "k1", 5, BankTransactionType::income, day(1))};
        auto u = user();
        u->bankList = {k};
        u->bankBalanceSum = k->balance;
        ledger->setUser(u);
        Recorder recorder(ledger);
        send<LedgerBankTransactionAddedEvent>(ledger, bankRecord("new", "k1", 50'000, BankTransactionType::outcome, day(2)),
                                              k, u);
        QCOMPARE(k->balance, 150'000);
        // Newest first; the record built without a date stays in front.
        QCOMPARE(recordIds(*k), (QStringList{"built", "r3", "new", "r1"}));
        const auto *state = stateAs<LedgerBankTransactionAddedState>(recorder.states().at(0));
        QVERIFY(state);
        QCOMPARE(state->bank, k);
        // The state carries the sign by direction: an outcome of 50,000 is given as -50,000 and an
        // income stays positive, so a listener can add it to a balance as it is.
        QCOMPARE(state->signedAmount, -50'000);

        send<LedgerBankTransactionAddedEvent>(ledger, bankRecord("in", "k1", 7, BankTransactionType::income, day(9)), k, u);
        QCOMPARE(stateAs<LedgerBankTransactionAddedState>(recorder.states().at(1))->signedAmount, 7);
        // A null record leaves no trace, even with a valid bank and user.
        send<LedgerBankTransactionAddedEvent>(ledger, nullptr, k, u);
        QCOMPARE(recorder.count(), 2);
    }

    // The rows vary where the record's transaction lives and whether the record's own bank id can
    // be found. The last row names k9, which does not exist, so the bank has to be found through
    // the linked transaction.
    void bankTransactionDeleted_data() {
        QTest::addColumn<QString>("linkedBook");
        QTest::addColumn<bool>("bankKnown");

        QTest::newRow("linked to the current book") << "b1" << true;
        QTest::newRow("linked to another book") << "b2" << true;
        QTest::newRow("no linked transaction") << "" << true;
        QTest::newRow("unknown bank") << "b1" << false;
    }
    void bankTransactionDeleted() {
        QFETCH(QString, linkedBook);
        QFETCH(bool, bankKnown);

        auto u = user();
        saveActiveBookId("b1");
        auto k1 = u->bankList[0];
        // A deposit of 40,000 into k1 paid by p1.
        auto linked = transaction({"t1", 40'000, in, "p1", day(1), QStringLiteral("k1"), QStringLiteral("bt1"), {},
                                   linkedBook.isEmpty() ? QStringLiteral("b1") : linkedBook});
        auto record = bankRecord("bt1", bankKnown ? "k1" : "k9", 40'000, BankTransactionType::income, day(1));
        record->accountPartyId = QStringLiteral("p1");
        if (!linkedBook.isEmpty())
            record->bookTransaction = copyOf(linked);
        k1->bankTransactions = {bankRecord("bt0", "k1", 1, BankTransactionType::income, day(0)), record};
        auto other = transaction({"t0", 5, out, "p2", day(0)});
        // The book that holds t1 is b1 or b2 depending on the row, while b1 stays current. A
        // delete that looked at the current book alone would miss the b2 row.
        auto owner = findById(u->bookList, linked->book);
        owner->bookTransactions = {other, linked};
        owner->debtSum = 40'000;
        owner->claimSum = 5;
        owner->updateStatus();
        auto p1 = u->activeBook->accountPartyList[0];
        // p1 belongs to b1 and is given the 40,000 in every row, so the b2 row can show that
        // deleting another book's transaction leaves this party untouched.
        p1->claimSum = 40'000;
        p1->updateStatus();
        k1->balance = 1'040'000;
        u->bankBalanceSum = 1'540'000;

        Recorder recorder(ledger);
        // Sums and lists were written by hand above to the state after a 40,000 deposit, so a
        // correct delete brings k1 back to 1,000,000 and the total to 1,500,000.
        send<LedgerBankTransactionDeletedEvent>(ledger, u, record);
        QCOMPARE(recorder.countOf<LedgerBankTransactionDeletedState>(), 1);

        // A record of a book's transaction goes by that transaction's delete
        // (its bank, book and party, whichever book is current); a record
        // alone takes its own amount from its bank.
        const bool linkedRecord = !linkedBook.isEmpty();
        const bool bankReverted = bankKnown || linkedRecord;
        QCOMPARE(k1->balance, bankReverted ? 1'000'000 : 1'040'000);
        QCOMPARE(u->bankBalanceSum, bankReverted ? 1'500'000 : 1'540'000);
        QCOMPARE(recordIds(*k1), bankReverted ? QStringList{"bt0"} : (QStringList{"bt0", "bt1"}));

        const bool current = linkedBook == "b1";
        // Without a link the record goes alone: t1 stays in b1 with its 40,000, although its bank
        // record id is the same bt1.
        QCOMPARE(idsOf(owner->bookTransactions), linkedRecord ? QStringList{"t0"} : (QStringList{"t0", "t1"}));
        QCOMPARE(owner->debtSum, linkedRecord ? 0 : 40'000);
        // The party of the current book only when the transaction was its.
        QCOMPARE(p1->claimSum, current ? 0 : 40'000);
        QCOMPARE(p1->status, current ? AccountPartyStatus::clear : AccountPartyStatus::creditor);
    }

    // ---- Warehouse ----

    void commoditiesAddedEditedAndDeleted() {
        auto u = user();
        auto w = u->wareHouse;
        Recorder recorder(ledger);

        auto c3 = commodity("c3", 2.5, 4'000, 9'999);
        send<LedgerCommodityAddedEvent>(ledger, c3, w);
        QCOMPARE(w->commodities.front(), c3);
        // c3 adds 2.5 at its buy price of 4,000, which is 10,000. Its sell price of 9,999 plays no
        // part while a buy price is known.
        QCOMPARE(w->stockValue.toDouble(), 130'000.0 + 10'000.0);
        send<LedgerCommodityAddedEvent>(ledger, commodity("c4", 3, std::nullopt, 500), w);
        QCOMPARE(w->stockValue.toDouble(), 141'500.0);  // without a buy price, at the sell price

        // The edit brings texts, sell price and image; stock, buy price and
        // movements stay.
        auto stored = findById(w->commodities, "c2");
        stored->movements = WarehouseIOList{line("m1", "c2", 1, 1, WarehouseIOType::income)};
        stored->imageId = "old-image";
        // The stock of 99 and buy price of 1 are bait. If either were copied, c2's amount, buy
        // price or share of the stock value would change below.
        auto edited = commodity("c2", 99, 1, 31'000);
        edited->name = "نام تازه";
        edited->unit = "کیلو";
        edited->description = "شرح";
        edited->imageType = ".png";
        send<LedgerCommodityEditedEvent>(ledger, edited, w);
        auto replaced = findById(w->commodities, "c2");
        QVERIFY(replaced == stored);  // one object per commodity
        QCOMPARE(replaced->name, QStringLiteral("نام تازه"));
        QCOMPARE(replaced->unit, QStringLiteral("کیلو"));
        QCOMPARE(replaced->description, QStringLiteral("شرح"));
        QCOMPARE(replaced->sellPrice, 31'000);
        // The rial prices are ten times the toman ones and must be kept in step whenever a toman
        // price changes.
        QCOMPARE(replaced->sellPriceRial, 310'000);
        // The edit sets no image id, so the stored one is kept, while the image type it does bring
        // is taken.
        QCOMPARE(replaced->imageId, std::optional<QString>("old-image"));
        QCOMPARE(replaced->imageType, std::optional<QString>(".png"));
        QCOMPARE(replaced->amount, 5.0);
        QCOMPARE(replaced->buyPrice, std::optional<qint64>(20'000));
        QCOMPARE(replaced->buyPriceRial, 200'000);
        QCOMPARE(replaced->movements->size(), size_t(1));
        QCOMPARE(w->stockValue.toDouble(), 141'500.0);

        send<LedgerCommodityDeletedEvent>(ledger, c3, w);
        QVERIFY(!findById(w->commodities, "c3"));
        QCOMPARE(w->stockValue.toDouble(), 131'500.0);

        send<LedgerCommodityAddedEvent>(ledger, nullptr, w);
        send<LedgerCommodityEditedEvent>(ledger, nullptr, w);
        // Two adds, one edit and one delete send a state each. The null add and null edit send
        // none.
        QCOMPARE(recorder.count(), 4);
    }

    // Each row gives the stock after the movement is added and after it is deleted, with the
    // change in stock value at each step. For the second row, 3 - 0.333 = 2.667 becomes 2.67,
    // worth 21,360 against 24,000 before. Deleting gives 2.67 + 0.333 = 3.003, which is rounded
    // back to 3.
    void stockMovements_data() {
        QTest::addColumn<double>("stock");
        QTest::addColumn<bool>("hasBuyPrice");
        QTest::addColumn<bool>("movementIn");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<qint64>("price");
        QTest::addColumn<double>("stockAfterAdd");
        QTest::addColumn<double>("valueChangeOnAdd");
        QTest::addColumn<double>("stockAfterDelete");
        QTest::addColumn<double>("valueChangeOnDelete");

        // Sell price 9,000. Without a buy price the stock is valued at the
        // sell price until an in movement brings one, which stays after the
        // movement's deletion.
        QTest::newRow("in 1.5 at 10,000 without buy price")
            << 2.0 << false << true << 1.5 << qint64(10'000) << 3.5 << (35'000.0 - 18'000.0) << 2.0 << -15'000.0;
        // Buy price 8,000: the rounded stock is valued, as a fresh load
        // values it, and the deletion rounds the stock back.
        QTest::newRow("out 0.333 at 12,000") << 3.0 << true << false << 0.333 << qint64(12'000) << 2.67 << -2'640.0
                                             << 3.0 << 2'640.0;
        // The out movement's price is the new sell price.
        QTest::newRow("out without buy price") << 3.0 << false << false << 1.0 << qint64(12'000) << 2.0
                                               << (24'000.0 - 27'000.0) << 3.0 << 12'000.0;
    }
    void stockMovements() {
        QFETCH(double, stock);
        QFETCH(bool, hasBuyPrice);
        QFETCH(bool, movementIn);
        QFETCH(double, quantity);
        QFETCH(qint64, price);
        QFETCH(double, stockAfterAdd);
        QFETCH(double, valueChangeOnAdd);
        QFETCH(double, stockAfterDelete);
        QFETCH(double, valueChangeOnDelete);

        auto u = user();
        auto c = commodity("c5", stock, hasBuyPrice ? std::optional<qint64>(8'000) : std::nullopt, 9'000);
        // An older movement is already in the list, so the test can see that the new one goes in
        // front and that deleting it leaves m0.
        c->movements = WarehouseIOList{line("m0", "c5", 1, 1, WarehouseIOType::income)};
        // c5 is pushed in directly, so its worth is not in the stored stock value. That is why the
        // test compares changes: the ledger moves the total by the difference this commodity makes
        // and does not sum the whole list again.
        u->wareHouse->commodities.push_back(c);
        const auto type = movementIn ? WarehouseIOType::income : WarehouseIOType::outcome;
        auto movement = line("m1", "c5", quantity, price, type);
        Recorder recorder(ledger);

        double value = u->wareHouse->stockValue.toDouble();
        send<LedgerWarehouseIOAddedEvent>(ledger, movement, u);
        QCOMPARE(c->amount, stockAfterAdd);
        QCOMPARE(u->wareHouse->stockValue.toDouble(), value + valueChangeOnAdd);
        QCOMPARE(c->movements->front(), movement);
        if (movementIn) {
            // An in movement sets the buy price and an out movement sets the sell price. Neither
            // is undone by deleting the movement, which is why the value changes on add and on
            // delete need not cancel out.
            QCOMPARE(c->buyPrice, std::optional<qint64>(price));
            QCOMPARE(c->buyPriceRial, price * 10);
        } else {
            QCOMPARE(c->sellPrice, price);
            QCOMPARE(c->sellPriceRial, price * 10);
        }
        QCOMPARE(stateAs<LedgerWarehouseIOAddedState>(recorder.states().at(0))->user, u);

        // Read again after the add, so the second change is measured from the deletion's own
        // starting point.
        value = u->wareHouse->stockValue.toDouble();
        send<LedgerWarehouseIODeletedEvent>(ledger, movement, u->wareHouse);
        QCOMPARE(c->amount, stockAfterDelete);
        QCOMPARE(u->wareHouse->stockValue.toDouble(), value + valueChangeOnDelete);
        QCOMPARE(c->movements->size(), size_t(1));
        QCOMPARE(stateAs<LedgerWarehouseIODeletedState>(recorder.states().at(1))->warehouse, u->wareHouse);
    }

    // c2 has a buy price, so its stock is valued by that and the new sell price of 25,000 does not
    // matter. The stock goes from 5 to 3.75 and back, and the value returns exactly to where it
    // was.
    void sellMovementAddedAndDeletedLeavesTheStockValue() {
        auto u = user();
        const double value = u->wareHouse->stockValue.toDouble();
        auto movement = line("m1", "c2", 1.25, 25'000, WarehouseIOType::outcome);
        send<LedgerWarehouseIOAddedEvent>(ledger, movement, u);
        send<LedgerWarehouseIODeletedEvent>(ledger, movement, u->wareHouse);
        QCOMPARE(u->wareHouse->stockValue.toDouble(), value);
        QCOMPARE(u->wareHouse->commodities[1]->amount, 5.0);
    }

    void movementOfAnUnknownCommodityOnlyEmits() {
        auto u = user();
        const double value = u->wareHouse->stockValue.toDouble();
        Recorder recorder(ledger);
        // No commodity c9 is in the warehouse, so there is no stock to move and no price to set.
        // Both events still send their state.
        auto movement = line("m1", "c9", 1, 100, WarehouseIOType::income);
        send<LedgerWarehouseIOAddedEvent>(ledger, movement, u);
        send<LedgerWarehouseIODeletedEvent>(ledger, movement, u->wareHouse);
        QCOMPARE(u->wareHouse->stockValue.toDouble(), value);
        QCOMPARE(recorder.count(), 2);
    }

    // ---- Profile and logout ----

    void profileUpdated() {
        auto u = user();
        // The edited profile is a separate user object. Its fields are copied into u, which stays
        // the object handed on in the state.
        auto edited = user();
        edited->name = "نام تازه";
        edited->cardNumber = "6037991234567890";
        // An edit without a card holder has to clear the old one in both places: the user's field
        // becomes empty, and the saved preference set on the next line reads back as an empty
        // string.
        edited->cardHolder = std::nullopt;
        saveCardHolder("قدیمی");
        Recorder recorder(ledger);
        send<LedgerProfileUpdatedEvent>(ledger, edited, u);
        QCOMPARE(u->name, QStringLiteral("نام تازه"));
        QCOMPARE(u->cardNumber, std::optional<QString>("6037991234567890"));
        QVERIFY(!u->cardHolder);
        QCOMPARE(readUserName(), QStringLiteral("نام تازه"));
        QCOMPARE(readCardNumber(), QStringLiteral("6037991234567890"));
        QCOMPARE(readCardHolder(), QString());
        QCOMPARE(stateAs<LedgerProfileUpdatedState>(recorder.states().at(0))->user, u);
    }

    void logoutClearsTheSession() {
        saveToken("session");
        saveActiveBookId("b1");
        saveUserName("کاربر");
        // The counter is not a member of the ledger, so without an explicit reset at logout the 42
        // would stay for the next user.
        smsCreditCounter::set(42);
        Recorder recorder(ledger);
        send<LedgerLogoutEvent>(ledger);
        QCOMPARE(readToken(), QString());
        QCOMPARE(readActiveBookId(), QString());
        QCOMPARE(smsCreditCounter::value(), 0);
        // The user name outlives the session, while the token and the current book id are emptied.
        QCOMPARE(readUserName(), QStringLiteral("کاربر"));
        QCOMPARE(recorder.count(), 1);
        QVERIFY(stateAs<LedgerLoggedOutState>(recorder.states()[0]));
    }
};

// Runs the tests under a core application without a GUI, which still provides the event loop that
// queued events need. The include below brings in the meta-object code, needed because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(LedgerEventsTest)
#include "tst_ledgerevents.moc"
