#include "core/records/User.h"

#include "core/records/FindById.h"
#include "core/records/JsonReader.h"
#include "core/records/MoneyUnits.h"

using namespace Qt::Literals::StringLiterals;

void User::selectActiveBook(const QString &savedBookId) {
    activeBook = findById(bookList, savedBookId);
    if (!activeBook && !bookList.empty())
        activeBook = bookList.front();
}

std::shared_ptr<User> User::fromJson(const QJsonObject &object) {
    auto user = std::make_shared<User>();
    user->bookList = json::decodeEach(json::listOrEmpty(object, "bookList"_L1), &Book::fromJson);
    user->bankList = json::decodeEach(json::listOrEmpty(object, "bankList"_L1), &Bank::fromJson);
    // Checked: a sum that does not fit fails the decode.
    for (const auto &bank : user->bankList) {
        const std::optional<qint64> sum = checkedSum(user->bankBalanceSum, bank->balance);
        if (!sum)
            throw json::DecodeError(QStringLiteral("the sum of the bank balances is out of range"));
        user->bankBalanceSum = *sum;
    }
    user->bankBalanceSumToman = tomanFromRial(user->bankBalanceSum);
    json::requireString(object, "id"_L1);
    user->name = json::requireString(object, "name"_L1);
    user->smsCredit = json::integerOr(object, "smsCredit"_L1, 0);
    user->phoneNumber = json::requireString(object, "phoneNumber"_L1);
    user->cardNumber = json::optionalString(object, "cardNumber"_L1);
    user->cardHolder = json::optionalString(object, "cardHolder"_L1);
    user->wareHouse = WareHouse::fromJson(json::requireObject(object, "wareHouse"_L1));
    return user;
}
