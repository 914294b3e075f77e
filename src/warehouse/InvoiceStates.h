#pragma once

#include "core/records/InvoiceItem.h"

#include <QString>

// What InvoiceController answers. Every emission is a new state; two equal
// ones in a row both reach the listeners.
struct InvoiceState {
    virtual ~InvoiceState() = default;
};

struct InvoiceInitialState : InvoiceState {};

// The item sheet shows the message and stays open.
struct InvoiceItemInvalidState : InvoiceState {
    explicit InvoiceItemInvalidState(QString message) : message(std::move(message)) {}
    const QString message;
};

// The item sheet closes; the page appends the line.
struct InvoiceItemAddedState : InvoiceState {
    explicit InvoiceItemAddedState(InvoiceItem item) : item(std::move(item)) {}
    const InvoiceItem item;
};

// The page drops the line.
struct InvoiceItemRemovedState : InvoiceState {
    explicit InvoiceItemRemovedState(InvoiceItem item) : item(std::move(item)) {}
    const InvoiceItem item;
};

// The user has a card number: the share sheet flips its card option.
struct InvoiceCardNumberPresentState : InvoiceState {};
// No card number saved: the share sheet says where to enter one.
struct InvoiceCardNumberMissingState : InvoiceState {};
