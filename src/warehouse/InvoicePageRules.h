#pragma once

#include "core/records/AccountParty.h"
#include "core/records/BookTransaction.h"
#include "core/records/Commodity.h"
#include "core/records/Enums.h"
#include "core/records/InvoiceItem.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <optional>

// The texts and rules the invoice pages and their sheets share.

// "فروش به  (name)" for a sale, "خرید از  (name)" for a purchase.
QString invoiceTitle(BookTransActionType direction, const QString &partyName);

// A whole number in Persian digits grouped by thousands, "-" in front of a
// negative one.
QString groupedPersianNumber(qint64 number);

// The balance line of an invoice page: "مانده حساب تا این مبلغ : ", the
// amount in the book's unit and the currency word, in the colour of the
// party's status (the same look as everywhere a party's balance shows).
struct InvoiceBalanceLine {
    QString text;
    QColor colour;
};

// The party's current balance (a new invoice is not in it yet).
InvoiceBalanceLine partyBalanceLine(const AccountParty &party, BookCurrency currency);

// The party's balance before `invoice`, whose effect the party's sums
// already hold: its debt sum less the claim sum (a sale adds to the debt, a
// purchase to the claim), with the invoice's own part taken back out.
qint64 signedBalanceBefore(const AccountParty &party, const BookTransaction &invoice);
InvoiceBalanceLine balanceLineBefore(const AccountParty &party, const BookTransaction &invoice, BookCurrency currency);

// The price the item sheet starts with: the buy price for a purchase, the
// sell price for a sale, in the book's currency, grouped, Persian digits.
QString itemPricePrefill(const Commodity &commodity, BookTransActionType direction, BookCurrency currency);

// The line of a saved invoice's stock movement. A commodity no longer in
// the warehouse is a stand-in named "کالا از انبار حذف شده" that keeps the
// movement's commodity id and unit (empty when the movement has none).
InvoiceItem invoiceLineFromMovement(const WarehouseIO &movement, const CommodityList &commodities);
QString deletedCommodityName();

// The commodities a picker offers: a commodity leaves when it becomes a line
// (every record with its id) and comes back at the top, once, when no line
// holds it any more.
void takeFromAvailable(CommodityList &available, const QString &commodityId);
// Puts the commodity back at the top unless a record with its id is there.
void returnToAvailable(CommodityList &available, const std::shared_ptr<const Commodity> &commodity);
// True when a line of `lines` holds the commodity with that id.
bool linesHold(const InvoiceItemList &lines, const QString &commodityId);
// "این کالا قبلا به فاکتور اضافه شده": an add of a commodity a line holds.
QString commodityOnInvoiceText();
// The records of `shown` (a search result) that are still available.
CommodityList stillAvailable(const CommodityList &shown, const CommodityList &available);

// "خرید کالا با موفقیت ثبت شد" or "فروش کالا با موفقیت ثبت شد".
QString invoiceSavedText(BookTransActionType direction);
// The footnote the share sheet starts with.
QString initialFootnote(bool editing, BookTransActionType direction);
