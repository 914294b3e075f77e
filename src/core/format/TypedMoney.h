#pragma once

#include "core/records/Enums.h"

#include <QString>
#include <QtGlobal>

// An amount of money typed into a money field, in the field's unit (Rial,
// or Toman for a toman book and for prices).
//
// What is read: white space around the text, then digits only - Latin,
// Persian or Arabic-Indic, mixed as typed - with the group separators ","
// and "٬" allowed between two digits. A sign, a "." or "٫" (a fraction), inner
// spaces and letters are refused, never dropped: "3000000.5" is not
// 30,000,005. The amount must not be above the largest amount of the unit
// (largestAmountRial, largestAmountToman); a Toman amount is also given in
// Rial (x 10, checked).

enum class TypedMoneyStatus {
    amount,   // a readable amount: see TypedMoney::typed / rial
    empty,    // nothing but white space
    invalid,  // anything else, and 0 when zero is refused
};

// Whether 0 is an amount (an opening balance, a commodity price) or refused
// as invalid (a money transaction, a stock movement's price).
enum class ZeroAmount { allowed, refused };

struct TypedMoney {
    TypedMoneyStatus status = TypedMoneyStatus::empty;
    qint64 typed = 0;  // the amount in the field's unit
    qint64 rial = 0;   // the same amount in Rial

    bool isAmount() const { return status == TypedMoneyStatus::amount; }
};

TypedMoney readTypedMoney(const QString &text, BookCurrency unit, ZeroAmount zero = ZeroAmount::refused);

// The message of a refused reading, the texts the money forms show:
// "مبلغ را وارد کنید" (empty) and "مبلغ معتبر نیست" (invalid); empty for
// an amount. A form with its own text for an empty field (a price: "قیمت
// را وارد کنید") or none (an opening balance) checks the status instead.
QString typedMoneyMessage(TypedMoneyStatus status);

// The most digits a money field of the unit takes: the digit count of its
// largest amount (16 for Rial, 15 for Toman).
int moneyDigitCap(BookCurrency unit);

// What a money field shows after a change: the separators dropped, the
// leading run of digits grouped by thousands with ",", every digit Persian.
// Everything else stays where it was typed ("۳,۰۰۰,۰۰۰.۵", "-۵۰۰"), so
// readTypedMoney sees and refuses it.
QString formatTypedMoney(const QString &typed);
