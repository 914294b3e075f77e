// The party list's pure rules: the book's totals by period, the search, and
// the sort and filter.

#include "core/records/MoneyUnits.h"
#include "home/data/PartyChanges.h"
#include "ledger/AccountPartiesQueries.h"
#include "support/LedgerFixture.h"

#include <QTest>
#include <QTimeZone>

using namespace fixture;

namespace {

// Checks the pure functions behind the party list on books and parties built in memory, with no
// server or controller involved. The data-driven slots come in pairs: the one ending in _data
// fills a table, and its partner runs once for each row. Party lists are reduced to their ids
// before comparing, so a check covers the order as well as the members. The sort tests share one
// list of five parties with the ids a to e, and their expected rows are written against its
// amounts and its order.
std::shared_ptr<AccountParty> named(const QString &id, const QString &name, qint64 debt = 0, qint64 claim = 0,
                                    const QString &phone = {}) {
    auto p = party(id, debt, claim);
    p->name = name;
    p->phoneNumber = phone;
    return p;
}

// Keeps the list's order, so comparing two results also compares how they are sorted, and a
// failure prints short ids instead of pointers.
QStringList idsOf(const AccountPartyList &list) {
    QStringList ids;
    for (const auto &p : list)
        ids << p->id;
    return ids;
}

// Five parties, newest first: two creditors, two debtors, one settled.
AccountPartyList fiveParties() {
    // The rows of sortAndFilter_data depend on these figures. The distance between debt and claim
    // is 500, 300, 0, 200 and 900 for a to e, so a changed amount here can change the expected
    // order there.
    return {named(QStringLiteral("a"), QStringLiteral("پرویز"), 0, 500),      // creditor 500
            named(QStringLiteral("b"), QStringLiteral("نادر"), 300, 0),       // debtor 300
            named(QStringLiteral("c"), QStringLiteral("بهرام"), 100, 100),    // clear
            named(QStringLiteral("d"), QStringLiteral("آرش"), 0, 200),        // creditor 200
            named(QStringLiteral("e"), QStringLiteral("مینا"), 900, 0)};      // debtor 900
}

}  // namespace

// Holds no fields: every slot builds its own book or parties, so the slots do not depend on the
// order they run in.
class AccountPartiesQueriesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- totals ----

    // The same instants give the same totals whatever clock the records'
    // dates are on (the decoder's are in UTC; a form's on the local clock).
    void totalsByPeriod_data() {
        QTest::addColumn<QString>("clock");
        // The enums travel as int and are cast back in the test, so the table needs no metatype
        // for them.
        QTest::addColumn<int>("period");
        QTest::addColumn<qint64>("inSum");
        QTest::addColumn<qint64>("outSum");
        QTest::addColumn<qint64>("net");
        QTest::addColumn<int>("status");
        for (const char *clock : {"local", "UTC", "offset", "zone"}) {
            // The clock reads 1 March 2024, 10:00: the first day of a
            // Gregorian month, while the Jalali month (Esfand) began in
            // February.
            QTest::addRow("today, %s", clock) << QString::fromLatin1(clock) << int(DateFilter::today) << qint64(1'000)
                                              << qint64(0) << qint64(1'000) << int(BookStatus::debtor);
            // Only t1 falls in March. Counting by the Jalali month would also take t2 of 29
            // February, giving 2500 out and a net of 1500 on the creditor side.
            QTest::addRow("this month is the Gregorian one, %s", clock)
                << QString::fromLatin1(clock) << int(DateFilter::thisMonth) << qint64(1'000) << qint64(0)
                << qint64(1'000) << int(BookStatus::debtor);
            // In is 1000 + 70 = 1070, out is 2500 + 4000 = 6500. The net is the distance between
            // them, 5430, without a sign; the status carries the direction, creditor because more
            // went out.
            QTest::addRow("total keeps the undated one, %s", clock)
                << QString::fromLatin1(clock) << int(DateFilter::total) << qint64(1'000 + 70)
                << qint64(2'500 + 4'000) << qint64(5'430) << int(BookStatus::creditor);
        }
    }
    void totalsByPeriod() {
        QFETCH(QString, clock);
        QFETCH(int, period);
        QFETCH(qint64, inSum);
        QFETCH(qint64, outSum);
        QFETCH(qint64, net);
        QFETCH(int, status);
        // The local clock is 3:30 ahead of UTC (the tests' TZ): 00:05 on
        // 1 March is still 29 February in UTC, 23:55 on 29 February too.
        auto on = [&clock](const QDateTime &local) -> std::optional<QDateTime> {
            // Each branch returns the same instant with another clock attached. A filter that read
            // the date off the record's own clock would then put some transactions on the wrong
            // day.
            if (clock == QLatin1String("UTC"))
                return local.toUTC();
            // Five hours behind UTC, t1 reads 15:35 on 29 February, so comparing the bare dates
            // would drop it from today.
            if (clock == QLatin1String("offset"))
                return local.toOffsetFromUtc(-5 * 3600);
            // Nine hours ahead of UTC, t2 reads 05:25 on 1 March, the opposite trap: comparing the
            // bare dates would count it as today.
            if (clock == QLatin1String("zone"))
                return local.toTimeZone(QTimeZone(9 * 3600));
            return local;
        };
        auto b = book(QStringLiteral("b1"));
        const QDateTime now(QDate(2024, 3, 1), QTime(10, 0));
        // t1 and t2 lie ten minutes apart on either side of local midnight. t3 has today's day and
        // month but last year's date, which catches a comparison that forgets the year. t4 has no
        // date and so belongs to no period but the total.
        b->bookTransactions = {
            transaction({QStringLiteral("t1"), 1'000, in, QStringLiteral("p1"), on(QDateTime(QDate(2024, 3, 1), QTime(0, 5)))}),
            transaction({QStringLiteral("t2"), 2'500, out, QStringLiteral("p1"), on(QDateTime(QDate(2024, 2, 29), QTime(23, 55)))}),
            transaction({QStringLiteral("t3"), 4'000, out, QStringLiteral("p2"), on(QDateTime(QDate(2023, 3, 1), QTime(10, 0)))}),
            transaction({QStringLiteral("t4"), 70, in, QStringLiteral("p2"), std::nullopt}),
        };
        // The reference instant goes on the same clock as the records, so the period's bounds too
        // must be worked out in local time.
        const BookTotals totals = bookTotals(b.get(), DateFilter(period), on(now).value());
        QCOMPARE(totals.inSum, inSum);
        QCOMPARE(totals.outSum, outSum);
        QCOMPARE(totals.netAmount, net);
        QCOMPARE(int(totals.status), status);
    }

    void totalsWithoutTransactionsAreClear_data() {
        QTest::addColumn<bool>("withBook");
        QTest::addColumn<int>("period");
        QTest::newRow("no book") << false << int(DateFilter::total);
        QTest::newRow("an empty book") << true << int(DateFilter::total);
        // This row gets a transaction of its own in the test, dated three days earlier, so the
        // zeros come from the filter and not from an empty book.
        QTest::newRow("a day without transactions") << true << int(DateFilter::today);
    }
    void totalsWithoutTransactionsAreClear() {
        QFETCH(bool, withBook);
        QFETCH(int, period);
        auto b = book(QStringLiteral("b1"));
        if (DateFilter(period) == DateFilter::today)
            b->bookTransactions = {transaction({QStringLiteral("t1"), 500, in, QStringLiteral("p1"), day(-3)})};
        // A null book is valid input and gives the same clear totals as an empty one.
        const BookTotals totals = bookTotals(withBook ? b.get() : nullptr, DateFilter(period), day(0));
        QCOMPARE(totals.netAmount, qint64(0));
        QCOMPARE(totals.inSum, qint64(0));
        QCOMPARE(totals.outSum, qint64(0));
        QCOMPARE(totals.status, BookStatus::clear);
    }

    void equalSumsAreClear() {
        auto b = book(QStringLiteral("b1"));
        b->bookTransactions = {transaction({QStringLiteral("t1"), 500, in, QStringLiteral("p1"), day(0)}),
                               transaction({QStringLiteral("t2"), 500, out, QStringLiteral("p1"), day(0)})};
        const BookTotals totals = bookTotals(b.get(), DateFilter::total, day(0));
        QCOMPARE(totals.status, BookStatus::clear);
        QCOMPARE(totals.netAmount, qint64(0));
        // The sums stay at 500 each although the net is zero, which tells a balanced book from an
        // empty one.
        QCOMPARE(totals.inSum, qint64(500));
    }

    // Totals that would leave 64 bits fail instead of showing a wrapped sum.
    void totalsBeyond64BitsFail() {
        auto b = book(QStringLiteral("b1"));
        // This is 2^62. One such amount fits in 64 bits, but two add up to 2^63, one more than the
        // largest qint64, so the failure comes from the addition and not from a single amount.
        const qint64 half = std::numeric_limits<qint64>::max() / 2 + 1;
        b->bookTransactions = {transaction({QStringLiteral("t1"), half, in, QStringLiteral("p1"), day(0)}),
                               transaction({QStringLiteral("t2"), half, in, QStringLiteral("p1"), day(0)})};
        QVERIFY_THROWS_EXCEPTION(MoneyOverflow, bookTotals(b.get(), DateFilter::total, day(0)));
    }

    // ---- search ----

    void search_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found");
        // The digits of the query are turned into Latin ones before they are compared with the
        // stored number; both a and c have a phone that begins with 09123.
        QTest::newRow("Persian digits find a Latin phone") << QStringLiteral("۰۹۱۲۳") << QStringList{"a", "c"};
        QTest::newRow("Arabic-Indic digits too") << QStringLiteral("٤٥٦") << QStringList{"c"};
        QTest::newRow("part of a name, anywhere") << QStringLiteral("هرا") << QStringList{"b"};
        QTest::newRow("case matters") << QStringLiteral("ali") << QStringList{};
        // The leading blank stays part of the text, and no name holds a blank before these
        // letters. Trimming the query would make this row find b.
        QTest::newRow("the query is not trimmed") << QStringLiteral(" بهرام") << QStringList{};
        // A query made up of blanks counts as no query, unlike the row above, where the blank
        // stands beside other text.
        QTest::newRow("a blank query keeps all") << QStringLiteral("  ") << QStringList{"a", "b", "c"};
        QTest::newRow("nothing matches") << QStringLiteral("زهره") << QStringList{};
    }
    void search() {
        QFETCH(QString, query);
        QFETCH(QStringList, found);
        const AccountPartyList parties{named(QStringLiteral("a"), QStringLiteral("Ali"), 0, 0, QStringLiteral("09123000000")),
                                       named(QStringLiteral("b"), QStringLiteral("بهرام"), 0, 0),
                                       named(QStringLiteral("c"), QStringLiteral("سارا"), 0, 0, QStringLiteral("09123456789"))};
        // The expected ids are in the order of the given list: the search removes parties but does
        // not rank them.
        QCOMPARE(idsOf(searchParties(query, parties)), found);
    }

    // ---- sort and filter ----

    void sortAndFilter_data() {
        QTest::addColumn<int>("sort");
        QTest::addColumn<bool>("clear");
        QTest::addColumn<bool>("creditors");
        QTest::addColumn<bool>("debtors");
        QTest::addColumn<QStringList>("order");
        const int newest = int(ListSortType::newest);
        // With no flag set nothing is filtered out, so this gives the same list as setting all
        // three.
        QTest::newRow("no flag keeps all") << newest << false << false << false << QStringList{"a", "b", "c", "d", "e"};
        QTest::newRow("all flags keep all") << newest << true << true << true << QStringList{"a", "b", "c", "d", "e"};
        // Party c has 100 on both sides. Settled means that debt and claim are equal, not that
        // both are zero.
        QTest::newRow("only settled") << newest << true << false << false << QStringList{"c"};
        QTest::newRow("creditors: more claim") << newest << false << true << false << QStringList{"a", "d"};
        QTest::newRow("debtors: more debt") << newest << false << false << true << QStringList{"b", "e"};
        // Flags add up: a party stays if it fits either one, and those that stay keep their order,
        // with c between b and e.
        QTest::newRow("two flags") << newest << true << false << true << QStringList{"b", "c", "e"};
        QTest::newRow("oldest reverses") << int(ListSortType::oldest) << false << false << false
                                         << QStringList{"e", "d", "c", "b", "a"};
        // Code units: آ (0622) < ب (0628) < م (0645) < ن (0646) < پ (067E).
        QTest::newRow("alphabetic by code unit") << int(ListSortType::alphabetic) << false << false << false
                                                 << QStringList{"d", "c", "e", "b", "a"};
        // Parties are ranked by the distance between debt and claim, whichever side is larger: c
        // 0, d 200, b 300, a 500, e 900.
        QTest::newRow("lowest amount") << int(ListSortType::lowestCost) << false << false << false
                                       << QStringList{"c", "d", "b", "a", "e"};
        // The filter and the sort work together: b with 300 and e with 900 remain, and the larger
        // comes first.
        QTest::newRow("highest amount among debtors") << int(ListSortType::highestCost) << false << false << true
                                                      << QStringList{"e", "b"};
    }
    void sortAndFilter() {
        QFETCH(int, sort);
        QFETCH(bool, clear);
        QFETCH(bool, creditors);
        QFETCH(bool, debtors);
        QFETCH(QStringList, order);
        const AccountPartyList parties = fiveParties();
        // Copies the pointers, not the parties, so the comparison at the end notices a reordered
        // or shortened list but not a changed field inside a party.
        const AccountPartyList before = parties;
        // The three flags are positional: settled, creditors, debtors. Swapping two of them would
        // still compile.
        const AccountPartyList result = sortAndFilterParties({ListSortType(sort), clear, creditors, debtors}, parties);
        QCOMPARE(idsOf(result), order);
        // The given list is left as it was.
        QVERIFY(parties == before);
    }

    void alphabeticComparesTheFirstCharacterOnly() {
        // "بّ" (with a shadda) is one character longer than "ب": the shorter
        // comes first; what follows the first character does not count.
        const AccountPartyList parties{named(QStringLiteral("x"), QStringLiteral("بّهار")),
                                       named(QStringLiteral("y"), QStringLiteral("بیژن")),
                                       named(QStringLiteral("z"), QString())};
        const AccountPartyList sorted = sortAndFilterParties({ListSortType::alphabetic}, parties);
        QCOMPARE(idsOf(sorted).first(), QStringLiteral("z"));  // an empty name first
        // Comparing whole strings would put x before y, since the shadda (0651) comes before ی
        // (06CC). With first characters only, "ب" is the start of "بّ" and so y goes ahead.
        QCOMPARE(idsOf(sorted).last(), QStringLiteral("x"));
        // A character here is the letter with its combining mark, two code units, so taking just
        // the first unit would lose the shadda.
        QCOMPARE(firstCharacter(QStringLiteral("بّهار")), QStringLiteral("بّ"));
    }

    void sortTitles_data() {
        QTest::addColumn<int>("sort");
        QTest::addColumn<QString>("title");
        QTest::newRow("newest") << int(ListSortType::newest) << QStringLiteral("جدیدترین");
        QTest::newRow("oldest") << int(ListSortType::oldest) << QStringLiteral("قدیمی ترین");
        QTest::newRow("alphabetic, without a blank") << int(ListSortType::alphabetic) << QStringLiteral("حروف الفبا(آ-ی)");
        QTest::newRow("lowest") << int(ListSortType::lowestCost) << QStringLiteral("کمترین مبلغ");
        QTest::newRow("highest") << int(ListSortType::highestCost) << QStringLiteral("بیشترین مبلغ");
    }
    void sortTitles() {
        QFETCH(int, sort);
        QFETCH(QString, title);
        QCOMPARE(partySortTitle(ListSortType(sort)), title);
    }

    void newestChangeFirst() {
        AccountPartyList parties = fiveParties();
        parties[0]->updatedAt = day(1);
        parties[1]->updatedAt = day(5);
        parties[2]->updatedAt = day(3);
        parties[3]->updatedAt = day(0);
        parties[4]->updatedAt = day(4);
        // Sorts the list in place. The days 1, 5, 3, 0 and 4 for a to e give b, e, c, a, d from
        // latest to earliest.
        sortPartiesNewestFirst(parties);
        QCOMPARE(idsOf(parties), (QStringList{"b", "e", "c", "a", "d"}));
    }

    // Keeping the order (one pass for the usual change) ends as the stable
    // sort does, ties in their order.
    void keepingTheOrderEndsAsTheSort_data() {
        QTest::addColumn<QList<int>>("days");  // of a..e, in list order
        QTest::newRow("in order") << QList<int>{5, 4, 3, 2, 1};
        // The usual case: e alone has to move, from the end to the front, giving e, a, b, c, d.
        QTest::newRow("one changed now, at the end") << QList<int>{5, 4, 3, 2, 9};
        QTest::newRow("one changed now, in the middle") << QList<int>{5, 4, 9, 2, 1};
        // d now ties with a. Both stay ahead of b, and a stays before d because it stood first in
        // the list.
        QTest::newRow("newest ties with the first") << QList<int>{5, 4, 3, 5, 1};
        // Moving a single party cannot put this list right; the result has to be d, a, e, c, b all
        // the same.
        QTest::newRow("two out of place") << QList<int>{5, 1, 3, 9, 4};
        QTest::newRow("all equal") << QList<int>{2, 2, 2, 2, 2};
    }
    void keepingTheOrderEndsAsTheSort() {
        QFETCH(QList<int>, days);
        AccountPartyList kept = fiveParties();
        for (int i = 0; i < 5; ++i)
            kept[size_t(i)]->updatedAt = day(days[i]);
        // The copy must be taken before either function runs, so that both start from the same
        // order. The two lists share their parties, which does no harm as only the positions are
        // compared.
        AccountPartyList sorted = kept;
        sortPartiesNewestFirst(sorted);
        keepPartiesNewestFirst(kept);
        QCOMPARE(idsOf(kept), idsOf(sorted));
    }
};

QTEST_GUILESS_MAIN(AccountPartiesQueriesTest)
#include "tst_accountpartiesqueries.moc"
