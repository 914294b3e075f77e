#pragma once

#include "core/Controller.h"
#include "warehouse/InvoiceEvents.h"
#include "warehouse/InvoiceStates.h"

#include <memory>

// The controller of one invoice page (new or edited) and its sheets. It
// talks to no server: it checks the quantity and price typed for a line and
// makes the line (InvoiceLine.h), confirms a line's removal, and says
// whether the user has a card number for the invoice document. Each handler
// runs to its end at once and emits exactly one state. The page that opens
// it closes it with itself; saving goes through TransactionController.
class InvoiceController : public Controller<InvoiceEvent, InvoiceState> {
public:
    InvoiceController();

private:
    void onItemAdd(std::shared_ptr<const InvoiceItemAddEvent> event);
    void onItemRemove(std::shared_ptr<const InvoiceItemRemoveEvent> event);
    void onCardNumberCheck(std::shared_ptr<const InvoiceCardNumberCheckEvent> event);
};
