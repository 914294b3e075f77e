/*
 * Routes each event type to a handler that answers from the event or the stored preferences and
 * keeps nothing between events.
 */
#include "warehouse/InvoiceController.h"

#include "core/storage/Preferences.h"
#include "warehouse/InvoiceLine.h"

InvoiceController::InvoiceController() : Controller(std::make_shared<const InvoiceInitialState>()) {
    on<InvoiceItemAddEvent>(&InvoiceController::onItemAdd);
    on<InvoiceItemRemoveEvent>(&InvoiceController::onItemRemove);
    on<InvoiceCardNumberCheckEvent>(&InvoiceController::onCardNumberCheck);
}

void InvoiceController::onItemAdd(std::shared_ptr<const InvoiceItemAddEvent> event) {
    auto line = makeInvoiceLine(event->quantityText, event->priceText, event->commodity, event->currency);
    // The result holds either the finished line or a text saying why there is none; get_if() gives
    // null in the second case.
    if (auto *item = std::get_if<InvoiceItem>(&line))
        emitNew<InvoiceItemAddedState>(std::move(*item));
    else
        emitNew<InvoiceItemInvalidState>(std::get<QString>(std::move(line)));
}

void InvoiceController::onItemRemove(std::shared_ptr<const InvoiceItemRemoveEvent> event) {
    // Nothing is removed here: the item goes back in the state, for the listener to act on.
    emitNew<InvoiceItemRemovedState>(event->item);
}

void InvoiceController::onCardNumberCheck(std::shared_ptr<const InvoiceCardNumberCheckEvent>) {
    if (readCardNumber().isEmpty())
        emitNew<InvoiceCardNumberMissingState>();
    else
        emitNew<InvoiceCardNumberPresentState>();
}
