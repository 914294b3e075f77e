// A book's transaction list with its id index: every change keeps the index
// in step with the list (first record of an id, its copies, absent ids),
// whether the index was built before the change or after it.

#include "core/records/TransactionList.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

std::shared_ptr<BookTransaction> record(const QString &id) {
    auto t = std::make_shared<BookTransaction>();
    t->id = id;
    return t;
}

// What the index must answer, found by reading the list itself.
void checkAgainstTheList(const TransactionList &list, const QStringList &ids) {
    for (const QString &id : ids) {
        std::shared_ptr<BookTransaction> first;
        size_t place = list.size();
        int copies = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i] || list[i]->id != id)
                continue;
            if (copies++ == 0) {
                first = list[i];
                place = i;
            }
        }
        QCOMPARE(list.find(id), first);
        QCOMPARE(list.countOf(id), copies);
        QCOMPARE(list.indexOf(id), place);
        QCOMPARE(list.contains(id), copies > 0);
    }
}

qint64 costKey(const std::shared_ptr<BookTransaction> &transaction) {
    return transaction ? transaction->cost : -1;
}

}  // namespace

class TransactionListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsLikeAVector() {
        const auto a = record("a");
        const auto b = record("b");
        TransactionList list{a, b};
        QCOMPARE(list.size(), size_t(2));
        QCOMPARE(list.front(), a);
        QCOMPARE(list[1], b);
        const BookTransactionList &plain = list;
        QCOMPARE(plain, (BookTransactionList{a, b}));
        QStringList seen;
        for (const auto &t : list)
            seen << t->id;
        QCOMPARE(seen, (QStringList{"a", "b"}));
    }

    void serverDuplicatesAndNullsAreIndexed() {
        const auto first = record("x");
        const auto second = record("x");
        TransactionList list = BookTransactionList{record("a"), nullptr, first, record("b"), second};
        checkAgainstTheList(list, {"a", "b", "x", "missing"});
        QCOMPARE(list.find("x"), first);
        QCOMPARE(list.countOf("x"), 2);

        // Removing the first copy makes the next one the first.
        list.erase(list.begin() + 2);
        QCOMPARE(list.find("x"), second);
        checkAgainstTheList(list, {"a", "b", "x"});
        // A copy put in front of it becomes the first.
        const auto third = record("x");
        list.insert(list.begin(), third);
        QCOMPARE(list.find("x"), third);
        QCOMPARE(list.removeAll("x"), third);
        QVERIFY(!list.contains("x"));
        QCOMPARE(list.size(), size_t(3));
        checkAgainstTheList(list, {"a", "b", "x"});
    }

    void removeAllGivesTheFirstAndKeepsTheOrder() {
        TransactionList list{record("a"), record("t"), record("b"), record("c")};
        const auto t = list[1];
        QCOMPARE(list.removeAll("t"), t);
        QCOMPARE(list.removeAll("t"), nullptr);
        QCOMPARE(list.size(), size_t(3));
        QCOMPARE(list[1]->id, QStringLiteral("b"));
        QCOMPARE(list.indexOf("c"), size_t(2));
    }

    void replaceToFrontIsRemoveAllThenInsertInFront() {
        const auto c2 = record("c");
        TransactionList list{record("a"), record("b"), record("c"), record("d")};
        list.replaceToFront("c", c2);
        QStringList ids;
        for (const auto &t : list)
            ids << t->id;
        QCOMPARE(ids, (QStringList{"c", "a", "b", "d"}));
        QCOMPARE(list.front(), c2);
        QCOMPARE(list.find("c"), c2);

        const auto x = record("x");
        TransactionList twice{record("x"), record("a"), record("x")};
        twice.replaceToFront("x", x);
        QCOMPARE(twice.size(), size_t(2));
        QCOMPARE(twice.front(), x);
        QCOMPARE(twice.countOf("x"), 1);
        twice.replaceToFront("new", record("new"));
        QCOMPARE(twice.size(), size_t(3));
        QCOMPARE(twice.front()->id, QStringLiteral("new"));
    }

    // Random changes, with the index read between some of them and not
    // others: it never disagrees with the list.
    void indexFollowsEveryChange() {
        QRandomGenerator random(3);
        QStringList ids;
        for (int i = 0; i < 12; ++i)
            ids << QStringLiteral("id%1").arg(i);
        for (int round = 0; round < 200; ++round) {
            TransactionList list;
            for (int step = 0; step < 40; ++step) {
                const int kind = random.bounded(7);
                const QString id = ids[random.bounded(ids.size())];
                if (kind == 0)
                    list.insert(list.begin(), record(id));
                else if (kind == 1)
                    list.insert(list.begin() + random.bounded(int(list.size()) + 1), record(id));
                else if (kind == 2)
                    list.push_back(record(id));
                else if (kind == 3 && !list.empty())
                    list.erase(list.begin() + random.bounded(int(list.size())));
                else if (kind == 4)
                    list.removeAll(id);
                else if (kind == 5)
                    list.removeIf([&id](const auto &t) { return t && t->id == id; });
                else
                    list.replaceToFront(id, record(id));
                if (random.bounded(3) == 0)
                    QCOMPARE(list.countOf(id), int(std::count_if(list.begin(), list.end(),
                                                                 [&id](const auto &t) { return t && t->id == id; })));
            }
            checkAgainstTheList(list, ids);
            // A copy has an index of its own.
            TransactionList copy = list;
            copy.removeAll(ids[0]);
            checkAgainstTheList(list, ids);
            checkAgainstTheList(copy, ids);
        }
    }

    // A sort gives the order of a stable sort, highest key first, whatever
    // order the list came in (oldest first with distinct keys, as servers
    // often send a list, is turned round), and an id given twice is found
    // as its first record in the new order.
    void sortGivesTheStableOrder_data() {
        QTest::addColumn<QList<int>>("costs");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("ascending, distinct") << QList<int>{1, 2, 3, 4} << QStringList{"a", "b", "c", "d"};
        QTest::newRow("ascending, two equal") << QList<int>{1, 2, 2, 4} << QStringList{"a", "b", "c", "d"};
        QTest::newRow("descending") << QList<int>{4, 3, 2, 1} << QStringList{"a", "b", "c", "d"};
        QTest::newRow("mixed") << QList<int>{3, 1, 4, 1, 5} << QStringList{"a", "b", "c", "d", "e"};
        QTest::newRow("ascending, an id twice") << QList<int>{1, 2, 3} << QStringList{"a", "b", "a"};
        QTest::newRow("one") << QList<int>{7} << QStringList{"a"};
    }
    void sortGivesTheStableOrder() {
        QFETCH(QList<int>, costs);
        QFETCH(QStringList, ids);
        TransactionList list;
        BookTransactionList expected;
        for (int i = 0; i < costs.size(); ++i) {
            auto t = record(ids[i]);
            t->cost = costs[i];
            list.push_back(t);
            expected.push_back(t);
        }
        QVERIFY(list.find(ids[0]));  // indexed before the sort
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto &a, const auto &b) { return a->cost > b->cost; });
        list.sortDescending(costKey);
        QVERIFY(std::equal(list.begin(), list.end(), expected.begin(), expected.end()));
        for (const QString &id : ids) {
            const auto first = std::find_if(expected.begin(), expected.end(), [&](const auto &t) { return t->id == id; });
            QCOMPARE(list.find(id), *first);
        }
    }

    // In a long list in key order, a record's place is looked up by its key
    // first: the answers stay those of the list itself, also for equal keys,
    // for records in front of the order and for a record whose key changed
    // in place (an edit writes the held object before it moves).
    void placesInAnOrderedList() {
        QRandomGenerator random(5);
        QStringList ids;
        for (int i = 0; i < 300; ++i)
            ids << QStringLiteral("id%1").arg(i);
        for (int round = 0; round < 20; ++round) {
            TransactionList list;
            for (const QString &id : ids) {
                auto t = record(id);
                t->cost = random.bounded(60);  // many equal keys
                list.push_back(std::move(t));
            }
            list.sortDescending(costKey);
            for (int step = 0; step < 60; ++step) {
                const QString id = ids[random.bounded(ids.size())];
                const int kind = random.bounded(4);
                if (kind == 0) {
                    list.removeAll(id);
                } else if (kind == 1) {
                    if (const auto held = list.find(id)) {
                        held->cost = random.bounded(60);  // changed in place
                        list.replaceToFront(id, held);
                    }
                } else if (kind == 2) {
                    auto t = record(id);
                    t->cost = random.bounded(60);
                    list.insertInOrder(std::move(t), costKey);
                } else {
                    list.insert(list.begin(), record(id));
                }
                if (random.bounded(10) == 0)
                    list.sortDescending(costKey);
            }
            checkAgainstTheList(list, ids);
        }
    }
};

QTEST_GUILESS_MAIN(TransactionListTest)
#include "tst_transactionlist.moc"
