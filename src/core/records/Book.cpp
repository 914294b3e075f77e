/*
 * Derives a book's status and net amount from its two sums and applies a transaction's change to
 * them.
 */
#include "core/records/Book.h"

#include "core/records/RecordDecoders.h"
#include "core/records/BalanceStatus.h"

void Book::updateStatus() {
    const auto balance = balanceStatusOf<BookStatus>(debtSum, claimSum);
    status = balance.status;
    netAmount = balance.netAmount;
}

void addToBookSums(Book &book, BookTransActionType direction, qint64 change) {
    const bool in = direction == BookTransActionType::income;
    // The sides are the reverse of a party's: with debt 300 and claim 500, an income of 100 makes
    // the debt 400, so creditor with net 100.
    const qint64 debtSum = in ? addMoney(book.debtSum, change) : book.debtSum;
    const qint64 claimSum = in ? book.claimSum : addMoney(book.claimSum, change);
    balanceStatusOf<BookStatus>(debtSum, claimSum);  // throws before anything changed
    book.debtSum = debtSum;
    book.claimSum = claimSum;
    book.updateStatus();
}

std::shared_ptr<Book> Book::fromJson(const QJsonObject &object) {
    return records::decodeBook(object);
}
