/*
 * Keeps three things in step on a User record: each bank's balance, the bank's list of records,
 * and the user's total over all banks. Each balance change follows one pattern: find the bank by
 * id, note its balance, change it, then pass the old and new balance to bankTotalAfter to move the
 * total. Book transactions come in through the apply, revert and edit functions, while banks and
 * their own records are added and removed directly. An id that matches no bank leaves the total
 * alone.
 */
#include "home/data/BankChanges.h"

#include "core/records/FindById.h"
#include "core/records/MoneyUnits.h"
#include "home/data/TransactionEffects.h"
#include "home/data/TransactionOrder.h"
#include "home/data/HeldObjects.h"
#include "home/data/TransactionChanges.h"

std::shared_ptr<Bank> bankOf(const User &user, const BookTransaction &transaction) {
    // Null means either that the transaction names no bank or that the user has no bank of that
    // id; the callers treat both as nothing to do.
    return transaction.bank ? findById(user.bankList, *transaction.bank) : nullptr;
}

void applyBankEffect(User &user, const BookTransaction &transaction) {
    if (const auto bank = bankOf(user, transaction)) {
        const qint64 before = bank->balance;
        applyTransactionToBank(*bank, transaction);
        user.bankBalanceSum = bankTotalAfter(user.bankBalanceSum, before, bank->balance);
    }
}

void revertBankEffect(User &user, const BookTransaction &transaction) {
    if (const auto bank = bankOf(user, transaction)) {
        const qint64 before = bank->balance;
        // The `true` asks for the opposite of what applyBankEffect did with the same transaction,
        // so it must be given the values that were applied, not edited ones.
        applyTransactionToBank(*bank, transaction, true);
        user.bankBalanceSum = bankTotalAfter(user.bankBalanceSum, before, bank->balance);
    }
}

void editBankEffect(User &user, const BookTransaction &stored, const BookTransaction &edited) {
    if (stored.bank && edited.bank && *stored.bank == *edited.bank) {
        if (const auto bank = findById(user.bankList, *stored.bank)) {
            // With the bank unchanged, the total sees one step. If the stored transaction added
            // 300 to reach 1000 and the edit adds 500, the balance goes 1000, 700, 1200, and the
            // total is told only of 1000 to 1200.
            const qint64 before = bank->balance;
            applyTransactionToBank(*bank, stored, true);
            applyTransactionToBank(*bank, edited);
            user.bankBalanceSum = bankTotalAfter(user.bankBalanceSum, before, bank->balance);
        }
        // The blocks below would handle this same bank again, so without the return an edit worth
        // +50 would count as +100.
        return;
    }
    // From here the bank was changed, added or dropped by the edit. The two sides are independent:
    // a missing old bank does not stop the new one from taking the edited amount, nor the reverse.
    if (stored.bank) {
        if (const auto bank = findById(user.bankList, *stored.bank)) {
            const qint64 before = bank->balance;
            applyTransactionToBank(*bank, stored, true);
            user.bankBalanceSum = bankTotalAfter(user.bankBalanceSum, before, bank->balance);
        }
    }
    if (edited.bank) {
        if (const auto bank = findById(user.bankList, *edited.bank)) {
            const qint64 before = bank->balance;
            applyTransactionToBank(*bank, edited);
            user.bankBalanceSum = bankTotalAfter(user.bankBalanceSum, before, bank->balance);
        }
    }
}

bool addBank(User &user, std::shared_ptr<Bank> bank) {
    if (!bank || findById(user.bankList, bank->id))
        return false;
    // Worked out before the insertion for two reasons: an overflow then leaves the list as it was,
    // and `bank` is empty once it has been moved into the list.
    const qint64 sum = bankTotalAfter(user.bankBalanceSum, 0, bank->balance);
    user.bankList.insert(user.bankList.begin(), std::move(bank));
    user.bankBalanceSum = sum;
    return true;
}

void editBank(User &user, const std::shared_ptr<Bank> &bank) {
    // Balance is not copied, so the total needs no change. When the caller passes the held object
    // itself, its texts are already in place.
    if (const auto held = findById(user.bankList, bank->id); held && held != bank) {
        held->name = bank->name;
        held->description = bank->description;
    }
}

void deleteBank(User &user, const QString &bankId) {
    // The bank total holds the balances of the banks in the list: it changes
    // only when a bank of that id was there to leave it, by the balance the
    // list's object holds.
    if (const auto bank = findById(user.bankList, bankId)) {
        const qint64 sum = bankTotalAfter(user.bankBalanceSum, bank->balance, 0);
        // The local `bank` keeps the object alive, so its id stays valid while the list lets go of
        // it.
        removeAllById(user.bankList, bank->id);
        user.bankBalanceSum = sum;
    }
}

std::optional<qint64> addBankRecord(User *user, Bank &bank, std::shared_ptr<BankTransaction> record) {
    if (findById(bank.bankTransactions, record->id))
        return std::nullopt;
    // All the sums are done before anything is stored, so an overflow in one of them leaves bank,
    // list and total unchanged. An outcome of 200 on a balance of 500 gives -200, a balance of
    // 300, and a total moved by the step 500 to 300.
    const qint64 signedAmount =
        record->ioType == BankTransactionType::income ? record->cost : negateMoney(record->cost);
    const qint64 balance = addMoney(bank.balance, signedAmount);
    const qint64 total = user ? bankTotalAfter(user->bankBalanceSum, bank.balance, balance) : 0;
    bank.bankTransactions.insert(bank.bankTransactions.begin(), std::move(record));
    // The front is only a starting place; the sort moves a back-dated record down to where it
    // belongs.
    sortNewestFirst(bank.bankTransactions);
    bank.balance = balance;
    if (user)
        user->bankBalanceSum = total;
    return signedAmount;
}

void deleteBankRecord(User &user, const BankTransaction &record) {
    // The record of a book's transaction goes with that transaction, by the
    // transaction delete: the sums of its own book and party (whichever
    // book is current), its bank's balance and its record.
    if (const auto &linked = record.bookTransaction) {
        const auto book = findById(user.bookList, linked->book);
        const auto held = book ? book->bookTransactions.find(linked->id) : nullptr;
        if (held) {
            // A copy, because the delete takes the transaction out of the book and its bank is
            // still needed for the check afterwards.
            const BookTransaction copy = *held;
            deleteTransaction(user, *book, copy);
            // A transaction that named no bank left the balance alone.
            if (copy.bank && *copy.bank == record.bank)
                return;
        }
    }
    const auto bank = findById(user.bankList, record.bank);
    if (!bank)
        return;
    // Taking the record back: an income leaves the balance, an outcome
    // returns. The ledger's own record of that id, when it holds one.
    const auto heldRecord = findById(bank->bankTransactions, record.id);
    const BankTransaction &taken = heldRecord ? *heldRecord : record;
    const bool income = taken.ioType == BankTransactionType::income;
    // On a balance of 500, taking back an income of 200 leaves 300, and taking back an outcome of
    // 200 gives 700.
    const qint64 change = income ? negateMoney(taken.cost) : taken.cost;
    const qint64 balance = addMoney(bank->balance, change);
    // The total must move first: it needs the old balance, which the next line overwrites.
    user.bankBalanceSum = bankTotalAfter(user.bankBalanceSum, bank->balance, balance);
    bank->balance = balance;
    removeAllById(bank->bankTransactions, record.id);
}

void takeLoadedBankRecords(Bank &bank, const BankTransactionList &loaded) {
    BankTransactionList records = loaded;
    // The lookup reads the bank's current list, so that list may be replaced only after the held
    // objects have been carried over.
    keepObjects(records, [&bank](const QString &id) { return findById(bank.bankTransactions, id); });
    bank.bankTransactions = std::move(records);
}
