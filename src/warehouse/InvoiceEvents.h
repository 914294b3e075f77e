#pragma once

#include "core/records/Commodity.h"
#include "core/records/Enums.h"
#include "core/records/InvoiceItem.h"

#include <QString>
#include <memory>

// What the invoice pages and their sheets tell InvoiceController.
struct InvoiceEvent {
    virtual ~InvoiceEvent() = default;
};

// "افزودن" of the item sheet: the two texts as shown (Persian digits and ","
// allowed), the commodity, and the book's currency (the unit of the price).
struct InvoiceItemAddEvent : InvoiceEvent {
    InvoiceItemAddEvent(QString quantityText, QString priceText, std::shared_ptr<const Commodity> commodity,
                        BookCurrency currency)
        : quantityText(std::move(quantityText)), priceText(std::move(priceText)), commodity(std::move(commodity)),
          currency(currency) {}
    const QString quantityText;
    const QString priceText;
    const std::shared_ptr<const Commodity> commodity;
    const BookCurrency currency;
};

// The delete icon of an item row.
struct InvoiceItemRemoveEvent : InvoiceEvent {
    explicit InvoiceItemRemoveEvent(InvoiceItem item) : item(std::move(item)) {}
    const InvoiceItem item;
};

// A tap on the share sheet's card-number option.
struct InvoiceCardNumberCheckEvent : InvoiceEvent {};
