#pragma once

#include "core/records/AccountParty.h"
#include "core/records/Enums.h"
#include "core/records/InvoiceItem.h"
#include "ui/pdf/PdfDocumentJob.h"
#include "ui/pdf/PdfPageSetup.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QString>
#include <optional>
#include <vector>

// The invoice document: seller, buyer and date, the lines in Rial, the total,
// optionally the party's remaining balance and the user's card.

// One line as the worker sees it (a copy: nothing shared crosses the thread).
struct InvoicePdfLine {
    QString name;
    QString unit;
    double quantity = 0;
    qint64 unitPriceRial = 0;
    qint64 lineTotalRial = 0;
};

// What the background worker gets.
struct InvoicePdfData {
    QString partyName;
    AccountPartyStatus partyStatus = AccountPartyStatus::clear;
    qint64 partyNetAmount = 0;  // Rial
    std::vector<InvoicePdfLine> items;
    bool includeBalance = false;
    std::optional<QString> footnote;
    // The party's balance already holds a version of this invoice that cost
    // `countedCostRial` (absent: this very version).
    bool balanceIsFinal = false;
    std::optional<qint64> countedCostRial;
    BookTransActionType direction = BookTransActionType::outcome;
    QString dateText;
    QString fileName;
    QString documentsFolder;
    PdfTheme theme;
    QImage logo;
    QString seller;
    QString buyer;
    QString phone;
    QString cardNumber;
    QString cardHolder;
};

struct InvoiceParties {
    QString seller;
    QString buyer;
    QString phone;  // Persian digits
};

// A sale (outcome) shows the user as seller with the user's phone; a purchase
// (income) the party as seller with the party's phone.
InvoiceParties invoiceParties(BookTransActionType direction, const QString &partyName, const QString &partyPhone,
                              const QString &userName, const QString &userPhone);

// One step of the invoice total: the running sum plus a line's Rial total.
qint64 sumInvoiceItemTotals(qint64 sum, const InvoicePdfLine &line);
qint64 invoiceTotalRial(const std::vector<InvoicePdfLine> &lines);

// The remaining balance printed under the total, in Rial: positive when the
// user owes the party, negative when the party owes the user. Absent when the
// balance is not included. Without `balanceIsFinal` the party's balance is
// taken as not holding this invoice yet; with it, as holding the counted
// version, which the printed figure replaces by this one.
std::optional<qint64> invoiceRemainingBalance(const InvoicePdfData &data, qint64 totalRial);

// The quantity as printed: Persian digits grouped by thousands, a fraction
// kept only when there is one.
QString invoiceQuantityText(double quantity);

// A footnote of blanks is no footnote.
std::optional<QString> invoiceFootnote(const std::optional<QString> &footnote);

PdfBlock invoicePdfItemRow(const std::vector<InvoicePdfLine> &lines, size_t index);
PdfBlocks invoicePdfBody(const InvoicePdfData &data);
PdfBlocks invoicePdfFooter(const InvoicePdfData &data, int pageNumber, int pageCount);

// The whole document, ready to lay out.
PdfMultiPage invoicePdfDocument(const InvoicePdfData &data);

// Runs on the background worker: lays out and writes "<file name>.pdf" into
// the documents folder.
PdfFileResult renderInvoicePdf(const InvoicePdfData &data);

// Gathers the data on the user-interface thread (fonts, logo, the user's
// name, phone and card from the preferences, the documents folder) and has the
// worker write the invoice. `countedCostRial` only matters with
// `balanceIsFinal`: the cost of the version the party's balance holds (an
// edit page passes the cost before the edit). Returns the written file's
// path, or the message to show.
QCoro::Task<PdfFileResult> buildInvoicePdf(AccountParty party, QString dateText, QString fileName,
                                           bool includeCardNumber, bool includeBalance, InvoiceItemList items,
                                           BookTransActionType direction,
                                           std::optional<QString> footnote = std::nullopt,
                                           bool balanceIsFinal = false,
                                           std::optional<qint64> countedCostRial = std::nullopt);
