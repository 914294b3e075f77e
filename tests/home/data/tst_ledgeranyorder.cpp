// The ledger when answers come in any order: each answer acts on the record
// and book its request was made for, a read out while a change was out or
// answered is asked again and a read taken equals a fresh load, the later of
// two edits wins, an edited transaction keeps its date's place, and a bank's
// list follows its linked transactions.

#include "core/records/FindById.h"
#include "core/storage/Preferences.h"
#include "home/data/LedgerController.h"
#include "home/data/TransactionEffects.h"
#include "support/LedgerFixture.h"
#include "support/StateRecorder.h"
#include "support/TestEnvironment.h"

#include <QCoro/QCoroSignal>
#include <QTest>

using namespace fixture;

namespace {

// Opens when the test says: a read's answer held until then.
class Gate : public QObject {
    Q_OBJECT
public:
    void open() { Q_EMIT opened(); }
Q_SIGNALS:
    void opened();
};

// Notes a read's outcome once it ends.
QCoro::Task<> noteOutcome(QCoro::Task<bool> read, std::optional<bool> *outcome) {
    *outcome = co_await std::move(read);
}

using Recorder = StateRecorder<LedgerController>;

QStringList partyIds(const Book &book) {
    QStringList ids;
    for (const auto &p : book.accountPartyList)
        ids << p->id;
    return ids;
}

// The first book holds t1 (p1, day 3), t2 (p2, day 2) and t3 (p1, day 1),
// entered through the ledger so every sum follows them.
std::shared_ptr<User> userWithTransactions(const std::shared_ptr<LedgerController> &ledger) {
    auto u = user();
    ledger->setUser(u);
    for (const auto &t : {transaction({"t1", 500, in, "p1", day(3)}), transaction({"t2", 300, out, "p2", day(2)}),
                          transaction({"t3", 200, out, "p1", day(1)})})
        send<LedgerTransactionAddedEvent>(ledger, t, ledger->request(t->accountParty));
    return u;
}

}  // namespace

class LedgerAnyOrderTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> env;
    std::shared_ptr<LedgerController> ledger;

private Q_SLOTS:
    void init() {
        env = std::make_unique<TestEnvironment>();
        env->fillRegistry();
        ledger = controller();
    }
    void cleanup() {
        ledger.reset();
        env.reset();
    }

    // ---- Routing: an answer acts on the book it was asked for ----

    void answerForAnotherBookLeavesTheCurrentOneAlone_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("party list") << "parties";
        QTest::newRow("transaction list") << "transactions";
        QTest::newRow("transaction added") << "added";
        QTest::newRow("party created") << "created";
    }
    void answerForAnotherBookLeavesTheCurrentOneAlone() {
        QFETCH(QString, kind);
        auto u = userWithTransactions(ledger);
        const auto b1 = u->activeBook;
        const auto b2 = u->bookList[1];
        b2->accountPartyList = {party("q1")};
        // The request is made for book b2 (the user had switched to it and
        // back); its answer comes while b1 is current.
        const LedgerRequest forB2 = ledger->request(QString(), b2->id);
        const Snapshot before = Snapshot::of(*u);
        const QStringList b1Parties = partyIds(*b1);

        if (kind == "parties") {
            send<LedgerAccountPartiesLoadedEvent>(ledger, AccountPartyList{party("q1"), party("q2")}, forB2);
            QCOMPARE(partyIds(*b2), (QStringList{"q1", "q2"}));
        } else if (kind == "transactions") {
            send<LedgerTransactionsLoadedEvent>(
                ledger, BookTransactionList{transaction({"x1", 90, in, "q1", day(5), {}, {}, {}, "b2"})}, forB2);
            QCOMPARE(idsOf(b2->bookTransactions), QStringList{"x1"});
        } else if (kind == "added") {
            send<LedgerTransactionAddedEvent>(ledger, transaction({"x2", 70, in, "q1", day(5), {}, {}, {}, "b2"}),
                                              forB2);
            QCOMPARE(idsOf(b2->bookTransactions), QStringList{"x2"});
            QCOMPARE(b2->debtSum, 70);
            QCOMPARE(b2->accountPartyList[0]->claimSum, 70);
        } else {
            send<LedgerAccountPartyCreatedEvent>(ledger, party("q3"), forB2);
            QCOMPARE(partyIds(*b2), (QStringList{"q3", "q1"}));
        }
        QCOMPARE(u->activeBook, b1);
        QVERIFY(Snapshot::of(*u) == before);
        QCOMPARE(partyIds(*b1), b1Parties);
    }

    // An answer for a book that is gone, or for a record a logout ended,
    // changes nothing anywhere.
    void answerForAGoneBookOrRecordIsDropped() {
        auto u = userWithTransactions(ledger);
        const LedgerRequest forB2 = ledger->request(QString(), u->bookList[1]->id);
        send<LedgerBookDeletedEvent>(ledger, u, u->bookList[1]);
        const Snapshot before = Snapshot::of(*u);
        send<LedgerTransactionAddedEvent>(ledger, transaction({"x2", 70, in, "p1", day(5), {}, {}, {}, "b2"}), forB2);
        send<LedgerAccountPartiesLoadedEvent>(ledger, AccountPartyList{party("q1")}, forB2);
        QVERIFY(Snapshot::of(*u) == before);

        const LedgerRequest forB1 = ledger->request();
        send<LedgerLogoutEvent>(ledger);
        ledger->setUser(user());
        send<LedgerTransactionAddedEvent>(ledger, transaction({"x3", 70, in, "p1", day(5)}), forB1);
        QVERIFY(!u->activeBook->bookTransactions.contains(QStringLiteral("x3")));
        QVERIFY(!ledger->user()->activeBook->bookTransactions.contains(QStringLiteral("x3")));
    }

    // ---- The rule of reads: a read out while a change was out or answered
    // is asked again once the changes are in ----

    void readOutDuringAChangeIsAskedAgain_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("changeAnsweredAfter");
        for (const char *change : {"transaction deleted", "transaction edited", "party deleted", "party sums",
                                   "party added"}) {
            QTest::addRow("%s, answered while the read is out", change) << change << false;
            QTest::addRow("%s, still out when the read answers", change) << change << true;
        }
    }
    void readOutDuringAChangeIsAskedAgain() {
        QFETCH(QString, change);
        QFETCH(bool, changeAnsweredAfter);
        auto u = userWithTransactions(ledger);
        Book &b = *u->activeBook;
        // What the server holds when the read is first sent.
        const BookTransactionList serverRows{copyOf(b.bookTransactions.find("t1")), copyOf(b.bookTransactions.find("t2")),
                                             copyOf(b.bookTransactions.find("t3"))};
        AccountPartyList serverParties;
        for (const auto &p : b.accountPartyList)
            serverParties.push_back(std::make_shared<AccountParty>(*p));

        // The read (the book's transactions, then its parties) answers when
        // the test opens the gate, with what `answer` holds then.
        Gate gate;
        int sends = 0;
        BookTransactionList answerRows = serverRows;
        AccountPartyList answerParties = serverParties;
        const LedgerRequest readFor = ledger->request();
        std::optional<bool> taken;
        QCoro::Task<> read = noteOutcome(ledger->read([&]() -> QCoro::Task<LedgerController::EventPtr> {
            ++sends;
            co_await qCoro(&gate, &Gate::opened);
            co_return std::make_shared<const LedgerTransactionsLoadedEvent>(answerRows, readFor, answerParties);
        }), &taken);
        QCOMPARE(sends, 1);

        // The change, begun while the read is out.
        LedgerRequest changeRequest;
        const auto sendChange = [&] {
            if (change == "transaction deleted") {
                send<LedgerTransactionDeletedEvent>(ledger, copyOf(b.bookTransactions.find("t3")), changeRequest);
            } else if (change == "transaction edited") {
                const auto stored = copyOf(b.bookTransactions.find("t3"));
                auto edited = copyOf(stored);
                edited->cost = 250;
                send<LedgerTransactionEditedEvent>(ledger, changeRequest, stored, edited);
            } else if (change == "party deleted") {
                send<LedgerAccountPartyDeletedEvent>(ledger, findById(b.accountPartyList, QStringLiteral("p2")),
                                                     changeRequest);
            } else if (change == "party sums") {
                send<LedgerTransactionAddedEvent>(ledger, transaction({"t4", 25'000, in, "p1", day(4)}), changeRequest);
            } else {
                send<LedgerAccountPartyCreatedEvent>(ledger, party("p3"), changeRequest);
            }
        };
        changeRequest = ledger->beginChange(ledger->request(change.startsWith("party d") ? "p2" : "p1"));
        if (!changeAnsweredAfter)
            sendChange();
        const Snapshot afterChange = Snapshot::of(*u);
        const QStringList partiesAfterChange = partyIds(b);

        // The read's first answer (older than the change) comes: not taken.
        gate.open();
        if (changeAnsweredAfter) {
            QCOMPARE(sends, 1);
            QVERIFY(Snapshot::of(*u) == afterChange);
            sendChange();
        }
        QTRY_COMPARE(sends, 2);
        if (!changeAnsweredAfter) {
            QVERIFY(Snapshot::of(*u) == afterChange);
            QCOMPARE(partyIds(b), partiesAfterChange);
        }
        const Snapshot changed = Snapshot::of(*u);
        const QStringList changedParties = partyIds(b);

        // Asked again once the change is in, it reads the server's lists with
        // the change, and is taken: nothing moves.
        answerRows.clear();
        for (const auto &row : b.bookTransactions)
            answerRows.push_back(copyOf(row));
        answerParties.clear();
        for (const auto &p : b.accountPartyList)
            answerParties.push_back(std::make_shared<AccountParty>(*p));
        gate.open();
        QTRY_VERIFY(taken.has_value());
        QVERIFY(*taken);
        QCOMPARE(sends, 2);
        QVERIFY(Snapshot::of(*u) == changed);
        QCOMPARE(partyIds(b), changedParties);
        if (change == "transaction edited")
            QCOMPARE(b.bookTransactions.find("t3")->cost, 250);
    }

    // A read taken replaces what it covers as a fresh load shows it: a row
    // deleted or changed elsewhere leaves or changes with every sum; held
    // objects stay.
    void takenReadEqualsAFreshLoad_data() {
        QTest::addColumn<QString>("elsewhere");
        QTest::newRow("a receipt deleted on another device") << "deleted";
        QTest::newRow("an amount edited on another device") << "edited";
        QTest::newRow("a receipt added on another device") << "added";
    }
    void takenReadEqualsAFreshLoad() {
        QFETCH(QString, elsewhere);
        auto u = userWithTransactions(ledger);
        Book &b = *u->activeBook;
        const auto heldT2 = b.bookTransactions.find("t2");
        BookTransactionList rows{copyOf(b.bookTransactions.find("t1")), copyOf(heldT2),
                                 copyOf(b.bookTransactions.find("t3"))};
        // What the other device did, and what the sums must be then.
        qint64 debt = b.debtSum;
        qint64 claim = b.claimSum;
        const auto p1 = findById(b.accountPartyList, QStringLiteral("p1"));
        qint64 partyDebt = p1->debtSum;
        qint64 partyClaim = p1->claimSum;
        if (elsewhere == "deleted") {
            rows.erase(rows.begin());  // t1: 500 in, p1
            debt -= 500;
            partyClaim -= 500;
        } else if (elsewhere == "edited") {
            rows[2]->cost = 260;  // t3: 200 out, p1
            claim += 60;
            partyDebt += 60;
        } else {
            rows.insert(rows.begin(), transaction({"t5", 700, in, "p1", day(6)}));
            debt += 700;
            partyClaim += 700;
        }
        const LedgerRequest readFor = ledger->request();
        std::optional<bool> taken;
        QCoro::Task<> read = noteOutcome(ledger->read([&]() -> QCoro::Task<LedgerController::EventPtr> {
            co_return std::make_shared<const LedgerTransactionsLoadedEvent>(rows, readFor);
        }), &taken);
        QTRY_VERIFY(taken.has_value());
        QVERIFY(*taken);
        QCOMPARE(b.debtSum, debt);
        QCOMPARE(b.claimSum, claim);
        QCOMPARE(p1->debtSum, partyDebt);
        QCOMPARE(p1->claimSum, partyClaim);
        QCOMPARE(b.bookTransactions.find("t2"), heldT2);
        QCOMPARE(idsOf(BookTransactionList(b.bookTransactions.begin(), b.bookTransactions.end())).contains("t1"),
                 elsewhere != "deleted");
    }

    // A load sent after the change takes the server's rows as they are.
    void listAnswerSentAfterAChangeIsTaken() {
        auto u = userWithTransactions(ledger);
        Book &b = *u->activeBook;
        const auto held = b.bookTransactions.find("t2");
        send<LedgerTransactionDeletedEvent>(ledger, copyOf(b.bookTransactions.find("t3")), ledger->request("p1"));
        auto fresh = copyOf(held);
        fresh->description = QStringLiteral("از سرور");
        const LedgerRequest later = ledger->request();
        send<LedgerTransactionsLoadedEvent>(ledger, BookTransactionList{fresh, transaction({"t3", 200, out, "p1", day(1)})},
                                            later);
        // The server says t3 is there again (made anew elsewhere) and t1 is
        // gone: a load sent after the delete is believed as a fresh load
        // shows it; the held t2 takes its fields.
        QCOMPARE(idsOf(b.bookTransactions), (QStringList{"t2", "t3"}));
        QCOMPARE(b.bookTransactions.find("t2"), held);
        QCOMPARE(held->description, QStringLiteral("از سرور"));
    }

    // ---- Two answers about one record: the later request wins ----

    void twinEditsEndAsTheLaterEdit_data() {
        QTest::addColumn<bool>("laterAnswersFirst");
        QTest::newRow("answers in order") << false;
        QTest::newRow("later answer first") << true;
    }
    void twinEditsEndAsTheLaterEdit() {
        QFETCH(bool, laterAnswersFirst);
        auto u = userWithTransactions(ledger);
        Book &b = *u->activeBook;
        const auto stored = copyOf(b.bookTransactions.find("t3"));
        const LedgerRequest first = ledger->request("p1");
        const LedgerRequest second = ledger->request("p1");
        auto firstEdit = copyOf(stored);
        firstEdit->cost = 1'000;
        auto secondEdit = copyOf(stored);
        secondEdit->cost = 2'000;
        if (laterAnswersFirst) {
            send<LedgerTransactionEditedEvent>(ledger, second, stored, secondEdit);
            send<LedgerTransactionEditedEvent>(ledger, first, stored, firstEdit);
        } else {
            send<LedgerTransactionEditedEvent>(ledger, first, stored, firstEdit);
            send<LedgerTransactionEditedEvent>(ledger, second, stored, secondEdit);
        }
        QCOMPARE(b.bookTransactions.find("t3")->cost, 2'000);
        // p1: in 500, out 2,000.
        const auto p1 = findById(b.accountPartyList, QStringLiteral("p1"));
        QCOMPARE(p1->claimSum, 500);
        QCOMPARE(p1->debtSum, 2'000);
        QCOMPARE(b.claimSum, 2'000 + 300);
    }

    // An edit answered after a delete of the same transaction does not
    // bring it back.
    void editAnsweredAfterADeleteStaysDeleted() {
        auto u = userWithTransactions(ledger);
        Book &b = *u->activeBook;
        const auto stored = copyOf(b.bookTransactions.find("t3"));
        const LedgerRequest edit = ledger->request("p1");
        send<LedgerTransactionDeletedEvent>(ledger, copyOf(stored), ledger->request("p1"));
        const Snapshot afterDelete = Snapshot::of(*u);
        auto edited = copyOf(stored);
        edited->cost = 999;
        send<LedgerTransactionEditedEvent>(ledger, edit, stored, edited);
        QVERIFY(Snapshot::of(*u) == afterDelete);
    }

    // ---- Order: an edit keeps the place a fresh load gives ----

    void editedTransactionKeepsItsDatePlace_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("oldest, date kept") << "t3" << day(1) << QStringList{"t1", "t2", "t3"};
        QTest::newRow("middle, date kept") << "t2" << day(2) << QStringList{"t1", "t2", "t3"};
        QTest::newRow("oldest moved between") << "t3" << day(2, 18) << QStringList{"t1", "t3", "t2"};
        QTest::newRow("newest moved last") << "t1" << day(0) << QStringList{"t2", "t3", "t1"};
    }
    void editedTransactionKeepsItsDatePlace() {
        QFETCH(QString, id);
        QFETCH(QDateTime, date);
        QFETCH(QStringList, order);
        auto u = userWithTransactions(ledger);
        Book &b = *u->activeBook;
        const auto stored = copyOf(b.bookTransactions.find(id));
        auto edited = copyOf(stored);
        edited->date = date;
        edited->cost += 1;
        send<LedgerTransactionEditedEvent>(ledger, ledger->request(stored->accountParty), stored, edited);
        QCOMPARE(idsOf(b.bookTransactions), order);
    }

    // ---- A bank's list follows its linked transactions ----

    void bankListFollowsLinkedTransactions_data() {
        QTest::addColumn<bool>("loadedBefore");
        QTest::newRow("bank list empty") << false;
        QTest::newRow("bank list loaded") << true;
    }
    void bankListFollowsLinkedTransactions() {
        QFETCH(bool, loadedBefore);
        auto u = user();
        ledger->setUser(u);
        const auto k1 = u->bankList[0];
        const auto k2 = u->bankList[1];
        if (loadedBefore)
            k1->bankTransactions = {bankRecord("old", "k1", 10, BankTransactionType::income, day(1))};
        const QStringList before = recordIds(*k1);

        auto t = transaction({"t5", 4'000, in, "p1", day(3), QStringLiteral("k1"), QStringLiteral("bk5")});
        send<LedgerTransactionAddedEvent>(ledger, t, ledger->request("p1"));
        QCOMPARE(recordIds(*k1), QStringList{"bk5"} + before);
        QCOMPARE(k1->bankTransactions.front()->date.value_or(QDateTime()), day(3));

        // Edited to the other bank: the record moves with it.
        auto moved = copyOf(t);
        moved->bank = QStringLiteral("k2");
        send<LedgerTransactionEditedEvent>(ledger, ledger->request("p1"), copyOf(t), moved);
        QCOMPARE(recordIds(*k1), before);
        QCOMPARE(recordIds(*k2), QStringList{"bk5"});

        // Deleted: the record goes.
        send<LedgerTransactionDeletedEvent>(ledger, copyOf(moved), ledger->request("p1"));
        QCOMPARE(recordIds(*k2), QStringList());
        QCOMPARE(k1->balance, 1'000'000);
        QCOMPARE(k2->balance, 500'000);
    }

    // An answer that names no record changes nothing.
    void pageListsNamingNoRecordChangeNothing_data() {
        QTest::addColumn<QString>("list");
        QTest::newRow("bank records") << "bank records";
        QTest::newRow("commodity movements") << "commodity movements";
    }
    void pageListsNamingNoRecordChangeNothing() {
        QFETCH(QString, list);
        auto u = user();
        ledger->setUser(u);
        for (const auto &named : {std::shared_ptr<User>(), u}) {
            const bool taken = named != nullptr;
            if (list == "bank records") {
                send<LedgerBankRecordsLoadedEvent>(
                    ledger, named, QStringLiteral("k1"),
                    BankTransactionList{bankRecord("r1", "k1", 5, BankTransactionType::income, day(1))});
                QCOMPARE(recordIds(*u->bankList[0]), taken ? QStringList{"r1"} : QStringList());
            } else {
                const auto c1 = u->wareHouse->commodities[0];
                send<LedgerCommodityMovementsLoadedEvent>(
                    ledger, named, c1->id, WarehouseIOList{line("m1", c1->id, 1, 10, WarehouseIOType::income)});
                QCOMPARE(c1->movements.has_value() && c1->movements->size() == 1, taken);
            }
        }
    }
};

QTEST_GUILESS_MAIN(LedgerAnyOrderTest)
#include "tst_ledgeranyorder.moc"
