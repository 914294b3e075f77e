#pragma once

#include "core/records/Bank.h"
#include "core/records/Book.h"
#include "core/records/WareHouse.h"

#include <QJsonObject>
#include <QString>
#include <memory>
#include <optional>

// The bank total, Rial: the sum of the banks' balances. None when it does
// not fit in 64 bits.
std::optional<qint64> bankTotalOf(const BankList &banks);

// The same rule one bank at a time, for the ledger (constant time): the
// total after one bank's balance went from `before` to `after` (0 for a bank
// that enters or leaves the list). Throws MoneyOverflow when it does not fit.
qint64 bankTotalAfter(qint64 total, qint64 before, qint64 after);

// The signed-in user with everything the program holds of them: books,
// bank accounts and the warehouse. Pages and the ledger share this record and
// change it in place.
struct User {
    QString name;
    qint64 smsCredit = 0;
    QString phoneNumber;
    std::optional<QString> cardNumber;
    std::optional<QString> cardHolder;
    // The current book: one of the records of bookList itself, or null.
    std::shared_ptr<Book> activeBook;
    BookList bookList;
    BankList bankList;
    std::shared_ptr<WareHouse> wareHouse = std::make_shared<WareHouse>();
    qint64 bankBalanceSum = 0;  // Rial, bankTotalOf(bankList)

    // Makes the book with the saved id current, else the first book; none
    // when there is no book.
    void selectActiveBook(const QString &savedBookId);

    // Throws json::DecodeError when a required key is missing or mistyped.
    // The current book is left unset.
    static std::shared_ptr<User> fromJson(const QJsonObject &object);
};
