// The ledger when answers come in any order: each answer acts on the record
// and book its request was made for, a list answer keeps every change made
// after its request was sent, the later of two edits wins, an edited
// transaction keeps its date's place, a bank's list follows its linked
// transactions, and a refresh keeps a change answered while it ran.

#include "core/records/FindById.h"
#include "core/storage/Preferences.h"
#include "home/data/LedgerController.h"
#include "home/data/TransactionEffects.h"
#include "support/LedgerFixture.h"
#include "support/StateRecorder.h"
#include "support/TestEnvironment.h"

#include <QTest>

using namespace fixture;

namespace {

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

    // ---- Loads never undo a newer change ----

    void listAnswerKeepsChangesMadeSinceItWasSent_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("transaction deleted since") << "transaction deleted";
        QTest::newRow("transaction edited since") << "transaction edited";
        QTest::newRow("party deleted since") << "party deleted";
        QTest::newRow("party's sums changed since") << "party sums";
        QTest::newRow("party added since") << "party added";
    }
    void listAnswerKeepsChangesMadeSinceItWasSent() {
        QFETCH(QString, change);
        auto u = userWithTransactions(ledger);
        Book &b = *u->activeBook;
        // What the server held when the slow loads were sent.
        const BookTransactionList serverRows{copyOf(b.bookTransactions.find("t1")), copyOf(b.bookTransactions.find("t2")),
                                             copyOf(b.bookTransactions.find("t3"))};
        AccountPartyList serverParties;
        for (const auto &p : b.accountPartyList)
            serverParties.push_back(std::make_shared<AccountParty>(*p));
        const LedgerRequest partyLoad = ledger->request("p1");
        const LedgerRequest partiesLoad = ledger->request();

        if (change == "transaction deleted") {
            send<LedgerTransactionDeletedEvent>(ledger, copyOf(b.bookTransactions.find("t3")), ledger->request("p1"));
        } else if (change == "transaction edited") {
            const auto stored = copyOf(b.bookTransactions.find("t3"));
            auto edited = copyOf(stored);
            edited->cost = 250;
            send<LedgerTransactionEditedEvent>(ledger, ledger->request("p1"), stored, edited);
        } else if (change == "party deleted") {
            send<LedgerAccountPartyDeletedEvent>(ledger, findById(b.accountPartyList, QStringLiteral("p2")), ledger->request("p2"));
        } else if (change == "party sums") {
            send<LedgerTransactionAddedEvent>(ledger, transaction({"t4", 25'000, in, "p1", day(4)}),
                                              ledger->request("p1"));
        } else {
            send<LedgerAccountPartyCreatedEvent>(ledger, party("p3"), ledger->request());
        }
        const Snapshot afterChange = Snapshot::of(*u);
        const QStringList partiesAfterChange = partyIds(b);

        // The slow answers, sent before the change, come now.
        send<LedgerTransactionsLoadedEvent>(ledger, serverRows, partyLoad);
        send<LedgerAccountPartiesLoadedEvent>(ledger, serverParties, partiesLoad);

        QVERIFY(Snapshot::of(*u) == afterChange);
        QCOMPARE(partyIds(b), partiesAfterChange);
        if (change == "transaction edited")
            QCOMPARE(b.bookTransactions.find("t3")->cost, 250);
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
        // The server says t3 is there again (made anew elsewhere): a load
        // sent after the delete is believed; the held t2 takes its fields.
        QCOMPARE(idsOf(b.bookTransactions), (QStringList{"t1", "t2", "t3"}));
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

    // A page's list of a bank's records or a commodity's movements is taken
    // only when the ledger changed nothing since it was asked for; else the
    // page is told to ask again. An answer naming no record changes nothing.
    void pageListsOlderThanAChangeAreNotTaken_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("since");  // "nothing", "a change", "no record named"
        for (const char *list : {"bank records", "commodity movements"}) {
            QTest::addRow("%s, nothing since", list) << list << "nothing";
            QTest::addRow("%s, a change since", list) << list << "a change";
            QTest::addRow("%s, no record named", list) << list << "no record named";
        }
    }
    void pageListsOlderThanAChangeAreNotTaken() {
        QFETCH(QString, list);
        QFETCH(QString, since);
        auto u = user();
        ledger->setUser(u);
        Recorder recorder(ledger);
        const quint64 sentAt = ledger->changeCount();
        if (since == "a change")
            send<LedgerTransactionAddedEvent>(ledger, transaction({"t9", 100, in, "p2", day(2)}), ledger->request("p2"));
        const auto named = since == "no record named" ? nullptr : u;
        const bool taken = since == "nothing";
        if (list == "bank records") {
            send<LedgerBankRecordsLoadedEvent>(ledger, named, QStringLiteral("k1"),
                                               BankTransactionList{bankRecord("r1", "k1", 5, BankTransactionType::income, day(1))},
                                               sentAt);
            QCOMPARE(recordIds(*u->bankList[0]), taken ? QStringList{"r1"} : QStringList());
            const auto *state = recorder.last<LedgerBankRecordsLoadedState>();
            QCOMPARE(state != nullptr, named != nullptr);
            if (state)
                QCOMPARE(state->outdated, !taken);
        } else {
            const auto c1 = u->wareHouse->commodities[0];
            send<LedgerCommodityMovementsLoadedEvent>(ledger, named, c1->id,
                                                      WarehouseIOList{line("m1", c1->id, 1, 10, WarehouseIOType::income)},
                                                      sentAt);
            QCOMPARE(c1->movements.has_value() && c1->movements->size() == 1, taken);
            const auto *state = recorder.last<LedgerCommodityMovementsLoadedState>();
            QCOMPARE(state != nullptr, named != nullptr);
            if (state)
                QCOMPARE(state->outdated, !taken);
        }
    }
};

QTEST_GUILESS_MAIN(LedgerAnyOrderTest)
#include "tst_ledgeranyorder.moc"
