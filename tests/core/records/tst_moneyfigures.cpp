// The rules of the money figures the ledger keeps: which sum a direction
// changes for a book and for a party (with status and net amount), and the
// bank total. Sums are checked: one that does not fit is refused and the
// record keeps its figures.

#include "core/records/AccountParty.h"
#include "core/records/Book.h"
#include "core/records/User.h"

#include <QTest>

#include <limits>

namespace {

constexpr qint64 int64Max = std::numeric_limits<qint64>::max();

// Sets the balance only, the one field these totals are checked against; the shared pointer is
// what a BankList takes.
std::shared_ptr<Bank> bankOf(qint64 balance) {
    auto bank = std::make_shared<Bank>();
    bank->balance = balance;
    return bank;
}

}  // namespace

// QtTest keeps column values in QVariant, so these types must be declared as metatypes, outside
// any namespace and ahead of their first use in addColumn or QFETCH.
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(BookTransActionType)
Q_DECLARE_METATYPE(BookStatus)
Q_DECLARE_METATYPE(AccountPartyStatus)

class MoneyFiguresTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Money received (in) is the book's debt and the party's claim; money
    // paid (out) the book's claim and the party's debt.
    void sumsByDirection_data() {
        QTest::addColumn<BookTransActionType>("direction");
        QTest::addColumn<qint64>("change");
        QTest::addColumn<qint64>("bookDebt");
        QTest::addColumn<qint64>("bookClaim");
        QTest::addColumn<BookStatus>("bookStatus");
        QTest::addColumn<AccountPartyStatus>("partyStatus");
        // The book's net amount only. The party's can differ, so the test works it out from the
        // party's own sums.
        QTest::addColumn<qint64>("net");

        // Both start at debt 100, claim 40.
        QTest::newRow("in") << BookTransActionType::income << qint64(25) << qint64(125) << qint64(40)
                            << BookStatus::debtor << AccountPartyStatus::debtor << qint64(85);
        // The book's claim rises to 40 + 60 = 100 and equals its debt, hence clear with net 0. The
        // party's debt becomes 160 against a claim of 40, so it stays a debtor.
        QTest::newRow("out") << BookTransActionType::outcome << qint64(60) << qint64(100) << qint64(100)
                             << BookStatus::clear << AccountPartyStatus::debtor << qint64(0);
        // The party's claim becomes 40 + 90 = 130, more than its debt of 100, which turns it into
        // a creditor, while the book only gets deeper into debt: 190 - 40 = 150.
        QTest::newRow("in past the debt") << BookTransActionType::income << qint64(90) << qint64(190) << qint64(40)
                                          << BookStatus::debtor << AccountPartyStatus::creditor << qint64(150);
        // A negative change undoes an earlier one on the same sum; it does not move to the other
        // side. The party's claim drops to 40 - 100 = -60, so sums may be negative.
        QTest::newRow("in taken back") << BookTransActionType::income << qint64(-100) << qint64(0) << qint64(40)
                                       << BookStatus::creditor << AccountPartyStatus::debtor << qint64(40);
    }
    void sumsByDirection() {
        QFETCH(BookTransActionType, direction);
        QFETCH(qint64, change);
        QFETCH(qint64, net);

        Book book;
        book.debtSum = 100;
        book.claimSum = 40;
        // Brings status and net amount in line with the sums set by hand. It is not called again
        // after the change, so the checks below show that addToBookSums refreshes both itself.
        book.updateStatus();
        addToBookSums(book, direction, change);
        QTEST(book.debtSum, "bookDebt");
        QTEST(book.claimSum, "bookClaim");
        QTEST(book.status, "bookStatus");
        QCOMPARE(book.netAmount, net);

        AccountParty party;
        party.debtSum = 100;
        party.claimSum = 40;
        party.updateStatus();
        addToPartySums(party, direction, change);
        const bool in = direction == BookTransActionType::income;
        // Mirror image of the book: income touches only the party's claim, outcome only its debt.
        QCOMPARE(party.claimSum, in ? 40 + change : 40);
        QCOMPARE(party.debtSum, in ? 100 : 100 + change);
        QTEST(party.status, "partyStatus");
        // The net amount carries no sign; which side it falls on is told by the status alone.
        QCOMPARE(party.netAmount, std::abs(party.debtSum - party.claimSum));
        // Integer division drops the remainder: in the "in" row the party has debt 100 and claim
        // 65, so net 35 Rial gives 3 Toman.
        QCOMPARE(party.netAmountToman, party.netAmount / 10);
    }

    // The first two rows end 5 past int64Max. In the last one the claim becomes a harmless 10, but
    // set against a debt of -int64Max the difference is int64Max + 10.
    void sumsBeyond64BitsAreRefused_data() {
        QTest::addColumn<qint64>("debt");
        QTest::addColumn<qint64>("claim");
        QTest::addColumn<BookTransActionType>("direction");
        QTest::addColumn<qint64>("change");
        QTest::newRow("debt sum past the top") << int64Max - 5 << qint64(0) << BookTransActionType::income << qint64(10);
        QTest::newRow("claim sum past the top") << qint64(0) << int64Max - 5 << BookTransActionType::outcome
                                                << qint64(10);
        // The sums fit, their difference does not.
        QTest::newRow("net amount past the top")
            << -int64Max << qint64(0) << BookTransActionType::outcome << qint64(10);
    }
    void sumsBeyond64BitsAreRefused() {
        QFETCH(qint64, debt);
        QFETCH(qint64, claim);
        QFETCH(BookTransActionType, direction);
        QFETCH(qint64, change);

        Book book;
        book.debtSum = debt;
        book.claimSum = claim;
        QVERIFY_THROWS_EXCEPTION(MoneyOverflow, addToBookSums(book, direction, change));
        // The old sums must survive the exception, so the new sum and the net amount both have to
        // be worked out before anything is stored. The net amount row would otherwise leave a
        // claim of 10 behind.
        QCOMPARE(book.debtSum, debt);
        QCOMPARE(book.claimSum, claim);

        // The party's sums are the other way round.
        AccountParty party;
        // Swapped because income raises the book's debt but the party's claim; the value near the
        // limit has to sit in the sum that the direction changes.
        party.debtSum = claim;
        party.claimSum = debt;
        QVERIFY_THROWS_EXCEPTION(MoneyOverflow, addToPartySums(party, direction, change));
        QCOMPARE(party.debtSum, claim);
        QCOMPARE(party.claimSum, debt);
    }

    void bankTotal_data() {
        QTest::addColumn<QList<qint64>>("balances");
        QTest::addColumn<std::optional<qint64>>("total");
        // No banks means a total of zero, not an empty optional, which is kept for a total that
        // does not fit.
        QTest::newRow("none") << QList<qint64>{} << std::optional<qint64>(0);
        QTest::newRow("with a negative balance") << QList<qint64>{1'000, -25, 7} << std::optional<qint64>(982);
        QTest::newRow("past the top") << QList<qint64>{int64Max, 1} << std::optional<qint64>();
        // The final sum would fit, yet the step int64Max + 1 does not: the running total is
        // checked at every addition.
        QTest::newRow("back under the top on the way") << QList<qint64>{int64Max, 1, -1} << std::optional<qint64>();
    }
    void bankTotal() {
        QFETCH(QList<qint64>, balances);
        BankList banks;
        for (qint64 balance : balances)
            banks.push_back(bankOf(balance));
        QTEST(bankTotalOf(banks), "total");
    }

    // One bank's change, in constant time: the same total as the sum.
    void bankTotalAfterOneChange() {
        BankList banks{bankOf(1'000), bankOf(-25)};
        qint64 total = *bankTotalOf(banks);
        // Read before the balance is overwritten, since bankTotalAfter needs both the old and the
        // new value.
        const qint64 before = banks[1]->balance;
        banks[1]->balance = 4'000;
        // 975 - (-25) + 4000 = 5000.
        total = bankTotalAfter(total, before, banks[1]->balance);
        QCOMPARE(total, *bankTotalOf(banks));
        banks.push_back(bankOf(-300));
        // A new bank counts as a change from 0: 5000 - 300 = 4700.
        total = bankTotalAfter(total, 0, -300);
        QCOMPARE(total, *bankTotalOf(banks));
        QVERIFY_THROWS_EXCEPTION(MoneyOverflow, bankTotalAfter(int64Max - 1, 0, 2));
        // Both balances fit, but the change between them is 2 * int64Max.
        QVERIFY_THROWS_EXCEPTION(MoneyOverflow, bankTotalAfter(0, -int64Max, int64Max));
    }
};

QTEST_GUILESS_MAIN(MoneyFiguresTest)
#include "tst_moneyfigures.moc"
