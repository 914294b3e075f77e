// The pure rules of transactions: amount texts, the amount field, titles,
// the share text, the kind filter with the sorts, and the two searches.

#include "home/data/TransactionRules.h"
#include "core/format/TypedMoney.h"
#include "support/LedgerFixture.h"

#include <QTest>

// Declared before its first use in a test table: a later declaration is an
// error once the table's template is instantiated first (a release build).
Q_DECLARE_METATYPE(TransactionKinds)

using namespace fixture;

// Checks the transaction rules by feeding them small ledgers built in memory and comparing the
// answers with literal values. Qt Test calls the private slots: where a slot has a partner ending
// in _data, that one fills a table first and the slot then runs once per row, reading the columns
// by name. The rows cover typed amounts, the kind filter with the sorts, and the two searches,
// while titles and share text are compared directly. The last test has no literal answers: it
// changes a list, syncs an existing search index and compares it with one built afterwards. No
// state is shared between slots, as each builds its own records.
class TransactionRulesTest : public QObject {
    Q_OBJECT

    static BookTransactionList fourKinds() {
        // t1 received, t2 paid, t3 sale invoice, t4 purchase invoice; newest first.
        auto line = fixture::line(QStringLiteral("l"), QStringLiteral("c1"), 1, 10, WarehouseIOType::outcome);
        // One record per kind: the invoice line is what turns a paid record into a sale invoice
        // and a received one into a purchase invoice. The costs 5, 20, 10 and 7 are all different,
        // so each cost sort has exactly one right order, and that order differs from the date
        // order.
        return {transaction({QStringLiteral("t1"), 5, in, QStringLiteral("p1"), day(4)}),
                transaction({QStringLiteral("t2"), 20, out, QStringLiteral("p1"), day(3)}),
                transaction({QStringLiteral("t3"), 10, out, QStringLiteral("p1"), day(2), {}, {}, {line}}),
                transaction({QStringLiteral("t4"), 7, in, QStringLiteral("p1"), day(1), {}, {}, {line}})};
    }

private Q_SLOTS:
    void amountTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("toman");
        QTest::addColumn<qint64>("expected");  // 0: refused
        QTest::newRow("persian grouped") << QStringLiteral("۱۲,۵۰۰") << false << qint64(12500);
        QTest::newRow("arabic-indic") << QStringLiteral("٣٤٥") << false << qint64(345);
        // Blanks at both ends and the grouping comma are dropped. The expected 1000 is in the
        // typed unit: a toman amount is not turned into rial here.
        QTest::newRow("latin with blanks") << QStringLiteral(" 1,000 ") << true << qint64(1000);
        // Zero is refused as an amount, which is why 0 can stand for "refused" in the expected
        // column without hiding a valid result.
        QTest::newRow("zero") << QStringLiteral("0") << false << qint64(0);
        QTest::newRow("zeros grouped") << QStringLiteral("۰,۰۰۰") << false << qint64(0);
        QTest::newRow("letters") << QStringLiteral("abc") << false << qint64(0);
        QTest::newRow("fraction") << QStringLiteral("12.5") << false << qint64(0);
        QTest::newRow("minus sign") << QStringLiteral("-200") << false << qint64(0);
        QTest::newRow("plus sign") << QStringLiteral("+200") << false << qint64(0);
        QTest::newRow("only commas") << QStringLiteral(",,") << false << qint64(0);
        // The limit itself is accepted and one more is refused. The toman limit further down is a
        // tenth of this one, since ten rial make one toman, so both currencies stop at the same
        // value.
        QTest::newRow("largest rial") << QStringLiteral("1000000000000000") << false
                                      << qint64(1'000'000'000'000'000);
        QTest::newRow("above the largest rial") << QStringLiteral("1000000000000001") << false << qint64(0);
        // This number does not fit in 64 bits, so it must be refused while its digits are read,
        // not only by a later comparison with the limit.
        QTest::newRow("beyond qint64") << QStringLiteral("99999999999999999999") << false << qint64(0);
        QTest::newRow("largest toman") << QStringLiteral("100000000000000") << true
                                       << qint64(100'000'000'000'000);
        QTest::newRow("above the largest toman") << QStringLiteral("100000000000001") << true << qint64(0);
    }
    void amountTexts() {
        QFETCH(QString, text);
        QFETCH(bool, toman);
        QFETCH(qint64, expected);
        const TypedMoney amount = readTypedMoney(text, toman ? BookCurrency::toman : BookCurrency::rial);
        // A refused text is checked through isAmount() alone. In the other branch a refusal is
        // compared as -1, which no row expects, so the failure message shows it clearly.
        if (expected == 0)
            QVERIFY(!amount.isAmount());
        else
            QCOMPARE(amount.isAmount() ? amount.typed : -1, expected);
    }

    void titleAndShareText() {
        // Both titles carry two blanks before the bracket. The comparison is exact, so changing
        // the spacing breaks this test and the share text below, which starts with the same title.
        QCOMPARE(transactionTitle(in, QStringLiteral("علی")), QStringLiteral("دریافت از  (علی)"));
        QCOMPARE(transactionTitle(out, QStringLiteral("علی")), QStringLiteral("پرداخت به  (علی)"));
        auto paid = transaction({QStringLiteral("t"), 1250000, out, QStringLiteral("p1"), day(0)});
        paid->dateText = QStringLiteral("امروز");
        paid->description = QStringLiteral("قسط");
        QCOMPARE(transactionShareText(*paid, QStringLiteral("علی")),
                 QStringLiteral("پرداخت به  (علی) \n مبلغ :۱,۲۵۰,۰۰۰  ریال \n تاریخ : امروز \n توضیحات : قسط"));
        // Date and description are optional. Without a description its label still ends the text,
        // with nothing after the colon; only this tail is compared here.
        paid->dateText.reset();
        paid->description.reset();
        QVERIFY(transactionShareText(*paid, QStringLiteral("علی")).endsWith(QStringLiteral(" \n توضیحات : ")));
    }

    void filterAndSort_data() {
        QTest::addColumn<int>("sort");
        QTest::addColumn<TransactionKinds>("kinds");
        QTest::addColumn<QStringList>("expected");
        // Default flags select no kind, and the filter treats that as no filter at all, so the
        // whole list comes back instead of an empty one.
        const TransactionKinds none;
        const TransactionKinds all{true, true, true, true};
        QTest::newRow("no kind keeps all") << int(ListSortType::newest) << none
                                           << QStringList{"t1", "t2", "t3", "t4"};
        QTest::newRow("all kinds keep all") << int(ListSortType::newest) << all << QStringList{"t1", "t2", "t3", "t4"};
        // The four flags stand for received, paid, sale invoice and purchase invoice, in that
        // order. An invoice does not count as plain received or paid: t4 is also incoming but is
        // missing here.
        QTest::newRow("received only") << int(ListSortType::newest) << TransactionKinds{true, false, false, false}
                                       << QStringList{"t1"};
        QTest::newRow("paid only") << int(ListSortType::newest) << TransactionKinds{false, true, false, false}
                                   << QStringList{"t2"};
        QTest::newRow("sale invoices") << int(ListSortType::newest) << TransactionKinds{false, false, true, false}
                                       << QStringList{"t3"};
        QTest::newRow("purchase invoices") << int(ListSortType::newest) << TransactionKinds{false, false, false, true}
                                           << QStringList{"t4"};
        QTest::newRow("oldest reverses") << int(ListSortType::oldest) << none << QStringList{"t4", "t3", "t2", "t1"};
        QTest::newRow("alphabetic keeps") << int(ListSortType::alphabetic) << none
                                          << QStringList{"t1", "t2", "t3", "t4"};
        // Filter and sort together: purchase invoices are off, so t4 with cost 7 drops out, and
        // 20, 10, 5 leaves t2, t3, t1.
        QTest::newRow("highest cost") << int(ListSortType::highestCost) << TransactionKinds{true, true, true, false}
                                      << QStringList{"t2", "t3", "t1"};
        QTest::newRow("lowest cost") << int(ListSortType::lowestCost) << all << QStringList{"t1", "t4", "t3", "t2"};
    }
    void filterAndSort() {
        QFETCH(int, sort);
        QFETCH(TransactionKinds, kinds);
        QFETCH(QStringList, expected);
        const BookTransactionList list = fourKinds();
        QCOMPARE(idsOf(sortAndFilterTransactions(list, ListSortType(sort), kinds)), expected);
        // The extra brackets around the expected list are needed: the preprocessor does not see
        // braces as grouping and would split the macro argument at each comma.
        QCOMPARE(idsOf(list), (QStringList{"t1", "t2", "t3", "t4"}));  // the given list is left alone
    }

    void sortTitles() {
        QCOMPARE(sortTitle(ListSortType::newest), QStringLiteral("جدیدترین"));
        // Alphabetic has no title, in line with the sort that leaves the order as it is. Qt
        // compares a null and an empty string as equal, so either would pass.
        QCOMPARE(sortTitle(ListSortType::alphabetic), QString());
        QCOMPARE(sortTitle(ListSortType::highestCost), QStringLiteral("بیشترین مبلغ"));
    }

    void searches_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("party");
        QTest::addColumn<QStringList>("book");  // "=" : the list unchanged
        // The digits are converted for the cost, so this finds 1200. The description of b holds a
        // Latin 12 and is still not expected, because descriptions are compared with the query as
        // typed.
        QTest::newRow("persian digits match the cost") << QStringLiteral("۱۲") << QStringList{"a"} << QStringList{"a"};
        // The query is not trimmed before matching: "12 " is not part of 1200, but it does occur
        // in the description of b, where a blank follows the number.
        QTest::newRow("trailing blank misses the cost") << QStringLiteral("12 ") << QStringList{"b"}
                                                         << QStringList{"b"};
        QTest::newRow("description") << QStringLiteral("اجاره") << QStringList{"b"} << QStringList{"b"};
        QTest::newRow("party name, book search only") << QStringLiteral("سارا") << QStringList{}
                                                      << QStringList{"c"};
        QTest::newRow("no match") << QStringLiteral("zzz") << QStringList{} << QStringList{};
        // A blank query filters nothing. The party search returns the full list, while the book
        // search returns an empty optional to say that the list is unchanged.
        QTest::newRow("blank query") << QStringLiteral("  ") << QStringList{"a", "b", "c"} << QStringList{"="};
    }
    void searches() {
        QFETCH(QString, query);
        QFETCH(QStringList, party);
        QFETCH(QStringList, book);
        auto a = transaction({QStringLiteral("a"), 1200, in, QStringLiteral("p1"), day(3)});
        auto b = transaction({QStringLiteral("b"), 500, out, QStringLiteral("p1"), day(2)});
        b->description = QStringLiteral("اجاره 12 ماه");
        auto c = transaction({QStringLiteral("c"), 700, out, QStringLiteral("p2"), day(1)});
        const BookTransactionList list{a, b, c};
        auto sara = fixture::party(QStringLiteral("p2"));
        sara->name = QStringLiteral("سارا");
        QCOMPARE(idsOf(searchPartyTransactions(query, list)), party.isEmpty() && query.trimmed().isEmpty()
                                                                  ? idsOf(list)
                                                                  : party);
        const auto found = searchBookTransactions(query, list, {fixture::party(QStringLiteral("p1")), sara});
        // The "=" mark needs its own branch because "no search made" is an optional without a
        // value, which differs from a search that found nothing.
        if (book == QStringList{"="})
            QVERIFY(!found);
        else
            QCOMPARE(idsOf(found.value_or(BookTransactionList{})), book);
    }

    // An index kept across changes answers as one made anew from the list
    // as it is now: records added, removed, moved, edited in place, a party
    // added, renamed, and many edits one after another.
    void syncedIndexAnswersAsAFreshOne_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("added in front") << "add front";
        QTest::newRow("added in the middle") << "add middle";
        QTest::newRow("removed") << "remove";
        QTest::newRow("moved to the front") << "move";
        QTest::newRow("cost edited in place") << "cost";
        QTest::newRow("description edited in place") << "description";
        QTest::newRow("description taken away") << "no description";
        QTest::newRow("party changed in place") << "party";
        QTest::newRow("the party of a row added to the book") << "new party";
        QTest::newRow("many edits, texts appended and dropped") << "many";
        QTest::newRow("emptied") << "empty";
    }
    void syncedIndexAnswersAsAFreshOne() {
        QFETCH(QString, change);
        BookTransactionList list;
        for (int i = 0; i < 6; ++i) {
            // Odd records are incoming and have a description, even ones are outgoing and have
            // none. Parties cycle through p0, p1 and p2, and p2 is not in the party list at first,
            // so t2 and t5 begin with an unknown party.
            auto t = transaction({QStringLiteral("t%1").arg(i), 1000 + i, i % 2 ? in : out,
                                  QStringLiteral("p%1").arg(i % 3), day(10 - i)});
            if (i % 2)
                t->description = QStringLiteral("بابت خرید %1").arg(i);
            list.push_back(t);
        }
        // A null entry must be survived by building, syncing and searching. It also shifts the
        // places used below: list[2] is still t2, but list[4] is t3 and list[5] is t4.
        list.insert(list.begin() + 3, nullptr);
        AccountPartyList parties{fixture::party(QStringLiteral("p0")), fixture::party(QStringLiteral("p1"))};
        parties[0]->name = QStringLiteral("سارا");
        parties[1]->name = QStringLiteral("نیما");
        TransactionSearchIndex index(list, parties);
        // The same, told that records were only added, removed or moved.
        TransactionSearchIndex moved(list, parties);
        // Rows in which no record or party is edited. Only for these is the promise given to the
        // second index true, so a new row of that sort has to be added here to be checked that
        // way.
        const bool onlyPlaces = QStringList{"add front", "add middle", "remove", "move", "empty"}.contains(change);

        auto added = transaction({QStringLiteral("n"), 9999, in, QStringLiteral("p1"), day(20)});
        added->description = QStringLiteral("خرید تازه");
        if (change == QLatin1String("add front")) {
            list.insert(list.begin(), added);
        } else if (change == QLatin1String("add middle")) {
            list.insert(list.begin() + 4, added);
        } else if (change == QLatin1String("remove")) {
            list.erase(list.begin() + 1);
        } else if (change == QLatin1String("move")) {
            // Inside this block the name means the record taken out, not the index declared above.
            // It is copied before the erase, which removes it from the list.
            auto moved = list[5];
            list.erase(list.begin() + 5);
            list.insert(list.begin(), moved);
        } else if (change == QLatin1String("cost")) {
            // The pointer in the list stays the same and only the record behind it changes, so
            // sync has to notice the new value. Afterwards t2 should answer to "7" and no longer
            // to "۱۰", as 1002 became 777.
            list[2]->cost = 777;
        } else if (change == QLatin1String("description")) {
            list[2]->description = QStringLiteral("خرید اجاره");
        } else if (change == QLatin1String("no description")) {
            list[1]->description.reset();
        } else if (change == QLatin1String("party")) {
            list[0]->accountParty = QStringLiteral("p1");
        } else if (change == QLatin1String("new party")) {
            // No transaction changes here, yet t2 and t5 must start to match the new name, so sync
            // has to look at the parties as well.
            parties.push_back(fixture::party(QStringLiteral("p2")));
            parties.back()->name = QStringLiteral("مینا");
        } else if (change == QLatin1String("many")) {
            // Syncing after each of the 400 edits makes the index replace the same text again and
            // again. Only the text of round 399 may still be found at the end.
            for (int round = 0; round < 400; ++round) {
                list[1]->description = QStringLiteral("دور %1 ").arg(round) + QString(40, QLatin1Char('x'));
                index.sync(list, parties);
            }
        } else {
            // Reached by "empty", but also by any row name without a branch above, so a new change
            // needs its own branch or it silently clears the list.
            list.clear();
        }
        index.sync(list, parties);
        QVERIFY(index.isFor(list));
        if (onlyPlaces)
            moved.sync(list, parties, false);
        // Built after the change, this index has no past and serves as the expected answer for
        // both synced ones.
        const TransactionSearchIndex fresh(list, parties);
        QCOMPARE(idsOf(index.transactions()), idsOf(fresh.transactions()));
        // Each query aims at one of the changes. The last one ends in a blank so that it fits
        // round 3 but not 399, and would therefore expose a text left over from an early round.
        for (const QString &query : {QStringLiteral("۱۰"), QStringLiteral("7"), QStringLiteral("خرید"),
                                     QStringLiteral("اجاره"), QStringLiteral("سارا"), QStringLiteral("نیما"),
                                     QStringLiteral("مینا"), QStringLiteral("دور 399"), QStringLiteral("دور 3 ")}) {
            QCOMPARE(index.matchingPlaces(query, true), fresh.matchingPlaces(query, true));
            QCOMPARE(index.matchingPlaces(query, false), fresh.matchingPlaces(query, false));
            if (onlyPlaces)
                QCOMPARE(moved.matchingPlaces(query, true), fresh.matchingPlaces(query, true));
        }
    }
};

// The class with Q_OBJECT lives in a .cpp file, so the generated moc code must be included after
// it; without that the program does not link.
QTEST_MAIN(TransactionRulesTest)
#include "tst_transactionrules.moc"
