/*
 * Turns a saved invoice into a PDF. buildInvoicePdf calls startInvoice, which copies the party,
 * lines, preferences, fonts and logo into one InvoicePdfData record and hands it to a pool thread
 * through QtConcurrent. There renderInvoicePdf has the document built from that record:
 * invoicePdfBody stacks the header, table, total, balance and card blocks, and invoicePdfFooter
 * fills the foot of a page. The total is summed once per body and shared by the total row and the
 * balance, so the two figures agree. Sums go through the money helpers, and a MoneyOverflow ends
 * as a failed result instead of a printed figure.
 */
#include "warehouse/InvoicePdf.h"

#include "core/AppEnvironment.h"
#include "core/PdfFonts.h"
#include "core/ServiceRegistry.h"
#include "core/records/MoneyUnits.h"
#include "core/records/StockArithmetic.h"
#include "core/format/NumberFormat.h"
#include "core/format/PersianDigits.h"
#include "core/storage/Preferences.h"
#include "ui/pdf/PdfFooter.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>
#include <numeric>

namespace {

const QColor navy(9, 42, 90);
const QColor grey(97, 97, 97);
const QColor lightGrey(158, 158, 158);

PdfText text(const QString &content, bool bold, qreal size, QColor color = Qt::black,
             Qt::Alignment alignment = Qt::AlignRight) {
    return PdfText{content, PdfTextStyle{bold, size, color}, alignment};
}

// The party's balance with its sign: positive when the user owes the party.
qint64 signedPartyBalance(AccountPartyStatus status, qint64 netAmount) {
    // The status alone picks the sign: a net amount of 500 gives 500 for a creditor, -500 for a
    // debtor and 0 for a clear party, whatever amount that party carries.
    switch (status) {
    case AccountPartyStatus::creditor:
        return netAmount;
    case AccountPartyStatus::debtor:
        return negateMoney(netAmount);
    case AccountPartyStatus::clear:
        return 0;
    }
    // Reached only if the status holds a value outside the three enumerators; it also gives every
    // path a return value.
    return 0;
}

// What an invoice does to that balance: a purchase adds to what the user owes,
// a sale takes from it.
qint64 invoiceEffect(BookTransActionType direction, qint64 totalRial) {
    // A purchase of 300 gives 300 and a sale of 300 gives -300. Adding the result applies an
    // invoice to the signed balance, and subtracting it takes the invoice out again;
    // invoiceRemainingBalance does both.
    return direction == BookTransActionType::income ? totalRial : negateMoney(totalRial);
}

// The longest a seller's or buyer's name runs in the header.
constexpr int headerNameLines = 3;
// The least room between two header columns.
constexpr qreal headerColumnGap = 12;

// Builds a header column from a label, a bold name and an optional phone line. The date column
// uses it too, with the date text in the place of the name.
PdfBox partyColumn(const QString &label, const QString &name, const std::optional<QString> &phone) {
    PdfBox column;
    column.children.emplace_back(text(label, false, 14));
    PdfText nameText = text(name, true, 14);
    nameText.maxLines = headerNameLines;
    column.children.emplace_back(std::move(nameText));
    // Only an absent phone leaves the line out. An empty string still adds a text block, so the
    // seller's column has three entries even when no phone number is stored.
    if (phone)
        column.children.emplace_back(text(*phone, false, 10));
    return column;
}

// A party column takes its own width while the header has room, and wraps in
// its share of the width beside the other when it has not.
PdfBlock shrinkingColumn(PdfBox column) {
    PdfBlock block(std::move(column));
    block.shrinks = true;
    return block;
}

PdfBlock headerBox(const InvoicePdfData &data) {
    PdfRow row;
    row.crossAlignment = Qt::AlignTop;
    // Only this column shows a phone: invoiceParties has already chosen the number that belongs to
    // the seller, so the buyer's column passes none.
    row.children.push_back(shrinkingColumn(partyColumn(QStringLiteral(" فروشنده:"), data.seller, data.phone)));
    row.children.emplace_back(PdfSpace{headerColumnGap});
    row.children.emplace_back(PdfFlexGap{});
    row.children.push_back(shrinkingColumn(partyColumn(QStringLiteral(" خریدار:"), data.buyer, std::nullopt)));
    row.children.emplace_back(PdfFlexGap{});
    row.children.emplace_back(PdfSpace{headerColumnGap});
    // The date keeps its width.
    row.children.emplace_back(partyColumn(QStringLiteral(" تاریخ:"), data.dateText, std::nullopt));
    PdfBox box;
    box.fill = QColor(254, 243, 212);
    box.radii = PdfRadii::all(12);
    box.padding = QMarginsF(14, 14, 14, 14);
    box.children.emplace_back(std::move(row));
    return box;
}

// The width shares 3, 2, 2, 2 are the ones invoicePdfItemRow gives its cells. Change them in both
// places, or the headings no longer stand over their figures.
PdfBlock tableHeading() {
    PdfRow row;
    row.children.emplace_back(text(QStringLiteral("شرح"), true, 16), 3);
    row.children.emplace_back(text(QStringLiteral("مقدار"), true, 16), 2);
    row.children.emplace_back(text(QStringLiteral("مبلغ واحد (ریال)"), true, 16), 2);
    row.children.emplace_back(text(QStringLiteral("مبلغ کل (ریال)"), true, 16, Qt::black, Qt::AlignLeft), 2);
    PdfBox box;
    box.fill = QColor(187, 222, 251);
    box.radii = PdfRadii::all(14);
    box.padding = QMarginsF(14, 14, 14, 14);
    box.children.emplace_back(std::move(row));
    return box;
}

PdfBlock totalRow(const InvoicePdfData &data, qint64 totalRial) {
    const QColor footnoteFill(225, 245, 254);
    const std::optional<QString> footnote = invoiceFootnote(data.footnote);
    PdfBox note;
    note.fill = footnoteFill;
    note.radii = PdfRadii::rightSide(12);
    note.padding = QMarginsF(12, 8, 12, 8);
    // Without a footnote a placeholder is drawn in the colour of the box itself, so it can't be
    // seen but still gives the box the height of one line of text, as a real footnote does.
    PdfText noteText = footnote ? text(*footnote, true, 16, navy) : text(QStringLiteral("پی نوشت"), true, 16, footnoteFill);
    noteText.singleLine = true;
    note.children.emplace_back(std::move(noteText));
    PdfBox total;
    total.fill = navy;
    total.radii = PdfRadii::leftSide(12);
    total.padding = QMarginsF(12, 8, 12, 8);
    total.children.emplace_back(text(formatNumber(totalRial) + QStringLiteral(" ریال "), true, 16, Qt::white));
    PdfRow row;
    // The note carries a share of 1 and the total none, so the total takes the width of its text
    // and the note fills the rest. The note rounds its right corners and the total its left ones,
    // which makes the two boxes read as one bar.
    row.children.emplace_back(std::move(note), 1);
    row.children.emplace_back(std::move(total));
    return row;
}

PdfBlock balanceRow(qint64 balance) {
    PdfRow row;
    row.children.emplace_back(text(QStringLiteral("با احتساب این فاکتور مانده حساب شما مبلغ"), true, 16, grey));
    row.children.emplace_back(PdfSpace{2});
    PdfText figure = text(formatNumber(balance), true, 16, QColor(33, 33, 33));
    // The figure sits in a right-to-left sentence; a direction of its own keeps a minus sign from
    // being moved to the other side of the digits.
    figure.direction = Qt::LeftToRight;
    row.children.emplace_back(std::move(figure));
    row.children.emplace_back(PdfSpace{4});
    row.children.emplace_back(text(QStringLiteral("ریال است"), true, 16, grey));
    return row;
}

PdfBlock cardBox(const InvoicePdfData &data) {
    PdfRow row;
    row.children.emplace_back(text(QStringLiteral("شماره کارت : "), false, 16));
    PdfText number = text(toPersianDigits(formatCardNumber(data.cardNumber)), true, 16);
    // Left to right, because separate groups of digits in a right-to-left line would otherwise be
    // shown in reverse order.
    number.direction = Qt::LeftToRight;
    row.children.emplace_back(std::move(number));
    // An empty holder drops the words for "in the name of" along with the name, so the row doesn't
    // end in a dangling phrase.
    if (!data.cardHolder.isEmpty()) {
        row.children.emplace_back(PdfSpace{4});
        row.children.emplace_back(text(QStringLiteral("به نام"), false, 16));
        row.children.emplace_back(PdfSpace{4});
        row.children.emplace_back(text(data.cardHolder, true, 16));
    }
    row.children.emplace_back(PdfFlexGap{});
    PdfBox box;
    box.fill = QColor(238, 238, 238);
    box.radii = PdfRadii::all(12);
    box.padding = QMarginsF(8, 8, 8, 8);
    box.children.emplace_back(std::move(row));
    return box;
}

}  // namespace

InvoiceParties invoiceParties(BookTransActionType direction, const QString &partyName, const QString &partyPhone,
                              const QString &userName, const QString &userPhone) {
    if (direction == BookTransActionType::income)
        return {partyName, userName, toPersianDigits(partyPhone)};
    return {userName, partyName, toPersianDigits(userPhone)};
}

qint64 sumInvoiceItemTotals(qint64 sum, const InvoicePdfLine &line) {
    // addMoney stands in for a plain + so that a sum beyond 64 bits is reported and not wrapped;
    // renderInvoicePdf turns that into a failed save.
    return addMoney(sum, line.lineTotalRial);
}

qint64 invoiceTotalRial(const std::vector<InvoicePdfLine> &lines) {
    // std::accumulate keeps its running sum in the type of the start value, so it has to be
    // qint64(0): a plain 0 would cut the sum down to int at each step. It adds the stored line
    // totals and does not recompute quantity times price. No lines give 0.
    return std::accumulate(lines.begin(), lines.end(), qint64(0), sumInvoiceItemTotals);
}

// Example for a debtor with a net amount of 1000, so a balance of -1000, and a sale now totalling
// 300. Not final: -1000 - 300 = -1300. Final with no counted cost: -1000 as it stands. Final with
// a counted cost of 200: taking the old sale out gives -1000 - (-200) = -800, and putting this one
// in gives -1100.
std::optional<qint64> invoiceRemainingBalance(const InvoicePdfData &data, qint64 totalRial) {
    if (!data.includeBalance)
        return std::nullopt;
    qint64 balance = signedPartyBalance(data.partyStatus, data.partyNetAmount);
    // The balance already holds this very version, so applying the total again would count the
    // invoice twice.
    if (data.balanceIsFinal && !data.countedCostRial)
        return balance;
    // Takes the counted version out first; the last line then adds the current total in the same
    // way as for an invoice not yet in the balance.
    if (data.balanceIsFinal)
        balance = subtractMoney(balance, invoiceEffect(data.direction, *data.countedCostRial));
    return addMoney(balance, invoiceEffect(data.direction, totalRial));
}

QString invoiceQuantityText(double quantity) {
    // Every decimal the quantity holds: 0.0000001 shows, not 0.
    QString digits = quantityDecimalText(quantity);
    // The sign is set aside so that groupThousands sees digits only. For -1234.5 it is given
    // 1234.5, and the minus goes back in front before the digits are made Persian.
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative)
        digits.remove(0, 1);
    return toPersianDigits((negative ? QStringLiteral("-") : QString()) + groupThousands(digits));
}

std::optional<QString> invoiceFootnote(const std::optional<QString> &footnote) {
    // Trimming serves the test only: a footnote with some text in it is returned with its outer
    // blanks kept.
    if (!footnote || footnote->trimmed().isEmpty())
        return std::nullopt;
    return footnote;
}

// The index must be below lines.size(), as the element is read unchecked. The whole list is passed
// because the row's number, stripe and rounded corners depend on its place in it.
PdfBlock invoicePdfItemRow(const std::vector<InvoicePdfLine> &lines, size_t index) {
    const InvoicePdfLine &line = lines[index];
    PdfRow description;
    description.children.emplace_back(
        text(toPersianDigits(QString::number(index + 1)) + QLatin1Char(' '), true, 14, lightGrey));
    description.children.emplace_back(PdfSpace{4});
    PdfText name = text(QChar(0x200C) + line.name + QLatin1Char(' '), true, 14);
    // A long name has to stay on one line within its share of the width; the number in front of it
    // keeps its own width.
    name.singleLine = true;
    description.children.emplace_back(std::move(name), 1);

    PdfRow row;
    row.children.emplace_back(std::move(description), 3);
    row.children.emplace_back(PdfSpace{2});
    row.children.emplace_back(text(invoiceQuantityText(line.quantity) + QLatin1Char(' ') + line.unit, true, 14), 2);
    row.children.emplace_back(text(formatNumber(line.unitPriceRial), true, 14), 2);
    row.children.emplace_back(text(formatNumber(line.lineTotalRial), true, 14, Qt::black, Qt::AlignLeft), 2);

    PdfBox box;
    // Counting from 0, odd rows are grey and even ones white, so the row numbered 1 is white and
    // the row numbered 2 grey.
    box.fill = index % 2 == 1 ? QColor(238, 238, 238) : QColor(Qt::white);
    const bool first = index == 0;
    const bool last = index + 1 == lines.size();
    if (last)
        box.radii = PdfRadii::bottomSide(12);
    else if (first)
        box.radii = PdfRadii::topSide(12);
    box.padding = QMarginsF(6, 6, 6, 6);
    box.children.emplace_back(std::move(row));
    return box;
}

PdfBlocks invoicePdfBody(const InvoicePdfData &data) {
    // Computed before any block is made, so an overflowing total ends the build here.
    const qint64 total = invoiceTotalRial(data.items);
    PdfBlocks blocks;
    blocks.push_back(headerBox(data));
    blocks.emplace_back(PdfSpace{12});
    blocks.push_back(tableHeading());
    blocks.emplace_back(PdfSpace{12});
    PdfBox lines;
    lines.border = pdfThinBorder(QColor(158, 158, 158));
    lines.radii = PdfRadii::all(12);
    for (size_t i = 0; i < data.items.size(); ++i) {
        // Dividers go between rows only: three lines get two, and a single line gets none.
        if (i > 0)
            lines.children.emplace_back(PdfDivider{0.5, QColor(189, 189, 189), 0});
        lines.children.push_back(invoicePdfItemRow(data.items, i));
    }
    blocks.emplace_back(std::move(lines));
    blocks.emplace_back(PdfSpace{8});
    blocks.push_back(totalRow(data, total));
    blocks.emplace_back(PdfSpace{12});
    // The row appears only when the option is on. A balance of 0 is still a value, so it is
    // printed and not left out.
    if (const std::optional<qint64> balance = invoiceRemainingBalance(data, total))
        blocks.push_back(balanceRow(*balance));
    // An empty card number is how startInvoice says that the card was not asked for, so no
    // separate flag is needed here.
    if (!data.cardNumber.isEmpty()) {
        blocks.emplace_back(PdfSpace{12});
        blocks.push_back(cardBox(data));
    }
    return blocks;
}

PdfBlocks invoicePdfFooter(const InvoicePdfData &data, int pageNumber, int pageCount) {
    return pdfDocumentFooter(QStringLiteral("این فاکتور توسط برنامه(نیوارو) ایجاد شده است"), data.logo, pageNumber,
                             pageCount);
}

PdfMultiPage invoicePdfDocument(const InvoicePdfData &data) {
    PdfMultiPage document =
        createPdfMultiPage([&data] { return invoicePdfBody(data); },
                           [&data](int page, int count) { return invoicePdfFooter(data, page, count); },
                           data.theme);
    // The invoice's name, as the save dialog offers it.
    document.title = data.partyName.trimmed().isEmpty() ? QStringLiteral("فاکتور")
                                                        : QStringLiteral("فاکتور ") + data.partyName;
    return document;
}

PdfFileResult renderInvoicePdf(const InvoicePdfData &data) {
    // Building and writing both stand inside the try, so an overflow is caught in whichever of the
    // two steps the sums are run.
    try {
        return writePdfDocument(invoicePdfDocument(data), data.documentsFolder, data.fileName,
                                QStringLiteral("فاکتور"));
    } catch (const MoneyOverflow &) {
        // Totals beyond 64 bits are not printed wrapped: the save fails.
        return PdfFileResult::failure(pdfWriteFailedMessage());
    }
}

namespace {

// Gathers the data record and hands it to the worker. A plain function, so the
// record lives in the worker's task alone.
QFuture<PdfFileResult> startInvoice(const AccountParty &party, QString dateText, QString fileName,
                                    bool includeCardNumber, bool includeBalance, const InvoiceItemList &items,
                                    BookTransActionType direction, std::optional<QString> footnote,
                                    bool balanceIsFinal, std::optional<qint64> countedCostRial) {
    InvoicePdfData data;
    try {
        data.theme = pdfThemeFromFonts(*serviceRegistry().get<PdfFonts>());
    } catch (const std::exception &) {
        // A failure before the worker starts is wrapped in a finished future, so buildInvoicePdf
        // awaits it and returns its message just like a failure from the worker.
        return QtFuture::makeReadyFuture(PdfFileResult::failure(pdfWriteFailedMessage()));
    }
    data.logo = readPdfLogo();
    const InvoiceParties parties =
        invoiceParties(direction, party.name, party.phoneNumber, readUserName(), readPhoneNumber());
    data.seller = parties.seller;
    data.buyer = parties.buyer;
    data.phone = parties.phone;
    if (includeCardNumber) {
        data.cardNumber = readCardNumber();
        data.cardHolder = readCardHolder();
    }
    data.partyName = party.name;
    data.partyStatus = party.status;
    data.partyNetAmount = party.netAmount;
    for (const InvoiceItem &item : items) {
        InvoicePdfLine line;
        // A line without a commodity keeps an empty name and unit but is not skipped: its amounts
        // still count, so the printed total matches the invoice.
        if (item.commodity) {
            line.name = item.commodity->name;
            line.unit = item.commodity->unit;
        }
        line.quantity = item.quantity;
        line.unitPriceRial = item.unitPriceRial;
        line.lineTotalRial = item.lineTotalRial;
        data.items.push_back(std::move(line));
    }
    data.includeBalance = includeBalance;
    data.footnote = std::move(footnote);
    data.balanceIsFinal = balanceIsFinal;
    data.countedCostRial = countedCostRial;
    data.direction = direction;
    data.dateText = std::move(dateText);
    data.fileName = std::move(fileName);
    data.documentsFolder = documentsFolder();
    // The record is moved into the task, so `data` must not be used past this point; every field
    // has to be filled before it.
    return QtConcurrent::run(renderInvoicePdf, std::move(data));
}

}  // namespace

QCoro::Task<PdfFileResult> buildInvoicePdf(AccountParty party, QString dateText, QString fileName,
                                           bool includeCardNumber, bool includeBalance, InvoiceItemList items,
                                           BookTransActionType direction, std::optional<QString> footnote,
                                           bool balanceIsFinal, std::optional<qint64> countedCostRial) {
    // The parameters are taken by value so that they live in the coroutine's own frame, whatever
    // the caller does with its originals. startInvoice reads `party` and `items` by reference, but
    // is done with them before the first suspension. Awaiting the future leaves the calling thread
    // free while the worker writes.
    QFuture<PdfFileResult> written =
        startInvoice(party, std::move(dateText), std::move(fileName), includeCardNumber, includeBalance, items,
                     direction, std::move(footnote), balanceIsFinal, countedCostRial);
    co_return co_await written;
}
