#include "home/data/TransactionEffects.h"

#include "core/records/BankTransaction.h"
#include "core/records/MoneyUnits.h"
#include "core/records/StockArithmetic.h"
#include "core/records/FindById.h"
#include "core/records/RecordDateText.h"
#include "home/data/TransactionOrder.h"

#include <QDateTime>
#include <algorithm>

qint64 signedCost(const BookTransaction &transaction) {
    return isIn(transaction.ioType) ? transaction.cost : negateMoney(transaction.cost);
}

std::shared_ptr<BookTransaction> removeTransactionsById(TransactionList &transactions, const QString &id) {
    return transactions.removeAll(id);
}

void changeBookSums(Book &book, qint64 amount, BookTransActionType direction, bool revert) {
    addToBookSums(book, direction, revert ? negateMoney(amount) : amount);
}

Book &applyTransactionToBook(Book &book, qint64 amount, const std::shared_ptr<BookTransaction> &transaction,
                             bool revert) {
    if (!transaction)
        return book;
    if (revert)
        removeTransactionsById(book.bookTransactions, transaction->id);
    else
        book.bookTransactions.insert(book.bookTransactions.begin(), transaction);
    changeBookSums(book, amount, transaction->ioType, revert);
    return book;
}

AccountParty &applyTransactionToParty(AccountParty &party, const BookTransaction &transaction, bool revert) {
    addToPartySums(party, transaction.ioType, revert ? negateMoney(transaction.cost) : transaction.cost);
    party.updatedAt = QDateTime::currentDateTimeUtc();
    return party;
}

Bank &applyTransactionToBank(Bank &bank, const BookTransaction &transaction, bool revert) {
    // Worked out first: a balance that does not fit leaves the bank as it was.
    const qint64 balance =
        addMoney(bank.balance, revert ? negateMoney(signedCost(transaction)) : signedCost(transaction));
    // The bank's list holds the record of the bank transaction the server
    // made (when it named one: without that id there is nothing to show or
    // to delete later, so only the balance moves): an apply puts it at the
    // place of its date, as a load of the bank's list would; a revert takes
    // it out.
    if (transaction.bankTransaction) {
        const QString recordId = *transaction.bankTransaction;
        removeAllById(bank.bankTransactions, recordId);
        if (!revert) {
            auto record = std::make_shared<BankTransaction>();
            record->id = recordId;
            record->cost = transaction.cost;
            record->costToman = tomanFromRial(transaction.cost);
            record->ioType = isIn(transaction.ioType) ? BankTransactionType::income : BankTransactionType::outcome;
            record->bank = bank.id;
            record->accountPartyId = transaction.accountParty;
            record->description = transaction.description;
            if (transaction.date && transaction.date->isValid()) {
                record->date = transaction.date;
                setDateTexts(*record, *transaction.date);
            }
            bank.bankTransactions.insert(bank.bankTransactions.begin(), std::move(record));
            sortNewestFirst(bank.bankTransactions);
        }
    }
    bank.balance = balance;
    return bank;
}

Commodity &applyWarehouseIOToCommodity(Commodity &commodity, const std::shared_ptr<WarehouseIO> &line,
                                       bool revert) {
    if (!line)
        return commodity;
    const bool in = line->type == WarehouseIOType::income;
    const bool adds = in != revert;
    commodity.amount = roundStock(adds ? commodity.amount + line->amount : commodity.amount - line->amount);
    if (!revert) {
        // The Rial copies follow the Toman prices they are made from, so a
        // rial book offers the same price as a toman book.
        if (in) {
            commodity.buyPrice = line->price;
            commodity.buyPriceRial = rialFromToman(line->price);
        } else {
            commodity.sellPrice = line->price;
            commodity.sellPriceRial = rialFromToman(line->price);
        }
    }
    if (commodity.movements) {
        WarehouseIOList &movements = *commodity.movements;
        if (!revert)
            movements.insert(movements.begin(), line);
        else
            removeAllById(movements, line->id);
    }
    return commodity;
}

Book &removePartyFromBook(const QString &partyId, Book &book) {
    // The party's in and out totals leave the book's sums by their rule.
    qint64 inTotal = 0;
    qint64 outTotal = 0;
    for (const std::shared_ptr<BookTransaction> &transaction : book.bookTransactions) {
        if (!transaction || transaction->accountParty != partyId)
            continue;
        qint64 &total = isIn(transaction->ioType) ? inTotal : outTotal;
        total = addMoney(total, transaction->cost);
    }
    addToBookSums(book, BookTransActionType::income, negateMoney(inTotal));
    addToBookSums(book, BookTransActionType::outcome, negateMoney(outTotal));
    removeAllById(book.accountPartyList, partyId);
    return book;
}

void nameInvoiceLines(const BookTransaction &transaction, const AccountParty *party, const Book &book) {
    for (const std::shared_ptr<WarehouseIO> &line : transaction.commodities) {
        if (!line)
            continue;
        line->invoiceLine = true;
        if (party)
            line->accountPartyName = party->name;
        line->bookName = book.name;
    }
}

namespace {

// Each line of `transaction` that names a commodity of the warehouse goes on
// it (or back with `revert`); the stock value follows the commodity's term.
void moveInvoiceStock(WareHouse &warehouse, const BookTransaction &transaction, bool revert) {
    for (const std::shared_ptr<WarehouseIO> &line : transaction.commodities) {
        if (!line)
            continue;
        const auto commodity = findById(warehouse.commodities, line->commodity);
        if (!commodity)
            continue;
        const StockValue before = stockValueOf(*commodity);
        applyWarehouseIOToCommodity(*commodity, line, revert);
        warehouse.stockValue = warehouse.stockValue - before + stockValueOf(*commodity);
    }
}

}  // namespace

void applyInvoiceLines(WareHouse &warehouse, const BookTransaction &transaction) {
    moveInvoiceStock(warehouse, transaction, false);
}

void revertInvoiceLines(WareHouse &warehouse, const BookTransaction &transaction) {
    moveInvoiceStock(warehouse, transaction, true);
}

void applyEditedInvoiceLines(WareHouse &warehouse, const BookTransaction &edited, BookTransActionType) {
    moveInvoiceStock(warehouse, edited, false);
}
