#pragma once

#include "core/records/BookTransaction.h"
#include "ui/pdf/PdfDocumentJob.h"
#include "ui/pdf/PdfPageSetup.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QImage>
#include <QString>
#include <vector>

// The statement of a party: its transactions of a range, oldest first, with
// the debit, credit and running balance in Toman, the totals, the closing
// sentence and, when the party owes money, the user's card for payment.

// What the background worker gets: nothing else crosses the thread.
struct PartyStatementPdfData {
    QString partyName;
    QString cardNumber;
    QString cardHolder;
    QString documentsFolder;
    // Copies of the transactions, dated and sorted oldest first.
    BookTransactionList transactions;
    PdfTheme theme;
    QImage logo;
    QDate today;
    // The chosen range: its days head a statement without rows.
    QDate firstDay;
    QDate lastDay;
};

struct PartyStatementFigures {
    std::vector<qint64> runningBalances;  // Toman, one per transaction
    QString fromText;
    QString toText;
    qint64 debtTotal = 0;   // Toman, outcome transactions
    qint64 claimTotal = 0;  // Toman, income transactions
    qint64 finalAmount = 0;
    QString sentence;
};

// The columns of the statement table, from the left.
enum class StatementColumn { balance, credit, debt, description, date };

// The transactions of a statement's range, in the given order: those dated on
// a day from `firstDay` 00:00 to the end of `lastDay` (local time). Undated
// ones are left out.
BookTransactionList transactionsInStatementRange(const BookTransactionList &transactions, QDate firstDay,
                                                 QDate lastDay);

// The rows of a statement: copies of the dated transactions, oldest first
// (transactions of the same moment keep the reverse of the given order, as
// the given list is newest first).
BookTransactionList statementTransactions(const BookTransactionList &newestFirst);

// From and to are the days of the first and the last row; without rows,
// those of the chosen range.
PartyStatementFigures partyStatementFigures(const QString &partyName, const BookTransactionList &oldestFirst,
                                            QDate firstDay = {}, QDate lastDay = {});

QString statementCell(StatementColumn column, const BookTransaction &transaction, qint64 runningBalance);

// The card box is shown when a card number is saved and the party owes money.
bool statementShowsCard(const PartyStatementFigures &figures, const QString &cardNumber);

PdfBlocks partyStatementBody(const PartyStatementPdfData &data, const PartyStatementFigures &figures);
PdfBlocks partyStatementFooter(const PartyStatementPdfData &data, int pageNumber, int pageCount);

// The whole document, ready to lay out.
PdfMultiPage partyStatementDocument(const PartyStatementPdfData &data);

// Runs on the background worker: lays out and writes "<party name>.pdf" into
// the documents folder.
PdfFileResult renderPartyStatementPdf(const PartyStatementPdfData &data);

// Gathers the data on the user-interface thread (fonts, logo, card details,
// the documents folder) and has the worker write the statement. The list is
// in the party page's order (newest first), already limited to the range;
// transactions without a date are left out. Returns the written file's path,
// or the message to show.
QCoro::Task<PdfFileResult> buildPartyStatementPdf(QString partyName, BookTransactionList transactions,
                                                  QDate firstDay = {}, QDate lastDay = {});
