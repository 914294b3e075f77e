#pragma once

#include "core/records/Bank.h"
#include "core/records/BankTransaction.h"
#include "core/records/BookTransaction.h"
#include "core/records/User.h"

#include <memory>

// The ledger's changes to a user record's banks, each in place on the
// record it is given. Sums are checked (MoneyOverflow instead of wrapping);
// the bank total follows each bank's balance by its rule (bankTotalAfter).

// The bank that the transaction names, when it names one the user has.
std::shared_ptr<Bank> bankOf(const User &user, const BookTransaction &transaction);

// Puts a book transaction's bank effect on its bank; the bank total moves
// only together with a bank that was found.
void applyBankEffect(User &user, const BookTransaction &transaction);

// Takes a stored transaction's bank effect back; the bank total moves only
// together with a bank that was found.
void revertBankEffect(User &user, const BookTransaction &transaction);

// The bank side of an edit from `stored` to `edited`: every bank-total
// change takes its sign from the stored transaction's direction (an edit
// never changes the direction).
void editBankEffect(User &user, const BookTransaction &stored, const BookTransaction &edited);

// A bank new to the list goes to its front, its balance into the total.
// False when the user has a bank of that id already.
bool addBank(User &user, std::shared_ptr<Bank> bank);

// The held bank of that id takes the edit's texts (it keeps its object and
// the transactions its page loaded).
void editBank(User &user, const std::shared_ptr<Bank> &bank);

// The bank of that id leaves the list and its balance the total.
void deleteBank(User &user, const QString &bankId);

// Puts a bank record at its place in the bank's list and its amount on the
// bank's balance and (with a user) on the bank totals. Returns the signed
// amount (+ income, - outcome); nullopt when the bank has the record already.
std::optional<qint64> addBankRecord(User *user, Bank &bank, std::shared_ptr<BankTransaction> record);

// Takes a bank record back: from its bank's balance and list, the totals,
// and its linked book transaction from that book.
void deleteBankRecord(User &user, const BankTransaction &record);

// A bank's loaded records, newest first, as a fresh load shows them; held
// objects stay.
void takeLoadedBankRecords(Bank &bank, const BankTransactionList &loaded);
