#pragma once

#include "core/records/BookTransaction.h"

#include <functional>
#include <memory>

class PlatformAlertDialog;
class QWidget;

// What the user chose after a saved invoice: issue it as a document, or go
// back.
enum class InvoiceSavedChoice { issue, back };

// The dialog shown once an invoice page has saved its invoice: "خرید کالا
// با موفقیت ثبت شد" (or "فروش کالا ...") with "صدور فاکتور" and "بازگشت".
// It closes only through its two buttons (no tap outside, no Escape); the
// choice is handed to `onChoice` after the dialog has closed.
PlatformAlertDialog *showInvoiceSavedDialog(QWidget *context, const BookTransaction &saved,
                                            std::function<void(InvoiceSavedChoice)> onChoice);
