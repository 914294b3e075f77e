/*
 * Builds the shared hooks on the first call and returns that same object afterwards.
 */
#include "ledger/InvoicePageHooks.h"

InvoicePageHooks &invoicePageHooks() {
    static InvoicePageHooks hooks;
    return hooks;
}
