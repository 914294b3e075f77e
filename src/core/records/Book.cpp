#include "core/records/Book.h"

#include "core/records/BalanceStatus.h"
#include "core/records/JsonReader.h"
#include "core/storage/Preferences.h"

using namespace Qt::Literals::StringLiterals;

void Book::updateStatus() {
    const auto balance = balanceStatusOf<BookStatus>(debtSum, claimSum);
    status = balance.status;
    netAmount = balance.netAmount;
}

std::shared_ptr<Book> Book::fromJson(const QJsonObject &object) {
    auto book = std::make_shared<Book>();
    book->name = json::textForm(object, "name"_L1);
    book->id = json::requireString(object, "id"_L1);
    book->currency = json::requireString(object, "currency"_L1);
    book->bookCurrency = currencyFromWord(book->currency);
    book->description = json::stringOr(object, "description"_L1, QString());
    book->debtSum = json::amountOr(object, "debtSum"_L1, 0);
    book->claimSum = json::amountOr(object, "claimSum"_L1, 0);
    book->updateStatus();
    book->accountPartyList =
        json::decodeEach(json::listOrEmpty(object, "accountPartyList"_L1), &AccountParty::fromJson);
    book->bookTransactions =
        json::decodeEach(json::listOrEmpty(object, "bookTransactions"_L1), &BookTransaction::fromJson);
    return book;
}
