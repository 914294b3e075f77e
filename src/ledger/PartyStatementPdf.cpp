/*
 * Turns a party's transactions into a printed statement and writes it as a PDF file.
 * buildPartyStatementPdf() gathers the records and settings on the calling thread and moves them
 * to a worker, which works out the figures, lays out heading, table and closing, and writes the
 * file. The helpers rely on the list from statementTransactions(): no nulls, a valid date on each
 * record, oldest first. The build does not cut the list to the days it is given;
 * transactionsInStatementRange() does that as a step of its own. Sums are in toman.
 */
#include "ledger/PartyStatementPdf.h"

#include "core/AppEnvironment.h"
#include "core/PdfFonts.h"
#include "core/ServiceRegistry.h"
#include "core/format/DateFormat.h"
#include "core/format/LocalClock.h"
#include "core/format/NumberFormat.h"
#include "core/format/PersianDigits.h"
#include "core/records/MoneyUnits.h"
#include "core/storage/Preferences.h"
#include "ui/pdf/PdfFooter.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace {

const QColor debtRed(215, 0, 64);
const QColor claimGreen(0, 127, 95);
const QColor navy(9, 42, 90);

// Income counts up and the rest counts down, so a running balance above zero stands in the party's
// favour: an income of 500 gives 500, an outcome of 200 gives -200.
qint64 signedToman(const BookTransaction &transaction) {
    return transaction.ioType == BookTransActionType::income ? transaction.costToman
                                                             : negateMoney(transaction.costToman);
}

// The move to the local clock comes before the time is cut off, as it can change the day: 21:00
// UTC is already 00:30 of the next day where the clock is 3:30 ahead.
QString shortDate(const BookTransaction &transaction) {
    return transaction.date ? formatShortJalaliDate(onLocalClock(*transaction.date).date()) : QString();
}

PdfText centred(const QString &text, PdfTextStyle style = {}) {
    return PdfText{text, style, Qt::AlignHCenter};
}

PdfBlock headerBox(const PartyStatementPdfData &data, const PartyStatementFigures &figures) {
    PdfRow totals;
    totals.children.emplace_back(
        PdfText{QStringLiteral("مجموع بدهکاری : ") + formatNumber(figures.debtTotal), PdfTextStyle{false, 12, debtRed}});
    totals.children.emplace_back(PdfFlexGap{});
    totals.children.emplace_back(PdfText{QStringLiteral("مجموع بستانکاری : ") + formatNumber(figures.claimTotal),
                                         PdfTextStyle{false, 12, claimGreen}});

    PdfBox inner;
    inner.radii = PdfRadii::all(8);
    inner.padding = QMarginsF(4, 4, 4, 4);
    inner.children.emplace_back(
        centred(QStringLiteral(" از تاریخ ") + figures.fromText + QStringLiteral(" تا ") + figures.toText));
    inner.children.emplace_back(PdfSpace{8});
    inner.children.emplace_back(centred(QStringLiteral("تاریخ ساخت گزارش : ") + formatShortJalaliDate(data.today)));
    inner.children.emplace_back(PdfSpace{8});
    inner.children.emplace_back(std::move(totals));
    inner.children.emplace_back(PdfText{QStringLiteral("تعداد تراکنش ها : ") +
                                        formatNumber(qint64(data.transactions.size()))});

    PdfBox box;
    box.fill = QColor(254, 243, 212);
    box.border = pdfThinBorder(Qt::black);
    box.radii = PdfRadii::all(12);
    box.padding = QMarginsF(4, 4, 4, 4);
    box.children.emplace_back(centred(QStringLiteral("گزارش (") + data.partyName + QStringLiteral(")"),
                                      PdfTextStyle{true, 18, Qt::black}));
    box.children.emplace_back(PdfDivider{0.5, Qt::black, 8});
    box.children.emplace_back(std::move(inner));
    return box;
}

PdfBlock tableBox(const PartyStatementPdfData &data, const PartyStatementFigures &figures) {
    PdfTable table;
    // The figures read left to right, so a minus sign stands left of the digits.
    table.columns = {{Qt::AlignLeft, false, Qt::LeftToRight},
                     {Qt::AlignLeft, false, Qt::LeftToRight},
                     {Qt::AlignHCenter, false, Qt::LeftToRight},
                     {Qt::AlignRight, true, Qt::RightToLeft},
                     {Qt::AlignRight, false, Qt::RightToLeft}};
    // The columns, header and widestCells of the table and the StatementColumn array below
    // describe the same five columns by position; a column moved in one must move in the others.
    table.header = {QStringLiteral("مانده(تومان)"), QStringLiteral("طلب(تومان)"), QStringLiteral("بدهی(تومان)"),
                    QStringLiteral("توضیحات"), QStringLiteral("تاریخ")};
    // A statement without rows keeps the date column as wide as a date.
    table.widestCells = {{}, {}, {}, {}, toPersianDigits(QStringLiteral("0000/00/00"))};
    table.headerStyle = PdfTextStyle{true, 14, Qt::black};
    table.headerPadding = 8;
    table.headerMinHeight = 25;
    table.headerFill = QColor(225, 245, 254);
    table.headerRadius = 8;
    table.bodyStyle = PdfTextStyle{false, 12, Qt::black};
    table.bodyPadding = 5;
    table.stripeFill = QColor(224, 224, 224);
    table.rows.reserve(data.transactions.size());
    static constexpr StatementColumn columns[] = {StatementColumn::balance, StatementColumn::credit,
                                                  StatementColumn::debt, StatementColumn::description,
                                                  StatementColumn::date};
    // runningBalances has one entry for each transaction, in the same order, so one index serves
    // both. The record is read without a null test because statementTransactions() has dropped the
    // nulls.
    for (size_t i = 0; i < data.transactions.size(); ++i) {
        std::vector<QString> cells;
        cells.reserve(5);
        for (StatementColumn column : columns)
            cells.push_back(statementCell(column, *data.transactions[i], figures.runningBalances[i]));
        table.rows.push_back(std::move(cells));
    }

    PdfBox box;
    box.border = pdfThinBorder(Qt::black);
    box.radii = PdfRadii::all(12);
    box.padding = QMarginsF(2, 2, 2, 2);
    box.children.emplace_back(std::move(table));
    return box;
}

PdfBlock cardBox(const PartyStatementPdfData &data) {
    PdfRow line;
    line.children.emplace_back(PdfText{QStringLiteral("شماره کارت جهت پرداخت : "), PdfTextStyle{false, 14, Qt::black}});
    PdfText number{toPersianDigits(formatCardNumber(data.cardNumber)), PdfTextStyle{true, 14, Qt::black}};
    // Left to right keeps the groups of the card number in their order inside the Persian line.
    number.direction = Qt::LeftToRight;
    line.children.emplace_back(std::move(number));
    if (!data.cardHolder.isEmpty()) {
        line.children.emplace_back(PdfSpace{4});
        line.children.emplace_back(PdfText{QStringLiteral("به نام"), PdfTextStyle{false, 14, Qt::black}});
        line.children.emplace_back(PdfSpace{4});
        line.children.emplace_back(PdfText{data.cardHolder, PdfTextStyle{true, 14, Qt::black}});
    }
    PdfBox box;
    box.fill = QColor(238, 238, 238);
    box.radii = PdfRadii::all(12);
    box.padding = QMarginsF(8, 8, 8, 8);
    box.children.emplace_back(std::move(line));

    // A gap at the front of the row pushes the box to its far end.
    PdfRow atEnd;
    atEnd.children.emplace_back(PdfFlexGap{});
    atEnd.children.emplace_back(std::move(box));
    return atEnd;
}

PdfBlock closingBlock(const PartyStatementPdfData &data, const PartyStatementFigures &figures) {
    PdfBox label;
    label.fill = QColor(245, 245, 245);
    // The label is rounded on its right and the amount on its left, so that side by side they look
    // like one box.
    label.radii = PdfRadii::rightSide(12);
    label.padding = QMarginsF(12, 12, 12, 12);
    label.children.emplace_back(PdfText{QStringLiteral("مانده نهایی :"), PdfTextStyle{false, 14, Qt::black}});
    PdfBox amount;
    amount.fill = navy;
    amount.radii = PdfRadii::leftSide(12);
    amount.padding = QMarginsF(12, 12, 12, 12);
    amount.children.emplace_back(
        PdfText{formatNumber(figures.finalAmount) + QStringLiteral(" تومان"), PdfTextStyle{true, 14, Qt::white}});
    PdfRow finalRow;
    finalRow.children.emplace_back(PdfFlexGap{});
    finalRow.children.emplace_back(std::move(label));
    finalRow.children.emplace_back(std::move(amount));

    PdfBox closing;
    closing.children.emplace_back(std::move(finalRow));
    closing.children.emplace_back(PdfSpace{8});
    closing.children.emplace_back(PdfText{figures.sentence, PdfTextStyle{true, 12, navy}, Qt::AlignLeft});
    if (statementShowsCard(figures, data.cardNumber)) {
        closing.children.emplace_back(PdfSpace{12});
        closing.children.emplace_back(cardBox(data));
    }
    return closing;
}

}  // namespace

// Both days count as inside. Records without a valid date are left out, the order is kept and the
// result shares its records with the input. For 1 to 3 May, a transaction late on 3 May local time
// is taken.
BookTransactionList transactionsInStatementRange(const BookTransactionList &transactions, QDate firstDay,
                                                 QDate lastDay) {
    BookTransactionList taken;
    for (const auto &transaction : transactions) {
        if (!transaction || !transaction->date || !transaction->date->isValid())
            continue;
        const QDate day = onLocalClock(*transaction->date).date();
        if (day >= firstDay && day <= lastDay)
            taken.push_back(transaction);
    }
    return taken;
}

// Copies the records, so the worker reads its own and not ones that the calling thread may change
// meanwhile.
BookTransactionList statementTransactions(const BookTransactionList &newestFirst) {
    BookTransactionList result;
    result.reserve(newestFirst.size());
    // Walking backwards matters for equal dates, which the stable sort leaves in the order it
    // finds them. From C 10:00, B 09:00, A 09:00 the walk gives A, B, C and the sort keeps A
    // before B; a forward walk would end with B before A.
    for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it) {
        // This test is what lets the sort and the figures dereference both record and date.
        if (*it && (*it)->date && (*it)->date->isValid())
            result.push_back(std::make_shared<BookTransaction>(**it));
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const auto &a, const auto &b) { return *a->date < *b->date; });
    return result;
}

// One pass gives the running balance after each row and the two totals. Income 500, outcome 800
// and income 100 give balances 500, -300 and -200, a claim total of 600 and a debt total of 800,
// so the party owes 200.
PartyStatementFigures partyStatementFigures(const QString &partyName, const BookTransactionList &oldestFirst,
                                            QDate firstDay, QDate lastDay) {
    PartyStatementFigures figures;
    figures.runningBalances.reserve(oldestFirst.size());
    qint64 balance = 0;
    for (const auto &transaction : oldestFirst) {
        // The money helpers stand in for plain + and -, as an overflow then raises MoneyOverflow,
        // which renderPartyStatementPdf() turns into a failed save.
        balance = addMoney(balance, signedToman(*transaction));
        figures.runningBalances.push_back(balance);
        if (transaction->ioType == BookTransActionType::income)
            figures.claimTotal = addMoney(figures.claimTotal, transaction->costToman);
        else
            figures.debtTotal = addMoney(figures.debtTotal, transaction->costToman);
    }
    // The period in the heading is that of the rows themselves; the days asked for are used only
    // when there are no rows.
    if (!oldestFirst.empty()) {
        figures.fromText = shortDate(*oldestFirst.front());
        figures.toText = shortDate(*oldestFirst.back());
    } else {
        figures.fromText = firstDay.isValid() ? formatShortJalaliDate(firstDay) : QString();
        figures.toText = lastDay.isValid() ? formatShortJalaliDate(lastDay) : QString();
    }
    // finalAmount is the smaller total taken from the larger, so it carries no minus sign; who
    // owes whom is told by the sentence. Equal totals leave it at its initial value.
    if (figures.debtTotal > figures.claimTotal) {
        figures.finalAmount = subtractMoney(figures.debtTotal, figures.claimTotal);
        figures.sentence = partyName + QStringLiteral(" بدهکار است.");
    } else if (figures.claimTotal > figures.debtTotal) {
        figures.finalAmount = subtractMoney(figures.claimTotal, figures.debtTotal);
        figures.sentence = partyName + QStringLiteral(" طلبکار است.");
    } else {
        figures.sentence = QStringLiteral("حساب با ") + partyName + QStringLiteral(" تسویه است.");
    }
    return figures;
}

QString statementCell(StatementColumn column, const BookTransaction &transaction, qint64 runningBalance) {
    const bool income = transaction.ioType == BookTransActionType::income;
    switch (column) {
    case StatementColumn::balance:
        return formatNumber(runningBalance);
    case StatementColumn::credit:
        // A row fills one of the two money columns and puts 0 in the other: an outcome of 200
        // shows 0 as credit and 200 as debt.
        return formatNumber(income ? transaction.costToman : 0);
    case StatementColumn::debt:
        return formatNumber(income ? 0 : transaction.costToman);
    case StatementColumn::description:
        return transaction.description.value_or(QString());
    case StatementColumn::date:
        return shortDate(transaction) + QLatin1Char(' ') +
               (transaction.isInvoice ? QStringLiteral("(فاکتور)") : QString());
    }
    return {};
}

// The card is there for paying the debt, so a party that is settled or in credit does not get it.
bool statementShowsCard(const PartyStatementFigures &figures, const QString &cardNumber) {
    return !cardNumber.isEmpty() && figures.debtTotal > figures.claimTotal;
}

PdfBlocks partyStatementBody(const PartyStatementPdfData &data, const PartyStatementFigures &figures) {
    PdfBlocks blocks;
    blocks.push_back(headerBox(data, figures));
    blocks.emplace_back(PdfSpace{8});
    blocks.push_back(tableBox(data, figures));
    blocks.emplace_back(PdfSpace{8});
    blocks.push_back(closingBlock(data, figures));
    return blocks;
}

PdfBlocks partyStatementFooter(const PartyStatementPdfData &data, int pageNumber, int pageCount) {
    return pdfDocumentFooter(QStringLiteral("این سند توسط برنامه(نیوارو) ایجاد شده است"), data.logo, pageNumber,
                             pageCount);
}

// The callbacks hold `data` by reference, so it must outlive the returned document. The figures
// are worked out once and shared by pointer, which keeps them alive as long as the body callback.
PdfMultiPage partyStatementDocument(const PartyStatementPdfData &data) {
    auto figures = std::make_shared<const PartyStatementFigures>(
        partyStatementFigures(data.partyName, data.transactions, data.firstDay, data.lastDay));
    PdfMultiPage document =
        createPdfMultiPage([&data, figures] { return partyStatementBody(data, *figures); },
                           [&data](int page, int count) { return partyStatementFooter(data, page, count); },
                           data.theme);
    document.title = QStringLiteral("صورتحساب ") + data.partyName;
    return document;
}

PdfFileResult renderPartyStatementPdf(const PartyStatementPdfData &data) {
    // The figures are summed while the document is put together, so that call has to stay inside
    // this try.
    try {
        return writePdfDocument(partyStatementDocument(data), data.documentsFolder, data.partyName,
                                QStringLiteral("گزارش"));
    } catch (const MoneyOverflow &) {
        // Totals beyond 64 bits are not printed wrapped: the save fails.
        return PdfFileResult::failure(pdfWriteFailedMessage());
    }
}

namespace {

// Gathers the data record and hands it to the worker. A plain function, so the
// record lives in the worker's task alone.
QFuture<PdfFileResult> startPartyStatement(QString partyName, const BookTransactionList &transactions, QDate firstDay,
                                           QDate lastDay) {
    PartyStatementPdfData data;
    // An exception from the font lookup ends here, and the caller gets a finished future with the
    // failure, just as if the worker had reported it.
    try {
        data.theme = pdfThemeFromFonts(*serviceRegistry().get<PdfFonts>());
    } catch (const std::exception &) {
        return QtFuture::makeReadyFuture(PdfFileResult::failure(pdfWriteFailedMessage()));
    }
    data.partyName = std::move(partyName);
    // Settings are read before the worker starts; from then on it works on this record alone.
    data.logo = readPdfLogo();
    data.cardNumber = readCardNumber();
    data.cardHolder = readCardHolder();
    data.documentsFolder = documentsFolder();
    data.transactions = statementTransactions(transactions);
    data.today = QDate::currentDate();
    data.firstDay = firstDay;
    data.lastDay = lastDay;
    return QtConcurrent::run(renderPartyStatementPdf, std::move(data));
}

}  // namespace

// The parameters are values because a coroutine can outlive the caller's expression: a reference
// could dangle after the first suspension.
QCoro::Task<PdfFileResult> buildPartyStatementPdf(QString partyName, BookTransactionList transactions,
                                                  QDate firstDay, QDate lastDay) {
    QFuture<PdfFileResult> written = startPartyStatement(std::move(partyName), transactions, firstDay, lastDay);
    co_return co_await written;
}
