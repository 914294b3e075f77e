#pragma once

#include "core/records/AccountParty.h"
#include "core/records/BookTransaction.h"
#include "core/records/Commodity.h"
#include "core/records/Enums.h"
#include "core/records/User.h"

#include <functional>
#include <memory>

class LedgerController;
class Page;
class TransactionController;

// The invoice pages live with the warehouse; the party page and the
// transaction sheets open them through these functions, which the app fills
// at start-up. Each page closes with the saved BookTransaction
// (std::shared_ptr<BookTransaction> in the result), or without a result.

// A new sale (outcome) or purchase (income) invoice for one party.
struct InvoiceCreateRequest {
    std::shared_ptr<AccountParty> party;
    std::shared_ptr<User> user;  // its warehouse receives new commodities
    BookTransActionType direction = BookTransActionType::outcome;
    BookCurrency currency = BookCurrency::rial;
    CommodityList commodities;  // the warehouse's list
    std::shared_ptr<TransactionController> transactions;  // the opener's
    std::shared_ptr<LedgerController> ledger;
};

// A saved invoice to change.
struct InvoiceEditRequest {
    std::shared_ptr<BookTransaction> transaction;
    CommodityList commodities;  // the warehouse's list
    std::shared_ptr<AccountParty> party;
    BookCurrency currency = BookCurrency::rial;
    std::shared_ptr<TransactionController> transactions;  // the opener's
};

struct InvoicePageHooks {
    std::function<Page *(InvoiceCreateRequest request)> createPage;
    std::function<Page *(InvoiceEditRequest request)> editPage;
};

InvoicePageHooks &invoicePageHooks();
