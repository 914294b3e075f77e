// The party statement: its figures, its cells, its layout and the written
// file.

#include "core/format/PersianDigits.h"
#include "core/records/MoneyUnits.h"
#include "core/storage/Preferences.h"
#include "ledger/PartyStatementPdf.h"
#include "support/Await.h"
#include "support/PdfFixture.h"
#include "support/PdfText.h"
#include "support/TestEnvironment.h"
#include "ui/pdf/PdfLayout.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The expected sentences and titles below spell this name out as literal text, so changing it here
// means changing those strings too.
const QString party = QStringLiteral("علی");

// A transaction of `toman` Toman on a day of March 2024.
std::shared_ptr<BookTransaction> transaction(char kind, qint64 toman, int day = 10, bool invoice = false,
                                             std::optional<QString> description = std::nullopt) {
    // Any kind other than 'i' becomes an outcome. The id joins day and amount, so day 10 with 1000
    // Toman gives "t10-1000", and two calls with the same day and amount share an id.
    auto made = std::make_shared<BookTransaction>();
    made->id = QStringLiteral("t%1-%2").arg(day).arg(toman);
    // Both amounts are kept in step, ten cost units to one Toman: 250 Toman is stored as cost 2500
    // and costToman 250.
    made->cost = toman * 10;
    made->costToman = toman;
    made->ioType = kind == 'i' ? BookTransActionType::income : BookTransActionType::outcome;
    made->isInvoice = invoice;
    made->description = std::move(description);
    // Day 0 leaves the date unset, which is how the tests make an undated transaction. Other days
    // get 10:00 local time, well away from midnight, so the record stays on the day it was given.
    if (day > 0)
        made->date = QDateTime(QDate(2024, 3, day), QTime(10, 0));
    return made;
}

// Gives the statement input that the layout and file tests start from. The chosen range and the
// documents folder stay at their defaults, so a test that depends on them sets them on the
// returned data.
PartyStatementPdfData statementData(BookTransactionList newestFirst, const QString &card = {},
                                    const QString &holder = {}) {
    PartyStatementPdfData data;
    data.partyName = party;
    data.cardNumber = card;
    data.cardHolder = holder;
    // The list goes through the same sorting and filtering that rowsByDate checks, so the data
    // holds dated rows, oldest first, whatever order the caller used.
    data.transactions = statementTransactions(newestFirst);
    data.theme = pdffixture::theme();
    // A fixed day keeps the report's creation date predictable: 20 March 2024 is 1403/01/01, the
    // date the header test expects.
    data.today = QDate(2024, 3, 20);
    return data;
}

// The oldest-first list 1,000 in, 400 out, 100 in, as the party page hands it
// over (newest first).
BookTransactionList sample() {
    // Its days, 10 to 12 March 2024, read as 1402/12/20 to 1402/12/22 in the range line.
    return {transaction('i', 100, 12), transaction('o', 400, 11), transaction('i', 1000, 10)};
}

}  // namespace

// Checks the statement stage by stage. Transactions are sorted into rows, the rows become figures
// and cells, those become a document that is laid out into pages, and the pages are written to a
// file. Most tests stop at the laid-out model and look for whole text items in it, while the last
// two write a real PDF and read it back. The class has no fields, so each test builds its own
// input and can run alone or in any order.
class PartyStatementPdfTest : public QObject {
    Q_OBJECT

private slots:
    // Balances are listed oldest first although the input is newest first. The running balance
    // adds incomes and subtracts outcomes.
    void figures_data() {
        QTest::addColumn<BookTransactionList>("newestFirst");
        QTest::addColumn<QList<qint64>>("balances");
        QTest::addColumn<qint64>("debt");
        QTest::addColumn<qint64>("claim");
        QTest::addColumn<qint64>("finalAmount");
        QTest::addColumn<QString>("sentence");
        // Oldest first: 1000, then 1000 - 400 = 600, then 600 + 100 = 700. Debt is the single
        // outcome, 400, and claim is 1000 + 100 = 1100. The positive end balance makes the party a
        // creditor.
        QTest::newRow("creditor") << sample() << QList<qint64>{1000, 600, 700} << qint64(400) << qint64(1100)
                                  << qint64(700) << QStringLiteral("علی طلبکار است.");
        // The balance ends at -1500 - 250 = -1750, yet the final amount is 1750: it carries no
        // sign, and only the sentence tells which side owes.
        QTest::newRow("debtor") << BookTransactionList{transaction('o', 250, 11), transaction('o', 1500, 10)}
                                << QList<qint64>{-1500, -1750} << qint64(1750) << qint64(0) << qint64(1750)
                                << QStringLiteral("علی بدهکار است.");
        // Equal sums end on a balance of 0, which has its own sentence and is neither debtor nor
        // creditor. Both totals still show their 300.
        QTest::newRow("settled") << BookTransactionList{transaction('i', 300, 11), transaction('o', 300, 10)}
                                 << QList<qint64>{-300, 0} << qint64(300) << qint64(300) << qint64(0)
                                 << QStringLiteral("حساب با علی تسویه است.");
    }
    void figures() {
        QFETCH(BookTransactionList, newestFirst);
        QFETCH(QList<qint64>, balances);
        const PartyStatementFigures figures = partyStatementFigures(party, statementTransactions(newestFirst));
        // The figures hold a std::vector while the data column holds a QList, so the balances are
        // copied into a QList to be compared.
        QCOMPARE(QList<qint64>(figures.runningBalances.begin(), figures.runningBalances.end()), balances);
        QTEST(figures.debtTotal, "debt");
        QTEST(figures.claimTotal, "claim");
        QTEST(figures.finalAmount, "finalAmount");
        QTEST(figures.sentence, "sentence");
    }

    // Rows are sorted oldest first before the balances and the dates are taken;
    // a transaction without a date is left out.
    void rowsByDate() {
        // Out of order on purpose: the days run 10, none, 15, 12. Sorted by date the amounts
        // become 5, 3, 1, and the undated 7 disappears.
        const BookTransactionList mixed{transaction('i', 5, 10), transaction('o', 7, 0), transaction('i', 1, 15),
                                        transaction('o', 3, 12)};
        const BookTransactionList rows = statementTransactions(mixed);
        QCOMPARE(rows.size(), size_t(3));
        QCOMPARE(rows[0]->costToman, 5);
        QCOMPARE(rows[1]->costToman, 3);
        QCOMPARE(rows[2]->costToman, 1);
        // Copies: the worker never reads the ledger's own records.
        QVERIFY(rows[0] != mixed[0]);
        const PartyStatementFigures figures = partyStatementFigures(party, rows);
        // 5, then 5 - 3 = 2, then 2 + 1 = 3. Had the undated outcome of 7 been counted, the
        // balances would differ.
        QCOMPARE(figures.runningBalances, (std::vector<qint64>{5, 2, 3}));
        // The two ends come from the first and last row, 10 and 15 March 2024.
        QCOMPARE(figures.fromText, QStringLiteral("۱۴۰۲/۱۲/۲۰"));
        QCOMPARE(figures.toText, QStringLiteral("۱۴۰۲/۱۲/۲۵"));
    }

    // The range line names the days of the first and last row; a statement
    // without rows (none of them dated) names the chosen range.
    void rangeLine_data() {
        QTest::addColumn<BookTransactionList>("newestFirst");
        QTest::addColumn<QString>("line");
        QTest::newRow("rows") << sample() << QStringLiteral(" از تاریخ ۱۴۰۲/۱۲/۲۰ تا ۱۴۰۲/۱۲/۲۲");
        // Its only transaction has no date, so no row is left and the line falls back to the
        // chosen days, 9 and 16 March, which read as 1402/12/19 and 1402/12/26.
        QTest::newRow("no rows") << BookTransactionList{transaction('i', 5, 0)}
                                 << QStringLiteral(" از تاریخ ۱۴۰۲/۱۲/۱۹ تا ۱۴۰۲/۱۲/۲۶");
    }
    void rangeLine() {
        QFETCH(BookTransactionList, newestFirst);
        QFETCH(QString, line);
        PartyStatementPdfData data = statementData(newestFirst);
        // The chosen range is set for both cases and is wider than the sample's rows. The "rows"
        // case therefore also proves that the days of the rows win over the chosen ones.
        data.firstDay = QDate(2024, 3, 9);
        data.lastDay = QDate(2024, 3, 16);
        const PdfDocumentModel model = layoutPdfDocument(partyStatementDocument(data));
        const QStringList texts = pdffixture::allTexts(model);
        // The list is searched for an item equal to the line, not for a part of one, so the
        // leading space in the expected text counts. On failure every text of the document is
        // printed.
        QVERIFY2(texts.contains(line), qPrintable(texts.join(u'\n')));
    }

    // Totals beyond 64 bits are never printed wrapped: the figures fail and
    // the save reports its usual failure.
    void totalsBeyond64BitsFailTheSave() {
        // This is 2^62. One such amount fits in 64 bits, but two add up to 2^63, one more than the
        // largest qint64.
        const qint64 half = std::numeric_limits<qint64>::max() / 2 + 1;
        // The records are made with 1 Toman and raised afterwards, because transaction()
        // multiplies its amount by ten and 2^62 would already overflow there. Both are incomes, so
        // they add up instead of cancelling out.
        const BookTransactionList huge{transaction('i', 1, 11), transaction('i', 1, 10)};
        for (const auto &made : huge)
            made->costToman = half;
        QVERIFY_THROWS_EXCEPTION(MoneyOverflow, partyStatementFigures(party, statementTransactions(huge)));
        // The figures throw, but the renderer has to hand back a failed result: an exception
        // leaving this call would fail the test.
        const PdfFileResult result = renderPartyStatementPdf(statementData(huge));
        QVERIFY(!isResultSuccess(result));
    }

    // The range takes whole days: from the first day 00:00 to the end of the
    // last day, nothing of the day before or after.
    void range_data() {
        // The cases sit on both sides of the range's two edges, 10 March 00:00 and the end of 12
        // March. Midnight of the 13th is already outside.
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<bool>("taken");
        QTest::newRow("day before, late") << QDateTime(QDate(2024, 3, 9), QTime(23, 0)) << false;
        QTest::newRow("first day, midnight") << QDateTime(QDate(2024, 3, 10), QTime(0, 0)) << true;
        QTest::newRow("last day, evening") << QDateTime(QDate(2024, 3, 12), QTime(18, 0)) << true;
        QTest::newRow("last day, last minute") << QDateTime(QDate(2024, 3, 12), QTime(23, 59, 59)) << true;
        QTest::newRow("day after, midnight") << QDateTime(QDate(2024, 3, 13), QTime(0, 0)) << false;
    }
    void range() {
        QFETCH(QDateTime, when);
        QFETCH(bool, taken);
        // The default date from transaction() is replaced by the time under test.
        auto dated = transaction('o', 1);
        dated->date = when;
        // The first entry, on 11 March, is inside the range in every case, and the last has no
        // date and is never taken. The result is thus 2 entries when the middle one is taken and 1
        // when it is not.
        const BookTransactionList list{transaction('o', 2, 11), dated, transaction('o', 3, 0)};
        const BookTransactionList inRange = transactionsInStatementRange(list, QDate(2024, 3, 10), QDate(2024, 3, 12));
        QCOMPARE(inRange.size(), size_t(taken ? 2 : 1));
        // Comparing shared pointers checks identity. Unlike statementTransactions, which returns
        // copies, this filter passes on the same records.
        QCOMPARE(inRange.front(), list.front());  // the records themselves, in order
    }

    // The running balance is handed in beside the transaction because a cell cannot work it out
    // from one row. Cases about other columns pass 0.
    void cells_data() {
        QTest::addColumn<std::shared_ptr<BookTransaction>>("transaction");
        QTest::addColumn<qint64>("balance");
        QTest::addColumn<StatementColumn>("column");
        QTest::addColumn<QString>("text");
        // The minus sign comes before the Persian digits, and thousands are grouped with a comma.
        // The next case has a single digit, so no comma appears.
        QTest::newRow("negative balance") << transaction('o', 1234) << qint64(-1234) << StatementColumn::balance
                                          << QStringLiteral("-۱,۲۳۴");
        QTest::newRow("small negative") << transaction('o', 5) << qint64(-5) << StatementColumn::balance
                                        << QStringLiteral("-۵");
        QTest::newRow("credit of income") << transaction('i', 1500000) << qint64(0) << StatementColumn::credit
                                          << QStringLiteral("۱,۵۰۰,۰۰۰");
        // A row fills one of the two money columns and shows a zero, not a blank, in the other.
        QTest::newRow("debt of income") << transaction('i', 1500) << qint64(0) << StatementColumn::debt
                                        << QStringLiteral("۰");
        QTest::newRow("debt of outcome") << transaction('o', 1500) << qint64(0) << StatementColumn::debt
                                         << QStringLiteral("۱,۵۰۰");
        // A description that was never set gives an empty text.
        QTest::newRow("no description") << transaction('o', 1) << qint64(0) << StatementColumn::description
                                        << QString();
        QTest::newRow("description") << transaction('o', 1, 10, false, QStringLiteral("بابت اجاره")) << qint64(0)
                                     << StatementColumn::description << QStringLiteral("بابت اجاره");
        // The date cell is the date, a space and then the invoice mark if there is one. A plain
        // money row therefore keeps a trailing space, which the expected text includes.
        QTest::newRow("money date") << transaction('o', 1, 20) << qint64(0) << StatementColumn::date
                                    << QStringLiteral("۱۴۰۳/۰۱/۰۱ ");
        QTest::newRow("invoice date") << transaction('o', 1, 20, true) << qint64(0) << StatementColumn::date
                                      << QStringLiteral("۱۴۰۳/۰۱/۰۱ (فاکتور)");
    }
    void cells() {
        // The fetched variable hides the transaction() helper inside this function, so the helper
        // cannot be called here by its plain name.
        QFETCH(std::shared_ptr<BookTransaction>, transaction);
        QFETCH(qint64, balance);
        QFETCH(StatementColumn, column);
        QTEST(statementCell(column, *transaction, balance), "text");
    }

    // The closing block: final amount, sentence and the card box, which only a
    // debtor with a saved card gets.
    void closingBlock_data() {
        // A card number is given in the creditor and settled cases as well, to show that a saved
        // card alone does not bring up the box.
        QTest::addColumn<BookTransactionList>("newestFirst");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("cardBox");
        QTest::newRow("creditor with card") << sample() << QStringLiteral("6037991234567890") << QString()
                                            << QStringLiteral("۷۰۰ تومان") << false;
        QTest::newRow("debtor without card") << BookTransactionList{transaction('o', 400)} << QString() << QString()
                                             << QStringLiteral("۴۰۰ تومان") << false;
        QTest::newRow("debtor with card") << BookTransactionList{transaction('o', 400)}
                                          << QStringLiteral("6037991234567890") << QString()
                                          << QStringLiteral("۴۰۰ تومان") << true;
        QTest::newRow("debtor with card and holder")
            << BookTransactionList{transaction('o', 400)} << QStringLiteral("6037991234567890")
            << QStringLiteral("رضا") << QStringLiteral("۴۰۰ تومان") << true;
        // 300 out and 300 in leave 0. The amount is still printed, as zero Toman, but nothing is
        // owed, so the card box stays away.
        QTest::newRow("settled") << BookTransactionList{transaction('i', 300, 11), transaction('o', 300, 10)}
                                 << QStringLiteral("6037991234567890") << QString() << QStringLiteral("۰ تومان")
                                 << false;
    }
    void closingBlock() {
        QFETCH(BookTransactionList, newestFirst);
        QFETCH(QString, card);
        QFETCH(QString, holder);
        QFETCH(QString, amount);
        QFETCH(bool, cardBox);
        const PdfDocumentModel model = layoutPdfDocument(partyStatementDocument(statementData(newestFirst, card, holder)));
        const QStringList texts = pdffixture::allTexts(model);
        QVERIFY(texts.contains(amount));
        QVERIFY(texts.contains(QStringLiteral("مانده نهایی :")));
        QCOMPARE(texts.contains(QStringLiteral("شماره کارت جهت پرداخت : ")), cardBox);
        // The 16 digits are printed in Persian digits, in groups of four joined by hyphens.
        QCOMPARE(texts.contains(QStringLiteral("۶۰۳۷-۹۹۱۲-۳۴۵۶-۷۸۹۰")), cardBox);
        // The holder's label needs both the card box and a holder's name. With a card but no name,
        // the box appears without it.
        QCOMPARE(texts.contains(QStringLiteral("به نام")), cardBox && !holder.isEmpty());
    }

    void header() {
        const PdfDocumentModel model = layoutPdfDocument(partyStatementDocument(statementData(sample())));
        // Three rows and the closing block fit on one page, so the first page's texts used below
        // are the whole document.
        QCOMPARE(model.pages.size(), size_t(1));
        const QStringList texts = pdffixture::texts(model.pages.front());
        // Texts come in layout order, which lets the test rely on positions: the title is the
        // first item and the page number the last.
        QCOMPARE(texts.first(), QStringLiteral("گزارش (علی)"));
        QVERIFY(texts.contains(QStringLiteral(" از تاریخ ۱۴۰۲/۱۲/۲۰ تا ۱۴۰۲/۱۲/۲۲")));
        QVERIFY(texts.contains(QStringLiteral("تاریخ ساخت گزارش : ۱۴۰۳/۰۱/۰۱")));
        // The same totals as the creditor case of figures(): 400 out and 1,100 in.
        QVERIFY(texts.contains(QStringLiteral("مجموع بدهکاری : ۴۰۰")));
        QVERIFY(texts.contains(QStringLiteral("مجموع بستانکاری : ۱,۱۰۰")));
        QVERIFY(texts.contains(QStringLiteral("تعداد تراکنش ها : ۳")));
        // Columns from the left: balance, credit, debt, description, date.
        const qsizetype heading = texts.indexOf(QStringLiteral("مانده(تومان)"));
        // Taking five items from the first heading checks the order as well as the wording, so
        // moving a column in the layout breaks this comparison.
        QCOMPARE(texts.mid(heading, 5), (QStringList{QStringLiteral("مانده(تومان)"), QStringLiteral("طلب(تومان)"),
                                                     QStringLiteral("بدهی(تومان)"), QStringLiteral("توضیحات"),
                                                     QStringLiteral("تاریخ")}));
        // The first row follows the headings directly and uses the same column order. It is the
        // oldest transaction, 1,000 in: balance 1,000, credit 1,000, debt 0.
        QCOMPARE(texts.mid(heading + 5, 3),
                 (QStringList{QStringLiteral("۱,۰۰۰"), QStringLiteral("۱,۰۰۰"), QStringLiteral("۰")}));
        QCOMPARE(texts.last(), QStringLiteral("صفحه ۱ از ۱"));
    }

    // A statement without rows keeps its date column as wide as a date, so
    // its heading does not run into the description's.
    void emptyStatementKeepsItsColumns() {
        const PdfDocumentModel model = layoutPdfDocument(partyStatementDocument(statementData({})));
        // Without rows there is no date cell to measure, so the heading's own box stands for the
        // column's width.
        const PdfTextItem *date = pdffixture::findText(model.pages.front(), QStringLiteral("تاریخ"));
        // The lookup gives a pointer that is read below, so a missing heading has to end the test
        // here.
        QVERIFY(date);
        const PdfTheme theme = pdffixture::theme();
        // The width of a full date in the theme's font is the least that the column must hold.
        const qreal dateWidth =
            QFontMetricsF(theme.font(PdfTextStyle{false, 12, Qt::black})).horizontalAdvance(QStringLiteral("۱۴۰۳/۰۱/۰۱"));
        // The header cell and a body cell of the column, each inside its padding.
        QVERIFY2(date->rect.width() + 2 * 8 >= dateWidth + 2 * 5, qPrintable(QString::number(date->rect.width())));
    }

    // A long statement repeats the table header on every page and numbers
    // the pages from 1 to the real count.
    void longStatement() {
        BookTransactionList many;
        // Days run from 1 to 28 and start over, so none is 0 and all 150 transactions are dated
        // and kept. They span 1402/12/11 to 1403/01/09, which is why the pattern below accepts
        // both years.
        for (int i = 0; i < 150; ++i)
            many.push_back(transaction(i % 2 ? 'i' : 'o', 1000 + i, 1 + i % 28));
        const PdfDocumentModel model = layoutPdfDocument(partyStatementDocument(statementData(many)));
        const int count = int(model.pages.size());
        // At least three pages guarantee a page in the middle, one that is neither first nor last.
        QVERIFY(count >= 3);
        for (int n = 1; n <= count; ++n) {
            // Page numbers start at 1 while the vector starts at 0.
            const QStringList texts = pdffixture::texts(model.pages[size_t(n - 1)]);
            // Every page the table runs onto (the closing block may sit alone
            // on the last one).
            const bool holdsRows = texts.indexOf(QRegularExpression(QStringLiteral("۱۴۰[۲۳]/.*"))) >= 0;
            // The pattern has to match a whole item, so only date cells count. The range line and
            // the creation date in the header also contain dates but begin with other words.
            QCOMPARE(texts.count(QStringLiteral("مانده(تومان)")), holdsRows ? 1 : 0);
            // Only the last page may be without rows. An earlier page without them would mean that
            // the table was broken off.
            QVERIFY(holdsRows || n == count);
            QCOMPARE(texts.last(), QStringLiteral("صفحه %1 از %2")
                                       .arg(toPersianDigits(QString::number(n)), toPersianDigits(QString::number(count))));
        }
    }

    // The written statement reads back item by item as it was laid out, with
    // Persian, Latin and mixed names and descriptions, digits of both sets
    // and negative balances; its title is the statement's name.
    void writtenTextReadsBack_data() {
        // The name is used both as the party and as the card holder, and the description on two of
        // the three rows, so each script appears in several places of the document.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::newRow("Persian with ZWNJ, yeh and keheh")
            << QStringLiteral("علی‌اکبر یکتا") << QStringLiteral("بابت خرید کیک و شیرینی می‌باشد");
        QTest::newRow("Latin") << QStringLiteral("Ali Rezaei") << QStringLiteral("Invoice 42, paid in cash");
        QTest::newRow("mixed") << QStringLiteral("فروشگاه Nivaro شعبه ۲")
                               << QStringLiteral("سفارش 1403-17 از Digikala (۳ قلم کالا)");
        QTest::newRow("lam-alef") << QStringLiteral("عبدالله لاله‌زار") << QStringLiteral("بابت کالای بلا و لاک");
    }
    void writtenTextReadsBack() {
        QFETCH(QString, name);
        QFETCH(QString, description);
        // Debts beyond the credits: the running balance goes below zero.
        PartyStatementPdfData data = statementData({transaction('i', 1200, 12, true, description),
                                                    transaction('o', 2500, 11, false, description),
                                                    transaction('o', 700, 10)},
                                                   QStringLiteral("6037991234567890"), name);
        // statementData() always fills in the fixed party name, so it is replaced here before
        // anything is rendered.
        data.partyName = name;
        // The folder is deleted when this object goes out of scope, so it has to live until the
        // last check that opens the written file.
        QTemporaryDir dir;
        data.documentsFolder = dir.path();
        const PdfFileResult written = renderPartyStatementPdf(data);
        // The result's value is the path of the file and is used only once success is certain.
        QVERIFY(written.isSuccess());
        QFile file(written.value());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();

        // The model is laid out again from the same data as the written file. The comparison
        // relies on equal data giving an equal layout.
        const PdfDocumentModel model = layoutPdfDocument(partyStatementDocument(data));
        const QStringList laidOut = pdffixture::texts(model.pages.front());
        // Oldest first the balances are -700, then -700 - 2500 = -3200, then -3200 + 1200 = -2000.
        // The lowest one is looked for, and the party ends as a debtor.
        QVERIFY(laidOut.contains(QStringLiteral("-۳,۲۰۰")));
        QVERIFY(laidOut.contains(name + QStringLiteral(" بدهکار است.")));
        const std::vector<QStringList> read = pdftext::itemsAsRead(model, pdf);
        // Equal page counts are checked first because the loop below indexes both lists with the
        // same number.
        QCOMPARE(read.size(), model.pages.size());
        for (size_t p = 0; p < model.pages.size(); ++p)
            QCOMPARE(read[p], pdffixture::texts(model.pages[p]));
        // A second reading works from the file itself and lists every laid-out item it could not
        // find, so a failure names the missing texts.
        const QStringList missing = pdftext::itemsMissingFromRawText(model, written.value());
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
        // The language mark is searched for in the raw bytes, so it has to stand in the file
        // uncompressed.
        QVERIFY(pdf.contains("/Lang (fa)"));
        // This needs the pdfinfo tool on the machine. The spaces after "Title:" are the tool's own
        // padding, and the line break at the end makes sure that nothing follows the name in the
        // title.
        const QString info = pdffixture::run(QStringLiteral("pdfinfo"), {written.value()});
        QVERIFY2(info.contains(QStringLiteral("Title:           صورتحساب ") + name + u'\n'), qPrintable(info));
    }

    // Through the registry and the background worker into the documents
    // folder, under the party's name made safe; pdftotext reads it back.
    void writtenStatement() {
        // The environment supplies the registry and the documents folder, so both it and
        // fillRegistry() come before the statement is built.
        TestEnvironment environment;
        environment.fillRegistry();
        saveCardNumber(QStringLiteral("6037991234567890"));
        // Building runs as a task in the background, and awaitTask waits for its result. The
        // single outcome of 2,500 makes the party a debtor.
        const PdfFileResult written =
            awaitTask(buildPartyStatementPdf(QStringLiteral("علی/رضایی"), {transaction('o', 2500, 12)}));
        QVERIFY(written.isSuccess());
        // The slash in the name becomes an underscore. Left as it is, it would be read as a folder
        // separator and the file would not land directly in the documents folder.
        QCOMPARE(QFileInfo(written.value()).absoluteFilePath(),
                 QDir(environment.documentsFolder()).absoluteFilePath(QStringLiteral("علی_رضایی.pdf")));
        QCOMPARE(pdffixture::pageCount(written.value()), 1);
        const QString text = pdffixture::extractedText(written.value());
        QVERIFY2(text.contains(QStringLiteral("بدهکار")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("۲,۵۰۰")));
        QVERIFY(text.contains(QStringLiteral("مانده")));
    }
};

// The generated main creates the application object before any test runs; measuring fonts, as
// emptyStatementKeepsItsColumns does, depends on it.
QTEST_MAIN(PartyStatementPdfTest)
#include "tst_partystatementpdf.moc"
