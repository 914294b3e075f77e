#pragma once

#include "core/records/AccountParty.h"
#include "core/records/BookTransaction.h"
#include "core/records/Enums.h"
#include "core/records/InvoiceItem.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

// The PDF documents the party page and the transaction share ask for. The
// PDF writers register these in the service registry; each returns the path
// of the written file and throws (any std::exception) when it cannot build
// or write it. Without a registered builder the request fails with the
// unknown-error text.

// The invoice of a saved transaction, without card number, balance or
// footnote, written under `fileName` (the transaction's id) in the documents
// folder.
struct InvoicePdfRequest {
    std::shared_ptr<AccountParty> party;
    QString dateText;  // the short Jalali date, Persian digits
    QString fileName;
    InvoiceItemList items;
    BookTransActionType direction = BookTransActionType::outcome;
};
using InvoicePdfBuilder = std::function<QCoro::Task<QString>(InvoicePdfRequest)>;

// A party's statement over the transactions taken for the chosen range.
struct PartyStatementRequest {
    QString partyName;
    BookTransactionList transactions;
};
using PartyStatementPdfBuilder = std::function<QCoro::Task<QString>(PartyStatementRequest)>;

// Offers a written PDF file through the save dialog under a suggested name.
using PdfFileOffer = std::function<QCoro::Task<>(QString file, QString suggestedName, QWidget *context)>;
