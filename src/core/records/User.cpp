/*
 * Picks the user's current book and keeps the bank total: one function adds up the balances anew,
 * the other moves a known total by one bank's change.
 */
#include "core/records/User.h"

#include "core/records/RecordDecoders.h"
#include "core/records/FindById.h"

void User::selectActiveBook(const QString &savedBookId) {
    activeBook = findById(bookList, savedBookId);
    if (!activeBook && !bookList.empty())
        activeBook = bookList.front();
}

std::shared_ptr<User> User::fromJson(const QJsonObject &object) {
    return records::decodeUser(object);
}

std::optional<qint64> bankTotalOf(const BankList &banks) {
    qint64 total = 0;
    for (const auto &bank : banks) {
        if (!bank)
            continue;
        const std::optional<qint64> sum = checkedSum(total, bank->balance);
        // One partial sum out of range ends the count with no total.
        if (!sum)
            return std::nullopt;
        total = *sum;
    }
    return total;
}

// With a total of 100, a balance going from 30 to 50 gives 100 + (50 - 30) = 120.
qint64 bankTotalAfter(qint64 total, qint64 before, qint64 after) {
    return addMoney(total, subtractMoney(after, before));
}
