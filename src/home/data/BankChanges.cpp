#include "home/data/BankChanges.h"

#include "core/records/FindById.h"
#include "core/records/MoneyUnits.h"
#include "home/data/TransactionEffects.h"
#include "home/data/TransactionOrder.h"

std::shared_ptr<Bank> bankOf(const User &user, const BookTransaction &transaction) {
    return transaction.bank ? findById(user.bankList, *transaction.bank) : nullptr;
}

void applyBankEffect(User &user, const BookTransaction &transaction) {
    if (const auto bank = bankOf(user, transaction)) {
        applyTransactionToBank(*bank, transaction);
        user.bankBalanceSum = addMoney(user.bankBalanceSum, signedCost(transaction));
    }
}

void revertBankEffect(User &user, const BookTransaction &transaction) {
    if (const auto bank = bankOf(user, transaction)) {
        applyTransactionToBank(*bank, transaction, true);
        user.bankBalanceSum = subtractMoney(user.bankBalanceSum, signedCost(transaction));
    }
}

void editBankEffect(User &user, const BookTransaction &stored, const BookTransaction &edited) {
    const auto signedBy = [in = isIn(stored.ioType)](qint64 amount) { return in ? amount : negateMoney(amount); };
    if (stored.bank && edited.bank && *stored.bank == *edited.bank) {
        if (const auto bank = findById(user.bankList, *stored.bank)) {
            applyTransactionToBank(*bank, stored, true);
            applyTransactionToBank(*bank, edited);
            user.bankBalanceSum = addMoney(user.bankBalanceSum, signedBy(subtractMoney(edited.cost, stored.cost)));
        }
        return;
    }
    if (stored.bank) {
        if (const auto bank = findById(user.bankList, *stored.bank)) {
            applyTransactionToBank(*bank, stored, true);
            user.bankBalanceSum = subtractMoney(user.bankBalanceSum, signedBy(stored.cost));
        }
    }
    if (edited.bank) {
        if (const auto bank = findById(user.bankList, *edited.bank)) {
            applyTransactionToBank(*bank, edited);
            user.bankBalanceSum = addMoney(user.bankBalanceSum, signedBy(edited.cost));
        }
    }
}

bool addBank(User &user, std::shared_ptr<Bank> bank) {
    if (!bank || findById(user.bankList, bank->id))
        return false;
    const qint64 sum = addMoney(user.bankBalanceSum, bank->balance);
    const qint64 sumToman = addMoney(user.bankBalanceSumToman, bank->balanceToman);
    user.bankList.insert(user.bankList.begin(), std::move(bank));
    user.bankBalanceSum = sum;
    user.bankBalanceSumToman = sumToman;
    return true;
}

void editBank(User &user, const std::shared_ptr<Bank> &bank) {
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
        removeAllById(user.bankList, bank->id);
        user.bankBalanceSum = subtractMoney(user.bankBalanceSum, bank->balance);
        user.bankBalanceSumToman = subtractMoney(user.bankBalanceSumToman, bank->balanceToman);
    }
}

std::optional<qint64> addBankRecord(User *user, Bank &bank, std::shared_ptr<BankTransaction> record) {
    if (findById(bank.bankTransactions, record->id))
        return std::nullopt;
    const qint64 signedAmount =
        record->ioType == BankTransactionType::income ? record->cost : negateMoney(record->cost);
    const qint64 balance = addMoney(bank.balance, signedAmount);
    const qint64 total = user ? addMoney(user->bankBalanceSum, signedAmount) : 0;
    bank.bankTransactions.insert(bank.bankTransactions.begin(), std::move(record));
    sortNewestFirst(bank.bankTransactions);
    bank.balance = balance;
    bank.balanceToman = tomanFromRial(bank.balance);
    if (user) {
        user->bankBalanceSum = total;
        user->bankBalanceSumToman = tomanFromRial(total);
    }
    return signedAmount;
}

void deleteBankRecord(User &user, const BankTransaction &record) {
    const auto bank = findById(user.bankList, record.bank);
    if (bank) {
        // Taking the record back: an income leaves the balance, an outcome returns.
        const bool income = record.ioType == BankTransactionType::income;
        const qint64 change = income ? negateMoney(record.cost) : record.cost;
        const qint64 changeToman = income ? negateMoney(record.costToman) : record.costToman;
        user.bankBalanceSum = addMoney(user.bankBalanceSum, change);
        bank->balance = addMoney(bank->balance, change);
        user.bankBalanceSumToman = addMoney(user.bankBalanceSumToman, changeToman);
        bank->balanceToman = tomanFromRial(bank->balance);
    }

    if (const auto &linked = record.bookTransaction) {
        if (const auto book = findById(user.bookList, linked->book)) {
            if (user.activeBook && user.activeBook->id == book->id) {
                Book &current = *user.activeBook;
                applyTransactionToBook(current, linked->cost, linked, true);
                if (record.accountPartyId) {
                    if (const auto party = findById(current.accountPartyList, *record.accountPartyId))
                        applyTransactionToParty(*party, *linked, true);
                }
            } else {
                book->bookTransactions.removeAll(linked->id);
            }
        }
    }

    if (bank)
        removeAllById(bank->bankTransactions, record.id);
}
