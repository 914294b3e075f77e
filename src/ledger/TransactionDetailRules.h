#pragma once

#include "core/records/AccountParty.h"
#include "core/records/Bank.h"
#include "core/records/BookTransaction.h"
#include "core/records/Commodity.h"
#include "core/records/Enums.h"
#include "core/records/WarehouseIO.h"

#include <QDateTime>
#include <QString>
#include <utility>

// The texts of a transaction's detail sheet, its edit page and the party
// page's small sheets, as pure functions.

// "پرداخت", "دریافت", "فاکتور فروش" or "فاکتور خرید": the kind in the title.
QString transactionKindWord(const BookTransaction &transaction);
// "جزئیات  " and the kind word.
QString transactionDetailTitle(const BookTransaction &transaction);
// "پرداخت به name", "فروش کالا به name", "دریافت از name", "خرید کالا از name".
QString transactionPartyLine(const BookTransaction &transaction, const QString &partyName);
// The question asked before a delete: names an invoice or an amount.
QString transactionDeleteQuestion(const BookTransaction &transaction);
// The bank row: the account by name ("بانک حذف شده" when it is gone) and the
// payment kind ("سایر" when there is none). Only for a transaction with a bank.
QString transactionBankLine(const BookTransaction &transaction, const BankList &banks);
// "dateText - ساعت timeText".
QString transactionDateLine(const BookTransaction &transaction);

// One invoice line of the detail sheet.
struct InvoiceLineTexts {
    QString name;    // the commodity's name or "کالا حذف شده"
    QString amount;  // the quantity and the unit
    QString total;   // price x quantity in the book's currency, and its word
};
InvoiceLineTexts invoiceLineTexts(const WarehouseIO &line, const CommodityList &commodities, BookCurrency currency);
// A quantity or a decimal product as plain decimal text: no exponent, no
// trailing zeros, no binary-fraction noise.
QString plainDecimalText(double value);

// The party's balance before the transaction (Rial, signed: positive when the
// party owes the user), the figure the edit page shows. The party's balance
// already holds the transaction, so its effect is taken away once.
qint64 balanceBeforeTransaction(const AccountParty &party, const BookTransaction &transaction);
// The edit page's balance line for that figure in the book's currency.
QString balanceBeforeText(qint64 signedRial, BookCurrency currency);
// The edit page's amount field as it opens: the stored Rial amount in the
// book's unit, grouped, Persian digits. A Toman figure keeps its Rial
// remainder as a tenth after "." (12,345 Rial shows "۱,۲۳۴.۵"), so the field
// never shows less than is stored.
QString editAmountText(qint64 rial, BookCurrency currency);

// The report range presets: 0 all, 1 the past week, 2 the past month, 3 a
// chosen range. Gives the range for a preset; `current` is kept for 3.
std::pair<QDateTime, QDateTime> reportPresetRange(int preset, const QDateTime &now,
                                                  std::pair<QDateTime, QDateTime> defaults,
                                                  std::pair<QDateTime, QDateTime> current);
// "۱۴۰۲/۰۱/۰۵": the Jalali calendar day of the local date-time.
QString reportRangeDateText(const QDateTime &dateTime);
// True when the range starts on a later calendar day (local clock) than it
// ends: the report range sheet refuses such a pick.
bool reportRangeIsReversed(const QDateTime &start, const QDateTime &end);
// "در بازه انتخابی تراکنش یا فاکتوری وجود ندارد".
QString emptyReportRangeText();

// The opening-balance field: the typed digits grouped by thousands in Persian
// digits, with every "." removed.
QString openingBalanceFieldText(const QString &typed);
// True when the field holds exactly zero (the sheet then closes and posts
// nothing).
bool openingBalanceIsZero(const QString &fieldText);
