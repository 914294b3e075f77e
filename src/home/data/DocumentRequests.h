#pragma once

#include "core/net/Result.h"
#include "core/records/AccountParty.h"
#include "core/records/BookTransaction.h"
#include "core/records/Enums.h"
#include "core/records/InvoiceItem.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>
#include <functional>
#include <memory>

// The PDF documents the transaction share and the party page ask for. Each
// builder answers the written file's path, or the message to show.

// The invoice of a saved transaction, without card number, balance or
// footnote, written under `fileName`. The warehouse's invoice writer is an
// entry of the entry-point table.
struct InvoicePdfRequest {
    std::shared_ptr<AccountParty> party;
    QString dateText;  // the short Jalali date, Persian digits
    QString fileName;
    InvoiceItemList items;
    BookTransActionType direction = BookTransActionType::outcome;
};
using InvoicePdfBuilder = std::function<QCoro::Task<Result<QString>>(InvoicePdfRequest)>;

// A party's statement over the transactions taken for the chosen range.
struct PartyStatementRequest {
    QString partyName;
    BookTransactionList transactions;
    QDate firstDay;  // the chosen range
    QDate lastDay;
};
using PartyStatementPdfBuilder = std::function<QCoro::Task<Result<QString>>(PartyStatementRequest)>;
