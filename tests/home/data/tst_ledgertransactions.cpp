// The ledger's transaction events: what an added, edited, deleted or loaded
// transaction does to the book, its party, the banks and the warehouse, and
// the newest-first order of a book's list.

#include "core/records/FindById.h"
#include "core/records/MoneyUnits.h"
#include "support/LedgerFixture.h"
#include "home/data/TransactionChanges.h"
#include "home/data/TransactionEffects.h"
#include "home/data/TransactionOrder.h"
#include "support/StateRecorder.h"

#include <QRandomGenerator>
#include <QTest>
#include <algorithm>

using namespace fixture;

namespace {

using Recorder = StateRecorder<LedgerController>;

// The order a whole stable sort gives: newest first, no date last.
BookTransactionList referenceSort(BookTransactionList list) {
    // A missing date maps to the lowest 64-bit value, so in a descending order undated records
    // come after every dated one, and two undated records count as equal.
    auto key = [](const std::shared_ptr<BookTransaction> &t) {
        return t->date ? t->date->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    };
    // Strictly greater keeps the comparison valid for equal keys, and the stable sort then leaves
    // records of the same date in the order they came in. The tests rely on this: whoever stands
    // first among equals before the sort stands first after it.
    std::stable_sort(list.begin(), list.end(), [&](const auto &a, const auto &b) { return key(a) > key(b); });
    return list;
}

// Random transactions with few distinct dates (so equal dates are common),
// some without a date.
BookTransactionList randomTransactions(QRandomGenerator &random, int count, const QString &prefix) {
    // Roughly one record in six gets no date; the others draw from at most 8 x 3 = 24 dates, so
    // longer lists nearly always hold ties. The running number makes ids unique within one call,
    // while two calls with the same prefix share ids: counts 3 and 5 with prefix "s" have s0, s1
    // and s2 in common.
    BookTransactionList list;
    for (int i = 0; i < count; ++i) {
        std::optional<QDateTime> date;
        if (random.bounded(6) != 0)
            date = day(random.bounded(8), random.bounded(3));
        list.push_back(transaction({prefix + QString::number(i), 100, out, QStringLiteral("p1"), date}));
    }
    return list;
}

// True when the book's id index answers as reading the list does: the first
// record of each id and its number of copies, none for an absent id.
bool indexAgrees(const TransactionList &list, const QStringList &absent = {}) {
    // Ids are gathered from the list itself, so an entry left in the index for a removed record
    // would go unseen. Callers name such ids in `absent`: for them the scan below finds nothing,
    // and the index has to answer null and 0.
    QStringList ids = absent;
    for (const auto &t : list)
        if (t && !ids.contains(t->id))
            ids << t->id;
    for (const QString &id : ids) {
        std::shared_ptr<BookTransaction> first;
        int copies = 0;
        // The counter is raised only when the id matches, because the test before it
        // short-circuits, and `first` is set only while the count was still 0. For the ids d, a,
        // d, looking up d gives the record at place 0 and 2 copies. Null entries are skipped.
        for (const auto &t : list)
            if (t && t->id == id && copies++ == 0)
                first = t;
        if (list.find(id) != first || list.countOf(id) != copies)
            return false;
    }
    return true;
}

// Transactions written "id cost in|out party day [description]".
BookTransactionList transactionsOf(const QStringList &specs) {
    // "b 200 out p2 2 y" becomes id b, cost 200, outgoing, party p2, day(2), description y. The
    // first five words are required, since they are read without a length check. A third word
    // other than "in" means outgoing, and a description can only be one word because the text is
    // split at spaces.
    BookTransactionList list;
    for (const QString &spec : specs) {
        const QStringList f = spec.split(QLatin1Char(' '));
        auto t = transaction({f[0], f[1].toLongLong(), f[2] == QLatin1String("in") ? in : out, f[3], day(f[4].toInt())});
        if (f.size() > 5)
            t->description = f[5];
        list.push_back(t);
    }
    return list;
}

// What a take left: each row's fields, and where its object came from (the
// book's list as it was, or the loaded list, by place).
QStringList takenRows(const Book &book, const BookTransactionList &before, const BookTransactionList &loaded) {
    // The origin is found by comparing pointers, not ids, so a row that was updated in place reads
    // "held", one adopted from the answer reads "loaded", and a fresh copy of either would read
    // "?". Places are used instead of addresses so that rows from two separate runs can be
    // compared as text.
    QStringList rows;
    for (const auto &t : book.bookTransactions) {
        QString origin = QStringLiteral("?");
        for (size_t i = 0; i < before.size(); ++i)
            if (before[i] == t)
                origin = QStringLiteral("held%1").arg(i);
        for (size_t i = 0; i < loaded.size(); ++i)
            if (loaded[i] == t)
                origin = QStringLiteral("loaded%1").arg(i);
        // The last word checks the id index: "found" when looking up the row's id gives this very
        // object. A second row with the same id would read "lost", as the index answers with the
        // first. The four texts go into one arg() call, which fills them in a single pass, so a
        // percent sign in one cannot be taken for a place marker of another.
        rows << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                    .arg(t->id)
                    .arg(t->cost)
                    .arg(int(t->ioType))
                    .arg(t->accountParty, t->date ? t->date->toString(Qt::ISODate) : QStringLiteral("-"),
                         t->description.value_or(QStringLiteral("-")), origin)
                    .arg(book.bookTransactions.find(t->id) == t ? QStringLiteral("found") : QStringLiteral("lost"));
    }
    return rows;
}

// The book's and its parties' sums.
QList<qint64> sumsOf(const Book &book) {
    // The three book sums come first, then three for each party in list order. Two results are
    // equal only if the parties also stand in the same order.
    QList<qint64> sums{book.debtSum, book.claimSum, book.netAmount};
    for (const auto &p : book.accountPartyList)
        sums << p->debtSum << p->claimSum << p->netAmount;
    return sums;
}

}  // namespace

// The test tables carry the enum in data columns, and QTest moves cells through Qt's meta-type
// system. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(BookTransActionType)

class LedgerTransactionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- Add ----

    void addedMoneyTransactionChangesBookAndParty() {
        auto u = user();
        auto ledger = controller();
        Recorder recorder(ledger);
        auto t = transaction({QStringLiteral("t1"), 1'000'000, in, QStringLiteral("p1"), day(3)});
        // The results are read straight after this call with no wait in between, so the event has
        // to be fully handled when it returns. The tests below depend on the same thing.
        send<LedgerTransactionAddedEvent>(ledger, t, requestFor(ledger, u));

        QCOMPARE(recorder.count(), 1);
        QCOMPARE(stateAs<LedgerTransactionAddedState>(recorder.states()[0])->user, u);
        const Book &b = *u->activeBook;
        // Incoming money is entered on opposite sides: it raises the book's debt and the party's
        // claim by the same 1,000,000. That makes the book a debtor and the party a creditor, and
        // the net amount is positive on both.
        QCOMPARE(b.debtSum, 1'000'000);
        QCOMPARE(b.status, BookStatus::debtor);
        QCOMPARE(b.netAmount, 1'000'000);
        const AccountParty &p = *b.accountPartyList[0];
        QCOMPARE(p.claimSum, 1'000'000);
        QCOMPARE(p.debtSum, 0);
        QCOMPARE(p.status, AccountPartyStatus::creditor);
        QCOMPARE(p.netAmount, 1'000'000);
        // The toman fields are a tenth of the stored sums: 1,000,000 gives 100,000. They are
        // derived values and must be renewed whenever the sums change.
        QCOMPARE(p.claimSumToman, 100'000);
        QCOMPARE(p.netAmountToman, 100'000);
        QVERIFY(p.updatedAt > day(0));
        QCOMPARE(b.bookTransactions.size(), size_t(1));
        QCOMPARE(b.bookTransactions[0], t);  // the same record, not a copy
        // The party keeps its place.
        QCOMPARE(b.accountPartyList[0]->id, QStringLiteral("p1"));
    }

    void addedTransactionTakesItsPlaceNewestFirst_data() {
        QTest::addColumn<std::optional<QDateTime>>("date");
        QTest::addColumn<QStringList>("expected");
        // The book holds a (day 5), b (day 3), c (day 3), d (day 1), e (no date).
        QTest::newRow("newest") << std::optional(day(9)) << QStringList{"new", "a", "b", "c", "d", "e"};
        QTest::newRow("between") << std::optional(day(4)) << QStringList{"a", "new", "b", "c", "d", "e"};
        QTest::newRow("equal date goes first among equals")
            << std::optional(day(3)) << QStringList{"a", "new", "b", "c", "d", "e"};
        // Day 0 is older than d on day 1, yet the record still goes before e: any date at all
        // counts as newer than none.
        QTest::newRow("older than all dated") << std::optional(day(0)) << QStringList{"a", "b", "c", "d", "new", "e"};
        // The new record and e both lack a date and so count as equal. The rule for equal dates
        // applies here too, and the newcomer goes in front of e.
        QTest::newRow("no date counts as oldest")
            << std::optional<QDateTime>() << QStringList{"a", "b", "c", "d", "new", "e"};
    }
    void addedTransactionTakesItsPlaceNewestFirst() {
        QFETCH(std::optional<QDateTime>, date);
        QFETCH(QStringList, expected);
        auto u = user();
        u->activeBook->bookTransactions = {
            transaction({"a", 1, out, "p1", day(5)}), transaction({"b", 1, out, "p1", day(3)}),
            transaction({"c", 1, out, "p1", day(3)}), transaction({"d", 1, out, "p1", day(1)}),
            transaction({"e", 1, out, "p1", std::nullopt})};
        auto ledger = controller();
        send<LedgerTransactionAddedEvent>(ledger, transaction({"new", 1, out, "p1", date}), requestFor(ledger, u));
        QCOMPARE(idsOf(u->activeBook->bookTransactions), expected);
    }

    // The book's list may be in any order before an add: straight from the
    // user record it is in the server's order, and an edit puts the edited
    // copy in front. After the add it is the whole sort.
    void addAfterAnyOrderEqualsAWholeSort_data() {
        QTest::addColumn<bool>("edited");
        QTest::newRow("server order") << false;
        QTest::newRow("sorted, then an edit") << true;
    }
    void addAfterAnyOrderEqualsAWholeSort() {
        QFETCH(bool, edited);
        // Fixed seeds make a failing round repeatable, and each table row gets a sequence of its
        // own.
        QRandomGenerator random(edited ? 13 : 17);
        for (int round = 0; round < 100; ++round) {
            auto u = user();
            auto ledger = controller();
            // Lists of 2 to 26 records. With so few possible dates many rounds contain ties, which
            // is where a wrong insertion place would show.
            BookTransactionList list = randomTransactions(random, 2 + random.bounded(25), "s");
            if (edited) {
                u->activeBook->bookTransactions = referenceSort(list);
                // The event gets the book's own object together with a changed copy. Only the copy
                // carries the new date when the event is sent, so a stored object with that date
                // proves that the handler took the edit over.
                const auto stored = u->activeBook->bookTransactions[random.bounded(int(list.size()))];
                auto copy = copyOf(stored);
                copy->date = day(random.bounded(8), random.bounded(3));
                send<LedgerTransactionEditedEvent>(ledger, requestFor(ledger, u), stored, copy);
                // The stored object takes the edit and the place its date
                // gives it: the list stays newest first.
                QCOMPARE(u->activeBook->bookTransactions.find(stored->id), stored);
                QCOMPARE(stored->date, copy->date);
                const BookTransactionList &now = u->activeBook->bookTransactions;
                QCOMPARE(idsOf(referenceSort(now)), idsOf(now));
            } else {
                u->activeBook->bookTransactions = list;
            }
            // Taken after the edit, so the expected order starts from the list as the ledger left
            // it, and only the add that follows is under test.
            BookTransactionList expected = u->activeBook->bookTransactions;
            const auto added = randomTransactions(random, 1, "new")[0];
            // The new record is placed in front before the stable sort. That is what puts it first
            // among records of its own date, the same rule the table of single places above checks
            // by hand.
            expected.insert(expected.begin(), added);
            expected = referenceSort(expected);

            send<LedgerTransactionAddedEvent>(ledger, added, requestFor(ledger, u));
            QCOMPARE(idsOf(u->activeBook->bookTransactions), idsOf(expected));
        }
    }

    void addedTransactionWithBank_data() {
        QTest::addColumn<BookTransActionType>("io");
        QTest::addColumn<bool>("listLoaded");
        QTest::addColumn<QString>("bankTransactionId");
        QTest::addColumn<QString>("bankId");
        QTest::addColumn<qint64>("k1Change");
        QTest::addColumn<qint64>("totalChange");
        // The ids k1's own list should hold afterwards, newest first. "old" is dated day(1) and
        // the transaction day(2), so a new record always belongs in front of it.
        QTest::addColumn<QStringList>("k1Records");

        QTest::newRow("out, list empty: the record")
            << out << false << "bt1" << "k1" << qint64(-70'000) << qint64(-70'000) << QStringList{"bt1"};
        QTest::newRow("out, list loaded: record at its date")
            << out << true << "bt1" << "k1" << qint64(-70'000) << qint64(-70'000) << QStringList{"bt1", "old"};
        QTest::newRow("in, list loaded: record at its date")
            << in << true << "bt1" << "k1" << qint64(70'000) << qint64(70'000) << QStringList{"bt1", "old"};
        // Without a bank-transaction id there is nothing to name a record by, so the balance and
        // the total move by 70,000 while k1's list stays as it was.
        QTest::newRow("no bank-transaction id: balance only")
            << in << true << "" << "k1" << qint64(70'000) << qint64(70'000) << QStringList{"old"};
        // The total of all banks follows the bank that was found. For the unknown k9 no balance
        // moves, and so the total must not move either, or it would no longer equal the sum of the
        // balances.
        QTest::newRow("bank not found: no total change")
            << in << true << "bt1" << "k9" << qint64(0) << qint64(0) << QStringList{"old"};
    }
    void addedTransactionWithBank() {
        QFETCH(BookTransActionType, io);
        QFETCH(bool, listLoaded);
        QFETCH(QString, bankTransactionId);
        QFETCH(QString, bankId);
        QFETCH(qint64, k1Change);
        QFETCH(qint64, totalChange);
        QFETCH(QStringList, k1Records);

        auto u = user();
        auto k1 = u->bankList[0];
        if (listLoaded)
            k1->bankTransactions = {bankRecord("old", "k1", 5, BankTransactionType::income, day(1))};
        TransactionFields fields{"t1", 70'000, io, "p1", day(2), bankId};
        if (!bankTransactionId.isEmpty())
            fields.bankTransaction = bankTransactionId;
        auto ledger = controller();
        send<LedgerTransactionAddedEvent>(ledger, transaction(fields), requestFor(ledger, u));

        // The user starts with 1,000,000 in k1 and 500,000 in k2, hence the total of 1,500,000. An
        // outgoing 70,000 through k1 leaves 930,000 and 1,430,000, with k2 untouched.
        QCOMPARE(k1->balance, 1'000'000 + k1Change);
        QCOMPARE(u->bankBalanceSum, 1'500'000 + totalChange);
        QCOMPARE(u->bankList[1]->balance, 500'000);
        QStringList records;
        for (const auto &r : k1->bankTransactions)
            records << r->id;
        QCOMPARE(records, k1Records);
        // Place 0 is the new record in each of these rows, because it is either alone or newer
        // than "old". Rows that expect no record skip the field checks.
        if (k1Records.contains(QStringLiteral("bt1"))) {
            const BankTransaction &built = *k1->bankTransactions[0];
            QCOMPARE(built.cost, 70'000);
            QCOMPARE(built.costToman, 7'000);
            QCOMPARE(built.bank, QStringLiteral("k1"));
            QCOMPARE(built.ioType, io == in ? BankTransactionType::income : BankTransactionType::outcome);
            QCOMPARE(built.date.value_or(QDateTime()), day(2));
        }
    }

    void invoiceMovesStockAndItsValue_data() {
        QTest::addColumn<BookTransActionType>("io");
        QTest::addColumn<QString>("commodityId");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<qint64>("price");
        QTest::addColumn<double>("stock");
        QTest::addColumn<qint64>("buyPrice");
        QTest::addColumn<qint64>("sellPrice");
        // The change of the whole warehouse's value. For the sale row: 5 - 1.234 = 3.766 is
        // rounded to 3.77, worth 3.77 x 20,000 = 75,400 at the unchanged buy price. Against
        // 100,000 before, that is 24,600 less. Valuing the unrounded stock would give 75,320 and
        // miss the expected change.
        QTest::addColumn<double>("valueChange");

        // c1: stock 1, buy 30,000. Whole stock re-valued at the new price.
        QTest::newRow("purchase 2.5 at 40,000") << in << "c1" << 2.5 << qint64(40'000) << 3.5 << qint64(40'000)
                                                << qint64(0) << (-30'000.0 + 140'000.0);
        // c2: stock 5, buy 20,000, sell 25,000.
        // The rounded stock is valued, as a fresh load values it.
        QTest::newRow("sale 1.234 rounds the stock") << out << "c2" << 1.234 << qint64(26'000) << 3.77
                                                     << qint64(20'000) << qint64(26'000) << -24'600.0;
        // The stock and price cells are fillers here. With no commodity to look at, the test ends
        // after comparing the warehouse value, which must not change for a line that matches
        // nothing.
        QTest::newRow("unknown commodity is skipped")
            << out << "c9" << 1.0 << qint64(1) << 0.0 << qint64(0) << qint64(0) << 0.0;
    }
    void invoiceMovesStockAndItsValue() {
        QFETCH(BookTransActionType, io);
        QFETCH(QString, commodityId);
        QFETCH(double, quantity);
        QFETCH(qint64, price);
        QFETCH(double, stock);
        QFETCH(qint64, buyPrice);
        QFETCH(qint64, sellPrice);
        QFETCH(double, valueChange);

        auto u = user();
        const double valueBefore = u->wareHouse->stockValue.toDouble();
        const auto type = io == in ? WarehouseIOType::income : WarehouseIOType::outcome;
        auto invoiceLine = line("l1", commodityId, quantity, price, type);
        // Null for the unknown commodity c9. The known ones get one earlier movement, so the
        // checks can tell that the invoice's line was put in front of it and did not replace it.
        auto c = findById(u->wareHouse->commodities, commodityId);
        if (c)
            c->movements = WarehouseIOList{line("m0", commodityId, 1, 1, WarehouseIOType::income)};
        auto ledger = controller();
        send<LedgerTransactionAddedEvent>(ledger, transaction({"t1", 100'000, io, "p1", day(1), {}, {}, {invoiceLine}}), requestFor(ledger, u));

        QCOMPARE(u->wareHouse->stockValue.toDouble(), valueBefore + valueChange);
        if (!c)
            return;
        QCOMPARE(c->amount, stock);
        QCOMPARE(c->buyPrice.value_or(0), buyPrice);
        // Commodity prices are kept in toman and the rial field is ten times as much: 40,000 gives
        // 400,000. This is the reverse of the transaction and party sums, whose base value is the
        // rial one.
        QCOMPARE(c->buyPriceRial, buyPrice * 10);
        // Only a sale sets the sell price, so for the purchase row the 0 in that column is not
        // compared.
        if (io == out) {
            QCOMPARE(c->sellPrice, sellPrice);
            QCOMPARE(c->sellPriceRial, sellPrice * 10);
        }
        QCOMPARE(c->movements->size(), size_t(2));
        // The movement list holds the invoice's own line object, not a copy. That is why the names
        // the ledger fills in can be read from `invoiceLine` directly below.
        QCOMPARE(c->movements->front(), invoiceLine);
        // In the commodity's list the line reads as the invoice's: with the
        // party and book names, never as a manual movement.
        QCOMPARE(invoiceLine->accountPartyName, std::optional<QString>(QStringLiteral("طرف p1")));
        QCOMPARE(invoiceLine->bookName, std::optional<QString>(u->activeBook->name));
        QVERIFY(invoiceLine->invoiceLine);
    }

    // Sums that would leave 64 bits are refused, never wrapped: the record
    // keeps its sums and the handler ends without a state.
    void sumsBeyond64BitsAreRefused() {
        // Ten below the largest 64-bit value, so adding the cost of 100 cannot fit whichever sum
        // it is added to.
        constexpr qint64 nearTop = std::numeric_limits<qint64>::max() - 10;
        const auto big = transaction({"t1", 100, in, "p1", day(2), QStringLiteral("k1")});

        auto k1 = bank("k1", nearTop);
        k1->bankTransactions = {bankRecord("old", "k1", 5, BankTransactionType::income, day(1))};
        big->bankTransaction = QStringLiteral("bt1");
        // The balance and the record list are both checked after the throw: the overflow has to be
        // found before anything is written, or the bank would be left with a record its balance
        // does not count.
        QVERIFY_THROWS_EXCEPTION(MoneyOverflow, applyTransactionToBank(*k1, *big));
        QCOMPARE(k1->balance, nearTop);
        QCOMPARE(k1->bankTransactions.size(), size_t(1));

        auto b = book("b1");
        b->debtSum = nearTop;
        // Incoming money goes to the debt side of a book, so that is the sum placed near the
        // limit. For the party further down it is the claim side, the one an incoming amount
        // raises there.
        QVERIFY_THROWS_EXCEPTION(MoneyOverflow, changeBookSums(*b, 100, in));
        QCOMPARE(b->debtSum, nearTop);

        auto p = party("p1", 0, nearTop);
        QVERIFY_THROWS_EXCEPTION(MoneyOverflow, applyTransactionToParty(*p, *big));
        QCOMPARE(p->claimSum, nearTop);

        // Through the ledger: the bank total is not wrapped into a negative one.
        auto u = user();
        u->bankList[0]->balance = nearTop;
        u->bankBalanceSum = nearTop;
        auto ledger = controller();
        Recorder states(ledger);
        // Here the exception has to stop inside the event handling, since nothing in this test
        // catches it. The bank and the total keep their values, and no state tells listeners of an
        // add.
        send<LedgerTransactionAddedEvent>(ledger, copyOf(big), requestFor(ledger, u));
        QCOMPARE(u->bankList[0]->balance, nearTop);
        QCOMPARE(u->bankBalanceSum, nearTop);
        QCOMPARE(states.countOf<LedgerTransactionAddedState>(), 0);
    }

    void transactionOfAPartyOutsideTheBookStillCounts() {
        auto u = user();
        auto ledger = controller();
        send<LedgerTransactionAddedEvent>(ledger, 
            transaction({"t1", 50'000, out, "p9", day(1), QStringLiteral("k2"), {},
                         {line("l1", "c2", 1, 25'000, WarehouseIOType::outcome)}}), requestFor(ledger, u));
        // Everything but the party is counted: the book's claim grows by 50,000, k2 goes from
        // 500,000 to 450,000, the total from 1,500,000 to 1,450,000, and c2 from 5 to 4. The party
        // p1, which is in the book, must not be charged in place of the missing p9.
        QCOMPARE(u->activeBook->claimSum, 50'000);
        QCOMPARE(u->bankList[1]->balance, 450'000);
        QCOMPARE(u->bankBalanceSum, 1'450'000);
        QCOMPARE(u->wareHouse->commodities[1]->amount, 4.0);
        QCOMPARE(u->activeBook->accountPartyList[0]->debtSum, 0);
    }

    void eventsWithoutTransactionOrBookAreIgnored() {
        auto u = user();
        auto ledger = controller();
        Recorder recorder(ledger);
        // The comparison after the two events covers what a snapshot records of the user, so a
        // half-applied change by a null transaction would show even without a state.
        const Snapshot before = Snapshot::of(*u);
        auto t = transaction({"t1", 10, in, "p1", day(1)});
        send<LedgerTransactionAddedEvent>(ledger, nullptr, requestFor(ledger, u));
        send<LedgerTransactionEditedEvent>(ledger, requestFor(ledger, u), t, nullptr);
        QVERIFY(Snapshot::of(*u) == before);

        auto noBook = user();
        noBook->activeBook = nullptr;
        // The book is still in the user's list, only not chosen. Keeping hold of it lets the test
        // prove that the handlers do not fall back to the first book when none is active.
        auto b1 = noBook->bookList[0];
        send<LedgerTransactionAddedEvent>(ledger, t, requestFor(ledger, noBook));
        send<LedgerTransactionEditedEvent>(ledger, requestFor(ledger, noBook), t, copyOf(t));
        send<LedgerTransactionDeletedEvent>(ledger, t, requestFor(ledger, noBook));
        send<LedgerTransactionsLoadedEvent>(ledger, BookTransactionList{t}, requestFor(ledger, noBook));
        // The recorder has run since before the first event, so this also covers the two events
        // with a null transaction.
        QCOMPARE(recorder.count(), 0);
        QVERIFY(b1->bookTransactions.empty());
        QCOMPARE(b1->debtSum, 0);
    }

    // ---- Delete ----

    void addThenDeleteRestoresEverything_data() {
        QTest::addColumn<BookTransActionType>("io");
        QTest::addColumn<QString>("bankId");
        QTest::addColumn<bool>("invoice");
        // When false, the deleted copy in the event has no lines and is not marked as an invoice.
        // The stock can then be restored only from the record the book holds.
        QTest::addColumn<bool>("eventCopyHasLines");

        QTest::newRow("money in") << in << "" << false << true;
        QTest::newRow("money out through a bank") << out << "k1" << false << true;
        QTest::newRow("money in through a bank") << in << "k2" << false << true;
        QTest::newRow("sale invoice") << out << "" << true << true;
        QTest::newRow("purchase invoice at the buy price") << in << "k1" << true << true;
        QTest::newRow("sale invoice, event copy without lines") << out << "k1" << true << false;
        QTest::newRow("purchase invoice, event copy without lines") << in << "" << true << false;
    }
    void addThenDeleteRestoresEverything() {
        QFETCH(BookTransActionType, io);
        QFETCH(QString, bankId);
        QFETCH(bool, invoice);
        QFETCH(bool, eventCopyHasLines);

        auto u = user();
        u->activeBook->bookTransactions = {transaction({"x", 300, in, "p2", day(9)}),
                                           transaction({"y", 200, out, "p1", day(0)})};
        // The list is set directly, which does not touch the sums, so they are set to match by
        // hand: 300 incoming as debt, 200 outgoing as claim. The status is derived from them and
        // has to be brought up to date before the snapshot.
        u->activeBook->debtSum = 300;
        u->activeBook->claimSum = 200;
        u->activeBook->updateStatus();
        auto ledger = controller();
        const Snapshot before = Snapshot::of(*u);

        const auto type = io == in ? WarehouseIOType::income : WarehouseIOType::outcome;
        TransactionFields fields{"t1", 80'000, io, "p1", day(4)};
        if (!bankId.isEmpty()) {
            fields.bank = bankId;
            fields.bankTransaction = QStringLiteral("bt1");
        }
        // The line prices are the buy prices c1 and c2 already have. A purchase sets the buy price
        // to that of its line, so with other prices the delete would have to bring back a price
        // that the line does not carry.
        if (invoice)
            fields.lines = {line("l1", "c1", 0.75, 30'000, type), line("l2", "c2", 2.5, 20'000, type)};
        auto added = transaction(fields);
        send<LedgerTransactionAddedEvent>(ledger, added, requestFor(ledger, u));
        // Shows that the snapshot notices the add at all. Without this, the final comparison could
        // hold for a snapshot that sees nothing.
        QVERIFY(!(Snapshot::of(*u) == before));
        QCOMPARE(idsOf(u->activeBook->bookTransactions), (QStringList{"x", "t1", "y"}));

        // Another object with the same id, so the delete has to find the stored record by id.
        // Emptying the copy's list of lines leaves the stored record's list as it is.
        auto deleted = copyOf(added);
        if (!eventCopyHasLines) {
            deleted->commodities.clear();
            deleted->isInvoice = false;
        }
        Recorder recorder(ledger);
        send<LedgerTransactionDeletedEvent>(ledger, deleted, requestFor(ledger, u));
        QCOMPARE(recorder.countOf<LedgerTransactionDeletedState>(), 1);
        QVERIFY(Snapshot::of(*u) == before);
    }

    void deleteRemovesEveryCopyAndKeepsOrder() {
        auto u = user();
        auto ledger = controller();
        u->activeBook->bookTransactions = {transaction({"a", 1, out, "p1", day(5)}),
                                           transaction({"t", 10, out, "p1", day(4)}),
                                           transaction({"b", 1, out, "p1", day(3)}),
                                           transaction({"t", 10, out, "p1", day(2)})};
        send<LedgerTransactionDeletedEvent>(ledger, transaction({"t", 10, out, "p1", day(4)}), requestFor(ledger, u));
        QCOMPARE(idsOf(u->activeBook->bookTransactions), (QStringList{"a", "b"}));
        // The sums started at 0, as the list was set directly. Both copies of t leave the list,
        // but the cost of 10 is taken off just once: 0 - 10 = -10. A repeated id counts as one
        // transaction.
        QCOMPARE(u->activeBook->claimSum, -10);
    }

    void removalByIdInALongList() {
        // A long list; holes and repeats included.
        TransactionList list;
        QStringList expected;
        for (int i = 0; i < 300; ++i) {
            // Two neighbours, one in the middle and the very last place. Removing 40 moves 41 into
            // its place, the case a loop that erases while it walks can skip.
            const bool target = i == 40 || i == 41 || i == 299 || i == 170;
            const QString id = target ? QStringLiteral("x") : QStringLiteral("t%1").arg(i);
            // The cost is the place in the list, which tells equal ids apart later on. The six
            // null holes at 7, 57, 107, 157, 207 and 257 fall on none of the targets, so 300 - 4 -
            // 6 = 290 ids are expected.
            list.push_back(i % 50 == 7 ? nullptr : transaction({id, i, out, "p1", day(1)}));
            if (!target && i % 50 != 7)
                expected << id;
        }
        const auto removed = removeTransactionsById(list, QStringLiteral("x"));
        QVERIFY(removed);
        // Cost 40 identifies the first of the four copies as the one handed back.
        QCOMPARE(removed->cost, 40);
        // The removal has to cope with the holes and leaves them in place. They are taken out here
        // because the expected ids do not include them.
        list.removeIf([](const auto &t) { return !t; });
        QCOMPARE(idsOf(list), expected);
        QVERIFY(!removeTransactionsById(list, QStringLiteral("x")));
        // Ids are matched whole: "t1x" is not found although "t1" is in the list. A miss returns
        // null and removes nothing, as the size check below confirms.
        QVERIFY(!removeTransactionsById(list, QStringLiteral("t1x")));
        QCOMPARE(list.size(), size_t(expected.size()));
    }

    // ---- Edit ----

    void editMovesBankAmounts_data() {
        QTest::addColumn<BookTransActionType>("io");
        QTest::addColumn<QString>("storedBank");
        QTest::addColumn<QString>("editedBank");
        QTest::addColumn<qint64>("k1Change");
        QTest::addColumn<qint64>("k2Change");
        QTest::addColumn<qint64>("totalChange");

        // Stored cost 100, edited cost 150.
        for (const BookTransActionType io : {in, out}) {
            // Incoming money adds to a bank and outgoing takes from it, so one set of formulas
            // serves both directions. The rule behind the rows: take the stored 100 back from the
            // old bank, then enter the edited 150 at the new one.
            const qint64 s = io == in ? 1 : -1;
            const char *name = io == in ? "in" : "out";
            QTest::addRow("%s: no bank to none", name) << io << "" << "" << qint64(0) << qint64(0) << qint64(0);
            QTest::addRow("%s: bank to none", name) << io << "k1" << "" << -s * 100 << qint64(0) << -s * 100;
            QTest::addRow("%s: none to bank", name) << io << "" << "k1" << s * 150 << qint64(0) << s * 150;
            QTest::addRow("%s: same bank", name) << io << "k1" << "k1" << s * 50 << qint64(0) << s * 50;
            // For incoming money k1 loses 100 and k2 gains 150, so the total rises by 50. For
            // outgoing money all three signs turn round.
            QTest::addRow("%s: other bank", name) << io << "k1" << "k2" << -s * 100 << s * 150 << s * 50;
            // The stored amount was in no bank the user has, so there is nothing to take back. The
            // total moves by the full 150 and not by the difference of 50.
            QTest::addRow("%s: unknown bank to bank", name) << io << "k9" << "k2" << qint64(0) << s * 150 << s * 150;
        }
    }
    void editMovesBankAmounts() {
        QFETCH(BookTransActionType, io);
        QFETCH(QString, storedBank);
        QFETCH(QString, editedBank);
        QFETCH(qint64, k1Change);
        QFETCH(qint64, k2Change);
        QFETCH(qint64, totalChange);

        auto u = user();
        // An empty cell stands for no bank at all, which is not the same as a bank with an unknown
        // id such as k9.
        auto optionalBank = [](const QString &id) { return id.isEmpty() ? std::nullopt : std::optional(id); };
        auto stored = transaction({"t1", 100, io, "p1", day(2), optionalBank(storedBank)});
        auto edited = transaction({"t1", 150, io, "p1", day(3), optionalBank(editedBank)});
        auto other = transaction({"t0", 40, io, "p2", day(5)});
        Book &b = *u->activeBook;
        // The book's 140 is made of 40 from t0 and 100 from t1, while p1 counts only its own 100.
        // After the edit the sums must be 140 - 100 + 150 = 190 and 100 - 100 + 150 = 150.
        b.bookTransactions = {other, stored};
        (io == in ? b.debtSum : b.claimSum) = 140;
        b.updateStatus();
        auto p1 = b.accountPartyList[0];
        (io == in ? p1->claimSum : p1->debtSum) = 100;
        p1->updateStatus();

        auto ledger = controller();
        Recorder recorder(ledger);
        send<LedgerTransactionEditedEvent>(ledger, requestFor(ledger, u), stored, edited);

        QCOMPARE(recorder.countOf<LedgerTransactionEditedState>(), 1);
        QCOMPARE(u->bankList[0]->balance, 1'000'000 + k1Change);
        QCOMPARE(u->bankList[1]->balance, 500'000 + k2Change);
        QCOMPARE(u->bankBalanceSum, 1'500'000 + totalChange);
        // The book and the party count the edited cost; the stored object
        // holds the edit, at the place of its date (after the newer t0).
        QCOMPARE(io == in ? b.debtSum : b.claimSum, 190);
        QCOMPARE(io == in ? p1->claimSum : p1->debtSum, 150);
        QCOMPARE(p1->netAmount, 150);
        QCOMPARE(b.bookTransactions.size(), size_t(2));
        QCOMPARE(b.bookTransactions[0], other);
        // The book goes on holding the stored object; the edited one only delivers the values.
        // Code that kept a pointer to the stored record therefore sees the edit.
        QCOMPARE(b.bookTransactions[1], stored);
        QCOMPARE(b.bookTransactions[1]->cost, edited->cost);
    }

    void editMovesStockOnlyForAnInvoice_data() {
        QTest::addColumn<BookTransActionType>("io");
        QTest::addColumn<bool>("storedIsInvoice");
        QTest::addColumn<double>("c2Stock");
        // The change in the warehouse's value. The sale gives back one unit and sells three: 5 + 1
        // - 3 = 3 in stock and 40,000 less in value. The purchase ends at 5 - 1 + 3 = 7 units and
        // 40,000 more.
        QTest::addColumn<double>("valueChange");

        // c2: stock 5, buy 20,000. Stored sold/bought 1, edited 3.
        QTest::newRow("money transaction stays without stock") << out << false << 5.0 << 0.0;
        QTest::newRow("sale: 1 back, 3 out") << out << true << 3.0 << (+20'000.0 - 60'000.0);
        // Purchase at 20,000: revert 1 unit (-20,000), then the whole stock
        // of 7 re-valued at 20,000 (-80,000 + 140,000).
        QTest::newRow("purchase: 1 out, 3 in") << in << true << 7.0 << (-20'000.0 - 80'000.0 + 140'000.0);
    }
    void editMovesStockOnlyForAnInvoice() {
        QFETCH(BookTransActionType, io);
        QFETCH(bool, storedIsInvoice);
        QFETCH(double, c2Stock);
        QFETCH(double, valueChange);

        auto u = user();
        const auto type = io == in ? WarehouseIOType::income : WarehouseIOType::outcome;
        TransactionFields storedFields{"t1", 100, io, "p1", day(2)};
        if (storedIsInvoice)
            storedFields.lines = {line("l1", "c2", 1, 20'000, type)};
        auto stored = transaction(storedFields);
        u->activeBook->bookTransactions = {stored};
        // The edited copy carries a line in every row, even when the stored transaction has none.
        // Whether stock moves is thus decided by the stored record and not by what the copy
        // brings.
        auto edited = transaction({"t1", 300, io, "p1", day(2), {}, {}, {line("l2", "c2", 3, 20'000, type)}});
        const double valueBefore = u->wareHouse->stockValue.toDouble();

        auto ledger = controller();
        send<LedgerTransactionEditedEvent>(ledger, requestFor(ledger, u), stored, edited);
        QCOMPARE(u->wareHouse->commodities[1]->amount, c2Stock);
        QCOMPARE(u->wareHouse->stockValue.toDouble(), valueBefore + valueChange);
        // The names are filled in only where the edit reached the stock. They are read from the
        // line object the event brought.
        if (storedIsInvoice) {
            const auto &editedLine = edited->commodities.front();
            QCOMPARE(editedLine->accountPartyName, std::optional<QString>(QStringLiteral("طرف p1")));
            QCOMPARE(editedLine->bookName, std::optional<QString>(u->activeBook->name));
            QVERIFY(editedLine->invoiceLine);
        }
    }

    // ---- Loaded lists ----

    void loadedListIsTakenNewestFirst() {
        auto u = user();
        // Held separately from the list so the test can check that the book still has this object
        // after the load, now with the loaded values.
        auto storedT2 = transaction({"t2", 100, out, "p1", day(2)});
        u->activeBook->bookTransactions = {transaction({"t1", 100, out, "p1", day(1)}), storedT2,
                                           transaction({"t3", 100, out, "p1", day(3)})};
        auto loadedT2 = transaction({"t2", 999, out, "p1", day(5)});
        auto ledger = controller();
        Recorder recorder(ledger);
        // The loaded t4 comes twice: cost 1 on day 4, then cost 2 on day 6. The first is kept
        // although the second is newer, so the order is t2 (day 5), t4 (day 4). Dropping repeats
        // after sorting would keep the wrong t4 and put it in front.
        send<LedgerTransactionsLoadedEvent>(ledger, 
            BookTransactionList{transaction({"t4", 1, in, "p2", day(4)}), loadedT2,
                                transaction({"t4", 2, in, "p2", day(6)})}, requestFor(ledger, u));

        // The list is the server's: t1 and t3 are gone, t4 came (the first of
        // equal ids), newest first.
        const BookTransactionList &list = u->activeBook->bookTransactions;
        QCOMPARE(idsOf(list), (QStringList{"t2", "t4"}));
        // The stored object holds the loaded copy's fields.
        QCOMPARE(list[0], storedT2);
        QCOMPARE(storedT2->cost, 999);
        QCOMPARE(list[1]->cost, 1);  // the first of equal ids
        QCOMPARE(recorder.count(), 1);
        // The state carries the list as the book holds it after the take, not the answer as it
        // arrived with its repeated id.
        QCOMPARE(stateAs<LedgerTransactionsLoadedState>(recorder.states()[0])->transactions, list);
    }

    // A take of a list read ahead on a worker (its order and first rows of
    // each id known) leaves the book exactly as the plain take does: the
    // same rows in the same order with the same fields, the same objects
    // kept, the same sums, whether the book holds the list's rows as they
    // are (walked side by side) or not (looked up by id).
    void readAheadTakeEqualsThePlainTake_data() {
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<QStringList>("loaded");
        QTest::addColumn<QString>("partyId");
        // Days 3, 2 and 1, so the held rows are newest first already. Most loaded lists below give
        // them the other way round, which makes the take order them itself.
        const QStringList book{"a 100 in p1 3 x", "b 200 out p2 2 y", "c 300 out p1 1 z"};
        QTest::newRow("nothing changed") << book << QStringList{"c 300 out p1 1 z", "b 200 out p2 2 y", "a 100 in p1 3 x"}
                                         << QString();
        QTest::newRow("a description changed")
            << book << QStringList{"c 300 out p1 1 z", "b 200 out p2 2 new", "a 100 in p1 3 x"} << QString();
        QTest::newRow("an amount changed")
            << book << QStringList{"c 300 out p1 1 z", "b 250 in p2 2 y", "a 100 in p1 3 x"} << QString();
        // b moves from day 2 to day 5 and so passes a on day 3. Walking the two lists side by side
        // no longer pairs equal ids here.
        QTest::newRow("a date moves a row")
            << book << QStringList{"c 300 out p1 1 z", "b 200 out p2 5 y", "a 100 in p1 3 x"} << QString();
        QTest::newRow("a row is gone") << book << QStringList{"c 300 out p1 1 z", "a 100 in p1 3 x"} << QString();
        QTest::newRow("a row is new")
            << book << QStringList{"c 300 out p1 1 z", "d 50 in p2 2 n", "b 200 out p2 2 y", "a 100 in p1 3 x"}
            << QString();
        QTest::newRow("a party moved")
            << book << QStringList{"c 300 out p2 1 z", "b 200 out p2 2 y", "a 100 in p1 3 x"} << QString();
        QTest::newRow("equal dates") << QStringList{"a 1 in p1 1", "b 2 out p1 1", "c 3 in p2 1"}
                                     << QStringList{"c 3 in p2 1", "a 1 in p1 1", "b 2 out p1 1"} << QString();
        // The first a is older (day 3) than the second (day 4), so the two ways also have to agree
        // on which copy counts when list order and date order disagree.
        QTest::newRow("an id twice in the list")
            << book << QStringList{"c 300 out p1 1 z", "a 7 in p1 3 first", "b 200 out p2 2 y", "a 9 in p1 4 second"}
            << QString();
        QTest::newRow("an id twice in the book")
            << QStringList{"a 100 in p1 3", "b 200 out p2 2", "a 5 out p1 1"}
            << QStringList{"b 200 out p2 2", "a 100 in p1 3"} << QString();
        QTest::newRow("an empty book") << QStringList{} << QStringList{"b 200 out p2 2 y", "a 100 in p1 3 x"}
                                       << QString();
        QTest::newRow("an empty list") << book << QStringList{} << QString();
        // With a party id the loaded list speaks for that party alone. The p2 row b is missing
        // from it because it was not asked for.
        QTest::newRow("a party's list, nothing changed")
            << book << QStringList{"c 300 out p1 1 z", "a 100 in p1 3 x"} << QStringLiteral("p1");
        QTest::newRow("a party's list, a row changed")
            << book << QStringList{"c 300 out p1 1 new", "a 150 out p1 3 x"} << QStringLiteral("p1");
        QTest::newRow("a party's list, a row moved to another party")
            << book << QStringList{"c 300 out p1 1 z", "a 100 in p2 3 x"} << QStringLiteral("p1");
        QTest::newRow("a party's list with another party's row")
            << book << QStringList{"c 300 out p1 1 z", "b 200 out p2 2 y", "a 100 in p1 3 x"} << QStringLiteral("p1");
        QTest::newRow("a party's list, a row gone")
            << book << QStringList{"a 100 in p1 3 x"} << QStringLiteral("p1");
    }

    void readAheadTakeEqualsThePlainTake() {
        QFETCH(QStringList, held);
        QFETCH(QStringList, loaded);
        QFETCH(QString, partyId);
        // Two separate users, and below two separate sets of held and loaded records. A take
        // changes stored objects in place, so shared ones would let the first take alter the start
        // of the second.
        auto plainUser = user();
        auto readUser = user();
        // These lists keep the order of the table while the books' own lists are sorted below.
        // Their places are what the "held" numbers of the compared rows refer to.
        const BookTransactionList plainHeld = transactionsOf(held);
        const BookTransactionList readHeld = transactionsOf(held);
        plainUser->activeBook->bookTransactions = plainHeld;
        readUser->activeBook->bookTransactions = readHeld;
        sortNewestFirst(plainUser->activeBook->bookTransactions);
        sortNewestFirst(readUser->activeBook->bookTransactions);
        const BookTransactionList plainLoaded = transactionsOf(loaded);
        const BookTransactionList readLoaded = transactionsOf(loaded);

        takeLoadedTransactions(*plainUser, *plainUser->activeBook, plainLoaded, partyId);
        takeLoadedTransactions(*readUser, *readUser->activeBook, readAheadLoaded(readLoaded), partyId);

        const Book &plain = *plainUser->activeBook;
        const Book &read = *readUser->activeBook;
        // The two sides share no objects, so they are compared as text, in which the origin by
        // place stands for the identity of each object.
        QCOMPARE(takenRows(read, readHeld, readLoaded), takenRows(plain, plainHeld, plainLoaded));
        QCOMPARE(sumsOf(read), sumsOf(plain));
        QVERIFY(indexAgrees(read.bookTransactions));
    }

    // ---- Order ----

    // The book's list places the records put in front since it was last in
    // order (few: one by one; many: a whole sort): the result always equals
    // a whole stable sort, whatever was inserted, removed or put in between.
    void sortingTheBooksListEqualsAWholeSort() {
        QRandomGenerator random(7);
        for (int round = 0; round < 300; ++round) {
            // From 0 to 39 records, so the empty list is covered too. The first sort brings the
            // list into a known order for the changes that follow.
            TransactionList list = randomTransactions(random, random.bounded(40), "s");
            sortNewestFirst(list);
            QCOMPARE(idsOf(list), idsOf(referenceSort(list)));
            const int changes = random.bounded(24);
            for (int change = 0; change < changes; ++change) {
                const auto record = randomTransactions(random, 1, QStringLiteral("n%1-").arg(change))[0];
                // Kinds 2 and 3 both insert in front, so about half of the changes are the common
                // case of a new record. Kind 0 on an empty list ends up there as well, because
                // there is nothing to erase.
                const int kind = random.bounded(4);
                if (kind == 0 && !list.empty())
                    list.erase(list.begin() + random.bounded(int(list.size())));
                else if (kind == 1)
                    list.insert(list.begin() + random.bounded(int(list.size()) + 1), record);
                else
                    list.insert(list.begin(), record);
            }
            // Worked out before the sort, which changes the list in place. The expected order
            // depends on how records of equal date stand at this moment.
            const BookTransactionList expected = referenceSort(list);
            sortNewestFirst(list);
            QCOMPARE(idsOf(list), idsOf(expected));
            // After the sort the list counts as ordered from its first place, so the next sort
            // finds no records in front still waiting to be placed.
            QCOMPARE(list.orderedFrom(), size_t(0));
        }
    }

    // Each book's id index follows every change the ledger makes: an add, an
    // edit, a delete of an id the server sent twice, a refresh merge, and
    // changes to another book after a book switch.
    void ledgerKeepsEachBooksIndexInStep() {
        auto u = user();
        auto ledger = controller();
        Book &b1 = *u->activeBook;
        // Deliberately out of date order and with d twice, as a server may send it. The assignment
        // alone has to build the index, which the count of 2 checks before any event.
        b1.bookTransactions = BookTransactionList{transaction({"d", 5, out, "p1", day(3)}),
                                                  transaction({"a", 7, out, "p1", day(5)}),
                                                  transaction({"d", 5, out, "p1", day(1)})};
        QCOMPARE(b1.bookTransactions.countOf("d"), 2);

        const auto added = transaction({"n", 9, in, "p2", day(6)});
        send<LedgerTransactionAddedEvent>(ledger, added, requestFor(ledger, u));
        QCOMPARE(b1.bookTransactions.find("n"), added);
        QVERIFY(indexAgrees(b1.bookTransactions));

        const auto stored = b1.bookTransactions.find("a");
        auto edited = copyOf(stored);
        edited->cost = 8;
        send<LedgerTransactionEditedEvent>(ledger, requestFor(ledger, u), stored, edited);
        QCOMPARE(b1.bookTransactions.find("a"), stored);
        QCOMPARE(stored->cost, 8);
        QCOMPARE(b1.bookTransactions.countOf("a"), 1);
        QVERIFY(indexAgrees(b1.bookTransactions));

        send<LedgerTransactionDeletedEvent>(ledger, transaction({"d", 5, out, "p1", day(3)}), requestFor(ledger, u));
        QVERIFY(!b1.bookTransactions.contains("d"));
        // d is no longer in the list, so it has to be named for the index to be asked about it.
        QVERIFY(indexAgrees(b1.bookTransactions, {"d"}));

        auto loadedCopy = copyOf(added);
        loadedCopy->cost = 10;
        // The loaded list is the whole book: a is not in it and goes, m is new, and n keeps its
        // object while its cost becomes 10. By date n (day 6) stands before m (day 2).
        send<LedgerTransactionsLoadedEvent>(ledger, BookTransactionList{transaction({"m", 1, in, "p1", day(2)}), loadedCopy}, requestFor(ledger, u));
        QCOMPARE(b1.bookTransactions.find("n"), added);
        QCOMPARE(added->cost, 10);
        QCOMPARE(b1.bookTransactions.countOf("n"), 1);
        QVERIFY(indexAgrees(b1.bookTransactions));
        QCOMPARE(idsOf(b1.bookTransactions), (QStringList{"n", "m"}));

        // The home shell makes b2 current; its list has an index of its own.
        u->activeBook = u->bookList[1];
        Book &b2 = *u->activeBook;
        const auto other = transaction({"z", 3, out, "p1", day(4), {}, {}, {}, "b2"});
        send<LedgerTransactionAddedEvent>(ledger, other, requestFor(ledger, u));
        QCOMPARE(b2.bookTransactions.find("z"), other);
        QVERIFY(!b1.bookTransactions.contains("z"));
        // n belongs to b1, but b2 is now the active book. The delete may act only on the active
        // book, so b1 keeps n both in its list and in its index.
        send<LedgerTransactionDeletedEvent>(ledger, copyOf(added), requestFor(ledger, u));
        QVERIFY(b1.bookTransactions.contains("n"));
        QVERIFY(indexAgrees(b1.bookTransactions));
        QVERIFY(indexAgrees(b2.bookTransactions, {"n"}));
    }

    void mergeEqualsConcatenationDeduplicatedAndSorted() {
        QRandomGenerator random(11);
        for (int round = 0; round < 200; ++round) {
            // Ids repeat across and within the two lists.
            BookTransactionList loaded = randomTransactions(random, random.bounded(20), "");
            // The same empty prefix as above gives both lists the ids 0, 1, 2 and so on, so the
            // shorter list's ids are all found in the longer one too.
            BookTransactionList stored = randomTransactions(random, random.bounded(20), "");
            // Each list is sorted in about half of the rounds, independently of the other, so the
            // merge meets sorted, unsorted and mixed pairs of input.
            if (random.bounded(2))
                stored = referenceSort(stored);
            if (random.bounded(2))
                loaded = referenceSort(loaded);
            BookTransactionList expected;
            QSet<QString> seen;
            // The loaded list is walked first, so its record wins over a stored one with the same
            // id. After the sort it also stands first among records of equal date.
            for (const auto &list : {loaded, stored})
                for (const auto &t : list)
                    if (!seen.contains(t->id)) {
                        seen.insert(t->id);
                        expected.push_back(t);
                    }
            expected = referenceSort(expected);
            const BookTransactionList merged = mergeNewestFirst(loaded, stored);
            // Compares the pointers, not just the ids, so a merge that kept the stored object for
            // a shared id would fail here.
            QCOMPARE(merged, expected);
        }
    }

    void sortPutsUndatedLastAndKeepsEqualDatesInOrder() {
        // A missing date and a date that is present but invalid both count as undated. u1 and u2
        // therefore go to the end in the order they came in, just as b stays before d and a before
        // c.
        BookTransactionList list = {transaction({"u1", 1, out, "p1", std::nullopt}),
                                    transaction({"a", 1, out, "p1", day(1)}),
                                    transaction({"b", 1, out, "p1", day(2)}),
                                    transaction({"c", 1, out, "p1", day(1)}),
                                    transaction({"u2", 1, out, "p1", QDateTime()}),
                                    transaction({"d", 1, out, "p1", day(2)})};
        sortNewestFirst(list);
        QCOMPARE(idsOf(list), (QStringList{"b", "d", "a", "c", "u1", "u2"}));
    }
};

// Runs the tests with a core application and no GUI, so no display is needed. The moc include has
// to follow because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(LedgerTransactionsTest)
#include "tst_ledgertransactions.moc"
