#pragma once

#include "core/records/BankTransaction.h"

// Puts an account's records in date order, newest first. Records with equal
// dates keep their order; a record without a (valid) date counts as the
// oldest and goes to the end.
void sortBankRecordsNewestFirst(BankTransactionList &records);
