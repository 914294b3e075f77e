#pragma once

#include "core/net/Result.h"
#include "core/records/AccountParty.h"
#include "core/records/Book.h"
#include "core/records/BookTransaction.h"
#include "core/records/Commodity.h"
#include "core/records/User.h"
#include "core/records/Enums.h"
#include "home/HomeTabPage.h"
#include "home/data/DocumentRequests.h"
#include "home/data/LedgerRequest.h"
#include "platform/SmsSource.h"
#include "ui/Navigator.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class LedgerController;
class Page;
class QWidget;
class TransactionController;

// A new money transaction for a party, filled in beforehand (the bank-SMS
// page registers a message this way).
struct TransactionDraft {
    std::shared_ptr<AccountParty> party;
    BookTransActionType direction = BookTransActionType::income;
    std::shared_ptr<User> user;
    std::optional<qint64> amount;  // for the amount field; none when unknown
    QString description;
    // What the transaction is sent for: the record, book and party.
    LedgerRequest request;
};

// A new sale (outcome) or purchase (income) invoice for one party.
struct InvoiceCreateRequest {
    std::shared_ptr<AccountParty> party;
    std::shared_ptr<User> user;  // its warehouse receives new commodities
    BookTransActionType direction = BookTransActionType::outcome;
    BookCurrency currency = BookCurrency::rial;
    CommodityList commodities;  // the warehouse's list
    std::shared_ptr<TransactionController> transactions;  // the opener's
    std::shared_ptr<LedgerController> ledger;
    // What the invoice is sent for: the record, book and party.
    LedgerRequest request;
};

// A saved invoice to change.
struct InvoiceEditRequest {
    std::shared_ptr<BookTransaction> transaction;
    CommodityList commodities;  // the warehouse's list
    std::shared_ptr<AccountParty> party;
    BookCurrency currency = BookCurrency::rial;
    std::shared_ptr<TransactionController> transactions;  // the opener's
    std::shared_ptr<LedgerController> ledger;
    // What the edit is sent for: the record, book and party.
    LedgerRequest request;
};

// The one table through which a layer or a feature opens what lives in
// another feature (or in the app): the app fills it at start-up, tests fill
// what they need. An entry left empty means "not available": callers check.
// Each page entry is typed by the value its page closes with.
struct EntryPoints {
    // The home shell's tab pages.
    std::function<HomeTabPage *(int pageIndex, const HomeTabContext &context, QWidget *parent)> tabPage;
    // The book switcher's edit page of a book (it follows the ledger's current
    // record); closes with the edited book.
    std::function<TypedPage<std::shared_ptr<Book>>(std::shared_ptr<Book> book, std::shared_ptr<LedgerController> ledger)>
        bookEditPage;
    // The page the shell shows after a logout.
    std::function<Page *()> loginPage;
    // The add page of a money transaction; closes with the created one.
    std::function<TypedPage<std::shared_ptr<BookTransaction>>(const TransactionDraft &draft)> transactionAddPage;
    // The invoice pages; each closes with the saved invoice.
    std::function<TypedPage<std::shared_ptr<BookTransaction>>(InvoiceCreateRequest request)> invoiceCreatePage;
    std::function<TypedPage<std::shared_ptr<BookTransaction>>(InvoiceEditRequest request)> invoiceEditPage;
    // The new-commodity page under the app's warehouse controller; closes
    // with the created commodity.
    std::function<TypedPage<std::shared_ptr<Commodity>>()> commodityCreatePage;
    // Writes a saved invoice's PDF; answers the file's path or the message
    // to show.
    InvoicePdfBuilder invoicePdf;
    // Fills the service registry anew (after a login or a verified sign-up:
    // the HTTP client's token header is fixed when the client is built).
    std::function<QCoro::Task<>()> fillServices;
    // Where the device's SMS messages come from.
    std::function<std::shared_ptr<SmsSource>()> smsSource;
};

EntryPoints &entryPoints();
