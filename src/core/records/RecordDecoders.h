/*
 * Builds the program's records from parsed JSON objects, as templates that work on whichever
 * reader's object type they are given. Decoding runs from the top down: a user decodes its books,
 * banks and warehouse, a book its parties and transactions, a transaction its commodity lines,
 * with decodeList turning each array into shared records. Nothing here catches an exception, so
 * one bad nested record ends the whole decode and the caller gets no half-filled result. Derived
 * fields (totals, Toman and Rial copies, date texts) are computed from fields set just before
 * them, so the order of the statements matters.
 */
#pragma once
// The decoders of the server's records, written once for both readers: Qt's
// (QJsonObject, JsonReader.h) and the fast one (json::FastObject,
// FastJson.h). Each reads its keys in the same order with the same checks,
// so both give the same record, or throw the same error. Only the records'
// own .cpp files and FastJson.cpp include this header.

#include "core/records/AccountParty.h"
#include "core/records/Bank.h"
#include "core/records/BalanceStatus.h"
#include "core/records/Book.h"
#include "core/records/BookTransaction.h"
#include "core/records/Commodity.h"
#include "core/records/FastJson.h"
#include "core/records/JsonReader.h"
#include "core/records/MoneyUnits.h"
#include "core/records/StockArithmetic.h"
#include "core/records/User.h"
#include "core/records/WareHouse.h"
#include "core/records/WarehouseIO.h"
#include "core/storage/Preferences.h"

#include <QJsonArray>
#include <QJsonObject>

namespace json {

// Qt's reader keeps no shared texts.
inline QString requireSharedString(const QJsonObject &object, QLatin1String key) {
    return requireString(object, key);
}
inline std::optional<QString> optionalSharedString(const QJsonObject &object, QLatin1String key) {
    return optionalString(object, key);
}
// The decoders call these helpers by qualified name, which a template looks up where it is
// defined. An overload for a reader's object type must therefore be declared above the decoders,
// or they will not find it.
inline QString requirePartyId(const QJsonObject &object, QLatin1String key) {
    return requireString(object, key);
}

template <typename Item, typename Decode>
std::vector<Item> decodeObjects(const QJsonArray &array, Decode decode) {
    return decodeEach(array, decode);
}

}  // namespace json

namespace records {

using namespace Qt::Literals::StringLiterals;

// Record has to be named by the caller, since it cannot be deduced from the array:
// decodeList<Book> gives a vector of shared pointers to Book. The decoder gets the reader's own
// element type, which is why the callers pass generic lambdas.
template <typename Record, typename Array, typename Decode>
std::vector<std::shared_ptr<Record>> decodeList(const Array &array, Decode decode) {
    return json::decodeObjects<std::shared_ptr<Record>>(array, decode);
}

// Decodes one stock movement, or one line of a transaction. The amount keeps its decimals as sent;
// only the total is cut to whole Toman, so 2.5 at a price of 1001 is computed as 25 x 1001 / 10
// and gives 2502.
template <typename Object>
std::shared_ptr<WarehouseIO> decodeWarehouseIO(const Object &object) {
    auto io = std::make_shared<WarehouseIO>();
    io->id = json::requireString(object, "id"_L1);
    io->commodity = json::requireSharedString(object, "commodity"_L1);
    io->amount = json::requireQuantity(object, "amount"_L1);
    io->price = json::requireAmount(object, "price"_L1, largestAmountToman);
    // The line's total is an amount too: one beyond the bound is refused.
    const std::optional<qint64> lineTotal = exactLineTotal(io->amount, io->price);
    // The empty case is tested first because exactLineTotal() gives no value for a total beyond 64
    // bits, and the comparisons after it dereference the result.
    if (!lineTotal || *lineTotal > largestAmountToman || *lineTotal < -largestAmountToman)
        throw json::DecodeError(QStringLiteral("the line's total is out of range"));
    io->lineTotal = *lineTotal;
    io->priceRial = rialFromToman(io->price);
    // A date the server wrote in a form we cannot read shows as now.
    const auto parsed = json::requireDateTime(object, "date"_L1);
    io->date = parsed ? *parsed : QDateTime::currentDateTimeUtc();
    // Uses io->date, not parsed, so the fallback to now gets its texts too. A date before the
    // Jalali year 0 throws std::domain_error here, not json::DecodeError.
    setDateTexts(*io, io->date);
    io->accountPartyName = json::optionalSharedString(object, "accountPartyName"_L1);
    io->bookName = json::optionalSharedString(object, "bookName"_L1);
    io->unit = json::optionalSharedString(object, "unit"_L1);
    io->imageId = json::optionalString(object, "imageId"_L1);
    io->imageType = json::optionalSharedString(object, "imageType"_L1);
    io->description = json::optionalString(object, "description"_L1);
    // A line read on its own counts as an invoice line when either name is present.
    // decodeBookTransaction() sets the flag again for the lines it holds.
    io->invoiceLine = io->accountPartyName.has_value() || io->bookName.has_value();
    // Anything the test does not accept as "in" becomes outcome, with no error for an unknown
    // word.
    io->type = json::holdsText(object, "type"_L1, "in"_L1) ? WarehouseIOType::income : WarehouseIOType::outcome;
    return io;
}

template <typename Object>
std::shared_ptr<BookTransaction> decodeBookTransaction(const Object &object) {
    auto transaction = std::make_shared<BookTransaction>();
    transaction->id = json::requireString(object, "id"_L1);
    transaction->cost = json::requireAmount(object, "cost"_L1, largestAmountRial);
    transaction->costToman = tomanFromRial(transaction->cost);
    transaction->accountParty = json::requirePartyId(object, "accountParty"_L1);
    transaction->book = json::requireSharedString(object, "book"_L1);
    transaction->commodities =
        decodeList<WarehouseIO>(json::listOrEmpty(object, "commodities"_L1), [](const auto &line) {
            return decodeWarehouseIO(line);
        });
    // Taken from the lines really decoded, not from the haveCommodity key, which is stored as sent
    // and may disagree.
    transaction->isInvoice = !transaction->commodities.empty();
    // Lines inside a transaction belong to an invoice even when they carry neither name, which
    // decodeWarehouseIO() cannot know.
    for (const auto &line : transaction->commodities)
        line->invoiceLine = true;
    transaction->haveCommodity = json::flagOr(object, "haveCommodity"_L1, false);
    transaction->bank = json::optionalSharedString(object, "bank"_L1);
    transaction->bankTransaction = json::optionalString(object, "bankTransaction"_L1);
    transaction->description = json::optionalString(object, "description"_L1);
    transaction->date = json::requireDateTime(object, "date"_L1);
    // Unlike a stock movement, a transaction with an unreadable date keeps none: there is no
    // fallback to now, and both texts stay empty.
    if (transaction->date)
        setDateTexts(*transaction, *transaction->date);
    transaction->imageId = json::optionalString(object, "imageId"_L1);
    transaction->imageType = json::optionalSharedString(object, "imageType"_L1);
    transaction->type = json::optionalSharedString(object, "type"_L1);
    transaction->ioType = json::holdsText(object, "ioType"_L1, "in"_L1) ? BookTransActionType::income
                                                                        : BookTransActionType::outcome;
    return transaction;
}

template <typename Object>
std::shared_ptr<AccountParty> decodeAccountParty(const Object &object) {
    auto party = std::make_shared<AccountParty>();
    party->name = json::requireString(object, "name"_L1);
    party->id = json::requireString(object, "id"_L1);
    // Read for its check alone; the party keeps no copy. Its place among the keys decides which
    // error is reported when several are bad.
    json::requireString(object, "book"_L1);
    party->phoneNumber = json::stringOr(object, "phoneNumber"_L1, QString());
    party->debtSum = json::amountOr(object, "debtSum"_L1, 0, largestAmountRial);
    party->claimSum = json::amountOr(object, "claimSum"_L1, 0, largestAmountRial);
    // A date the server wrote in a form we cannot read counts as now.
    const auto parsed = json::requireDateTime(object, "updatedAt"_L1);
    party->updatedAt = parsed ? *parsed : QDateTime::currentDateTimeUtc();
    party->updateStatus();
    return party;
}

template <typename Object>
std::shared_ptr<Book> decodeBook(const Object &object) {
    auto book = std::make_shared<Book>();
    book->name = json::textForm(object, "name"_L1);
    book->id = json::requireString(object, "id"_L1);
    book->currency = json::requireString(object, "currency"_L1);
    book->bookCurrency = currencyFromWord(book->currency);
    book->description = json::stringOr(object, "description"_L1, QString());
    book->debtSum = json::amountOr(object, "debtSum"_L1, 0, largestAmountRial);
    book->claimSum = json::amountOr(object, "claimSum"_L1, 0, largestAmountRial);
    // Runs once both sums are set but before the two lists are filled, so it cannot draw on them.
    book->updateStatus();
    book->accountPartyList = decodeList<AccountParty>(json::listOrEmpty(object, "accountPartyList"_L1),
                                                      [](const auto &party) { return decodeAccountParty(party); });
    book->bookTransactions = decodeList<BookTransaction>(
        json::listOrEmpty(object, "bookTransactions"_L1),
        [](const auto &transaction) { return decodeBookTransaction(transaction); });
    // The id index is built here, with the decode (on the decoding thread),
    // so that the first change after a load does not wait for it.
    book->bookTransactions.buildIndex();
    return book;
}

template <typename Object>
std::shared_ptr<Bank> decodeBank(const Object &object) {
    auto bank = std::make_shared<Bank>();
    bank->id = json::requireString(object, "id"_L1);
    bank->name = json::requireString(object, "name"_L1);
    bank->description = json::stringOr(object, "description"_L1, QString());
    bank->balance = json::requireAmount(object, "balance"_L1, largestAmountRial);
    return bank;
}

template <typename Object>
std::shared_ptr<Commodity> decodeCommodity(const Object &object) {
    auto commodity = std::make_shared<Commodity>();
    commodity->id = json::requireString(object, "id"_L1);
    commodity->name = json::requireString(object, "name"_L1);
    commodity->unit = json::requireSharedString(object, "unit"_L1);
    commodity->description = json::stringOr(object, "description"_L1, QString());
    // Rounded to two decimals on the exact binary value: 2.675 is stored slightly below that half,
    // so it becomes 2.67. A line's amount in decodeWarehouseIO() is not rounded.
    commodity->amount = roundStock(json::requireQuantity(object, "amount"_L1));
    commodity->buyPrice = json::optionalAmount(object, "buyPrice"_L1, largestAmountToman);
    commodity->sellPrice = json::amountOr(object, "sellPrice"_L1, 0, largestAmountToman);
    // A missing buy price gives a Rial copy of 0 while buyPrice itself stays empty, so only
    // buyPrice tells a missing price from a price of zero.
    commodity->buyPriceRial = rialFromToman(commodity->buyPrice.value_or(0));
    commodity->sellPriceRial = rialFromToman(commodity->sellPrice);
    commodity->imageId = json::optionalString(object, "imageId"_L1);
    commodity->imageType = json::optionalSharedString(object, "imageType"_L1);
    return commodity;
}

template <typename Object>
std::shared_ptr<WareHouse> decodeWareHouse(const Object &object) {
    auto wareHouse = std::make_shared<WareHouse>();
    json::requireString(object, "id"_L1);
    // The array is required here, while the other lists are read with listOrEmpty. The stock value
    // below is taken from the decoded commodities, so it must come after them.
    wareHouse->commodities = decodeList<Commodity>(json::requireArray(object, "commodities"_L1),
                                                   [](const auto &commodity) { return decodeCommodity(commodity); });
    wareHouse->stockValue = stockValueOf(wareHouse->commodities);
    return wareHouse;
}

template <typename Object>
std::shared_ptr<User> decodeUser(const Object &object) {
    auto user = std::make_shared<User>();
    // The lists are decoded before the user's own keys, so an error inside a book or bank is
    // thrown ahead of one in the user's id or name.
    user->bookList = decodeList<Book>(json::listOrEmpty(object, "bookList"_L1),
                                      [](const auto &book) { return decodeBook(book); });
    user->bankList = decodeList<Bank>(json::listOrEmpty(object, "bankList"_L1),
                                      [](const auto &bank) { return decodeBank(bank); });
    // Checked: a sum that does not fit fails the decode.
    const std::optional<qint64> bankTotal = bankTotalOf(user->bankList);
    // Each balance was bounded when its bank was decoded, but many of them together can still
    // exceed what the sum allows.
    if (!bankTotal)
        throw json::DecodeError(QStringLiteral("the sum of the bank balances is out of range"));
    user->bankBalanceSum = *bankTotal;
    json::requireString(object, "id"_L1);
    user->name = json::requireString(object, "name"_L1);
    user->smsCredit = json::integerOr(object, "smsCredit"_L1, 0);
    user->phoneNumber = json::requireString(object, "phoneNumber"_L1);
    user->cardNumber = json::optionalString(object, "cardNumber"_L1);
    user->cardHolder = json::optionalString(object, "cardHolder"_L1);
    user->wareHouse = decodeWareHouse(json::requireObject(object, "wareHouse"_L1));
    return user;
}

}  // namespace records
