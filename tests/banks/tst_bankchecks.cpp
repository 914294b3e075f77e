// The pure checks and texts of the bank pages: typed amounts and balances,
// the unchanged edit, the row and form texts and the date order.

#include "banks/BankInput.h"
#include "banks/BankRecordOrder.h"
#include "banks/BankTexts.h"
#include "core/format/JalaliDate.h"
#include "core/records/Bank.h"

#include <QTest>
#include <limits>

// Feeds typed amounts, names, transaction records and balances to plain functions and compares the
// returned value or text with a fixed expectation. Tests with a data method run once per row, and
// QFETCH picks the row's columns by name, so a column and its fetch must agree in name and type.
// The enum and the optional string are registered as metatypes because a column stores its values
// as QVariant. Nothing is kept between tests, so they can run alone or in any order.
Q_DECLARE_METATYPE(BankTransactionType)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Only the id and the date are filled, which is enough for the order test. Passing std::nullopt
// makes a record with no date at all, which is not the same input as a record holding an invalid
// QDateTime.
std::shared_ptr<BankTransaction> record(const QString &id, std::optional<QDateTime> date) {
    auto r = std::make_shared<BankTransaction>();
    r->id = id;
    r->date = std::move(date);
    return r;
}

// Keeps the order of the list, so one comparison of string lists checks the whole sort. Entries
// are dereferenced unchecked and must not be null.
QStringList idsOf(const BankTransactionList &records) {
    QStringList ids;
    for (const auto &r : records)
        ids << r->id;
    return ids;
}

}  // namespace

// Qt Test runs the private slots as tests, so a helper added here belongs outside that section. A
// slot ending in _data is run as the row source of its namesake.
class BankChecksTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void balance_data() {
        QTest::addColumn<QString>("typed");
        // The number is compared with the index of the variant, so reordering the alternatives of
        // BalanceReading breaks these rows even if the parsing is unchanged.
        QTest::addColumn<int>("kind");  // 0 none, 1 number, 2 refused
        QTest::addColumn<qint64>("value");
        QTest::newRow("empty") << QString() << 0 << qint64(0);
        // Blanks count as nothing typed, which is a valid answer for a balance and not an error.
        QTest::newRow("white space") << QStringLiteral("  \t") << 0 << qint64(0);
        QTest::newRow("Persian digits with separators") << QStringLiteral("۱,۲۵۰,۰۰۰") << 1 << qint64(1'250'000);
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("٣٠٠") << 1 << qint64(300);
        QTest::newRow("a sign is refused") << QStringLiteral("-۵۰۰") << 2 << qint64(0);
        // Zero is a real balance and differs from an empty field; a transaction amount treats it
        // the other way.
        QTest::newRow("zero") << QStringLiteral("۰") << 1 << qint64(0);
        QTest::newRow("letters") << QStringLiteral("abc") << 2 << qint64(0);
        QTest::newRow("a fraction") << QStringLiteral("12.5") << 2 << qint64(0);
        // Dropping the point as if it were a separator would read 30000005, ten times the typed
        // amount.
        QTest::newRow("a point is refused, never dropped") << QStringLiteral("3000000.5") << 2 << qint64(0);
        // The Persian decimal sign looks much like a grouping comma; ignoring it would turn 300.5
        // into 3005.
        QTest::newRow("a Persian decimal sign") << QStringLiteral("۳۰۰٫۵") << 2 << qint64(0);
        QTest::newRow("a lone sign") << QStringLiteral("-") << 2 << qint64(0);
        // Twenty nines exceed the qint64 maximum of 9,223,372,036,854,775,807, so the text must be
        // refused and not wrapped to another number.
        QTest::newRow("beyond 64 bits") << QStringLiteral("99999999999999999999") << 2 << qint64(0);
    }
    void balance() {
        QFETCH(QString, typed);
        QFETCH(int, kind);
        QFETCH(qint64, value);
        const bankinput::BalanceReading read = bankinput::readBalance(typed);
        // Comes before the std::get calls: a failed QCOMPARE leaves the test, so a wrong
        // alternative is reported as a mismatch and does not throw.
        QCOMPARE(int(read.index()), kind);
        if (kind == 1)
            QCOMPARE(std::get<qint64>(read), value);
        if (kind == 2)
            QCOMPARE(std::get<QString>(read), QStringLiteral("مبلغ معتبر نیست"));
    }

    void transactionAmount_data() {
        QTest::addColumn<QString>("typed");
        // Zero can mark refusal here because a typed zero is itself refused.
        QTest::addColumn<qint64>("value");  // 0: refused
        QTest::addColumn<QString>("message");
        // A blank field gets its own text asking for an amount; the other refused rows share the
        // text for an invalid one.
        QTest::newRow("empty") << QStringLiteral(" ") << qint64(0) << QStringLiteral("مبلغ را وارد کنید");
        QTest::newRow("zero") << QStringLiteral("۰") << qint64(0) << QStringLiteral("مبلغ معتبر نیست");
        QTest::newRow("letters") << QStringLiteral("ده") << qint64(0) << QStringLiteral("مبلغ معتبر نیست");
        QTest::newRow("negative") << QStringLiteral("-۱۰") << qint64(0) << QStringLiteral("مبلغ معتبر نیست");
        QTest::newRow("a fraction") << QStringLiteral("1200.5") << qint64(0) << QStringLiteral("مبلغ معتبر نیست");
        QTest::newRow("grouped") << QStringLiteral("۵۰,۰۰۰") << qint64(50'000) << QString();
        QTest::newRow("Latin digits") << QStringLiteral("1200") << qint64(1'200) << QString();
    }
    void transactionAmount() {
        QFETCH(QString, typed);
        QFETCH(qint64, value);
        QFETCH(QString, message);
        const auto read = bankinput::readTransactionAmount(typed);
        // std::get throws when the reading holds the other alternative, so a wrongly accepted or
        // refused amount cannot pass.
        if (value == 0)
            QCOMPARE(std::get<QString>(read), message);
        else
            QCOMPARE(std::get<qint64>(read), value);
    }

    void unchangedEdit_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("unchanged");
        QTest::newRow("same texts") << QStringLiteral("ملت") << QStringLiteral("جاری") << true;
        // Outer white space on either text is ignored, so it does not count as a change.
        QTest::newRow("only white space around") << QStringLiteral(" ملت ") << QStringLiteral("جاری  ") << true;
        QTest::newRow("only the description") << QStringLiteral("ملت") << QStringLiteral("پس انداز") << false;
        QTest::newRow("only the name") << QStringLiteral("ملی") << QStringLiteral("جاری") << false;
    }
    void unchangedEdit() {
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(bool, unchanged);
        // The stored texts are the same for every row; the typed ones alone decide the result.
        Bank bank;
        bank.name = QStringLiteral("ملت");
        bank.description = QStringLiteral("جاری");
        QCOMPARE(bankinput::isUnchangedBankEdit(bank, name, description), unchanged);
    }

    void partyLine_data() {
        QTest::addColumn<BankTransactionType>("type");
        // An optional tells a missing name from an empty one, and both cases have a row.
        QTest::addColumn<std::optional<QString>>("party");
        QTest::addColumn<std::optional<QString>>("book");
        QTest::addColumn<QString>("line");
        const auto out = BankTransactionType::outcome;
        const auto in = BankTransactionType::income;
        QTest::newRow("paid to a party") << out << std::optional<QString>(QStringLiteral("سارا"))
                                         << std::optional<QString>(QStringLiteral("فروش"))
                                         << QStringLiteral("پرداخت به سارا (فروش)");
        QTest::newRow("received from a party") << in << std::optional<QString>(QStringLiteral("سارا"))
                                               << std::optional<QString>(QStringLiteral("فروش"))
                                               << QStringLiteral("دریافت از سارا (فروش)");
        // A missing book name leaves the parentheses in place, empty.
        QTest::newRow("party without a book name") << in << std::optional<QString>(QStringLiteral("سارا"))
                                                   << std::optional<QString>() << QStringLiteral("دریافت از سارا ()");
        // An empty party name counts as no party: the line falls back to the bare word for a
        // withdrawal.
        QTest::newRow("empty party name") << out << std::optional<QString>(QString()) << std::optional<QString>()
                                          << QStringLiteral("برداشت");
        QTest::newRow("no party, deposit") << in << std::optional<QString>() << std::optional<QString>()
                                           << QStringLiteral("واریز");
    }
    void partyLine() {
        QFETCH(BankTransactionType, type);
        QFETCH(std::optional<QString>, party);
        QFETCH(std::optional<QString>, book);
        QFETCH(QString, line);
        QCOMPARE(banktexts::bankTransactionPartyLine(type, party, book), line);
    }

    // One record is checked twice, first with just direction and cost, then with kind and party
    // filled, so the order of the assignments matters.
    void rowTexts() {
        BankTransaction r;
        r.ioType = BankTransactionType::outcome;
        r.cost = 1'250'000;
        QCOMPARE(banktexts::tileTitle(r), QStringLiteral("برداشت"));
        QCOMPARE(banktexts::tilePartyText(r), QString());
        // The payment kind has not been set yet, so the fallback word is expected.
        QCOMPARE(banktexts::paymentKindOrOther(r.type), QStringLiteral("سایر"));
        // The leading space is part of the expected text.
        QCOMPARE(banktexts::tileAmount(r.cost), QStringLiteral(" ۱,۲۵۰,۰۰۰ ریال"));
        r.type = QStringLiteral("پوز");
        r.ioType = BankTransactionType::income;
        r.accountPartyId = QStringLiteral("p1");
        r.accountPartyName = QStringLiteral("رضا");
        r.accountPartyBookName = QStringLiteral("دفتر");
        QCOMPARE(banktexts::tileTitle(r), QStringLiteral("واریز(پوز)"));
        QCOMPARE(banktexts::tilePartyText(r), QStringLiteral("دریافت از رضا (دفتر)"));
        QCOMPARE(banktexts::bankTransactionTitle(BankTransactionType::outcome, QStringLiteral("ملت")),
                 QStringLiteral("برداشت از ملت"));
        QCOMPARE(banktexts::bankTransactionTitle(BankTransactionType::income, QStringLiteral("ملت")),
                 QStringLiteral("واریز به ملت"));
    }

    void liquidity_data() {
        QTest::addColumn<qint64>("balance");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("word");
        // Zero falls on the side of having funds; a shortage starts below it.
        QTest::newRow("zero") << qint64(0) << QStringLiteral("۰") << QStringLiteral("نقدینگی دارید");
        QTest::newRow("negative shows its magnitude") << qint64(-1'500'000) << QStringLiteral("۱,۵۰۰,۰۰۰")
                                                      << QStringLiteral("کسری دارید");
        // Negating this value overflows, as its magnitude is one more than the largest qint64. The
        // expected digits end in 808, where the maximum ends in 807.
        QTest::newRow("lowest value") << std::numeric_limits<qint64>::min()
                                      << QStringLiteral("۹,۲۲۳,۳۷۲,۰۳۶,۸۵۴,۷۷۵,۸۰۸") << QStringLiteral("کسری دارید");
    }
    void liquidity() {
        QFETCH(qint64, balance);
        QFETCH(QString, amount);
        QFETCH(QString, word);
        QCOMPARE(banktexts::groupedMagnitude(balance), amount);
        QCOMPARE(banktexts::liquidityWord(balance), word);
    }

    // Pins three rules: later dates come first, equal dates keep their input order, and records
    // without a usable date go last.
    void newestFirstWithUndatedLast() {
        const QDateTime base(QDate(2024, 3, 1), QTime(10, 0));
        // The dated records lie on 1, 3, 1 and 2 March, with the undated ones spread between them,
        // so an unsorted list cannot pass.
        BankTransactionList records{record(QStringLiteral("a"), base),
                                    record(QStringLiteral("none1"), std::nullopt),
                                    record(QStringLiteral("c"), base.addDays(2)),
                                    record(QStringLiteral("invalid"), QDateTime()),
                                    record(QStringLiteral("b"), base),
                                    record(QStringLiteral("none2"), std::nullopt),
                                    record(QStringLiteral("d"), base.addDays(1))};
        sortBankRecordsNewestFirst(records);
        // The dates give c (3 March), d (2 March), then a and b, which tie and stay as entered. A
        // missing and an invalid date rank alike, so none1, invalid and none2 also keep their
        // input order.
        QCOMPARE(idsOf(records), (QStringList{QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("a"),
                                              QStringLiteral("b"), QStringLiteral("none1"), QStringLiteral("invalid"),
                                              QStringLiteral("none2")}));
    }
};

// Runs with a core application and no GUI, which is enough because no widget is created.
QTEST_GUILESS_MAIN(BankChecksTest)
#include "tst_bankchecks.moc"
