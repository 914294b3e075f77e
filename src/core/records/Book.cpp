#include "core/records/Book.h"

#include "core/records/RecordDecoders.h"
#include "core/records/BalanceStatus.h"

void Book::updateStatus() {
    const auto balance = balanceStatusOf<BookStatus>(debtSum, claimSum);
    status = balance.status;
    netAmount = balance.netAmount;
}

std::shared_ptr<Book> Book::fromJson(const QJsonObject &object) {
    return records::decodeBook(object);
}
