/*
 * Stateless helpers that turn records into the texts, balance lines and invoice lines of the
 * invoice pages, and keep the picker's list in step with the lines. Account amounts come in as
 * Rial and are converted to the book's unit just before display, while prices of a warehouse
 * movement come in as Toman and gain their Rial values here. takeFromAvailable() and
 * returnToAvailable() change the caller's list in place; linesHold() tells the caller when each is
 * due.
 */
#include "warehouse/InvoicePageRules.h"

#include "core/format/NumberFormat.h"
#include "core/format/PersianDigits.h"
#include "core/records/FindById.h"
#include "core/records/MoneyUnits.h"
#include "core/storage/Preferences.h"
#include "ui/PartyStatusLook.h"

#include <QLocale>
#include <algorithm>

QString invoiceTitle(BookTransActionType direction, const QString &partyName) {
    const QString lead = direction == BookTransActionType::outcome ? QStringLiteral("فروش به  (")
                                                                   : QStringLiteral("خرید از  (");
    return lead + partyName + QLatin1Char(')');
}

// The sign is taken off the text so that only digits are grouped: -1234567 becomes "1234567", is
// grouped, and gets its "-" back in front. Negating the number instead would overflow for the
// lowest qint64.
QString groupedPersianNumber(qint64 number) {
    QString digits = QString::number(number);
    QString sign;
    if (digits.startsWith(QLatin1Char('-'))) {
        sign = QStringLiteral("-");
        digits.remove(0, 1);
    }
    return sign + toPersianDigits(groupThousands(digits));
}

namespace {

qint64 inBookUnit(qint64 rial, BookCurrency currency) {
    return currency == BookCurrency::toman ? tomanFromRial(rial) : rial;
}

// The colour, taken from the status, tells who owes whom; the text shows a minus only if netRial
// itself is negative.
InvoiceBalanceLine balanceLine(qint64 netRial, AccountPartyStatus status, BookCurrency currency) {
    return {QStringLiteral("مانده حساب تا این مبلغ : ") + groupedPersianNumber(inBookUnit(netRial, currency)) +
                QLatin1Char(' ') + currencyWord(currency),
            partyStatusLook(status).colour};
}

}  // namespace

InvoiceBalanceLine partyBalanceLine(const AccountParty &party, BookCurrency currency) {
    return balanceLine(party.netAmount, party.status, currency);
}

// Positive means the party owes. The party's sums must already include the invoice, whose effect
// is taken out again: with debt 500 and claim 200 the balance is 300, so before a sale of 120 it
// was 180, and before a purchase of 120 it was 420.
qint64 signedBalanceBefore(const AccountParty &party, const BookTransaction &invoice) {
    const qint64 now = party.debtSum - party.claimSum;
    const qint64 effect = invoice.ioType == BookTransActionType::outcome ? invoice.cost : -invoice.cost;
    return now - effect;
}

// The status is worked out anew because the invoice may have turned the balance around: a party
// owing 100 after a sale of 150 stood at -50 before it, so the line shows 50 in the creditor's
// colour.
InvoiceBalanceLine balanceLineBefore(const AccountParty &party, const BookTransaction &invoice, BookCurrency currency) {
    const qint64 before = signedBalanceBefore(party, invoice);
    const AccountPartyStatus status = before > 0   ? AccountPartyStatus::debtor
                                      : before < 0 ? AccountPartyStatus::creditor
                                                   : AccountPartyStatus::clear;
    return balanceLine(before < 0 ? -before : before, status, currency);
}

// A purchase starts from the buy price, anything else from the sell price. A missing Toman buy
// price gives a zero, which makeInvoiceLine() refuses until the user types a price.
QString itemPricePrefill(const Commodity &commodity, BookTransActionType direction, BookCurrency currency) {
    qint64 price = 0;
    if (direction == BookTransActionType::income)
        price = currency == BookCurrency::toman ? commodity.buyPrice.value_or(0) : commodity.buyPriceRial;
    else
        price = currency == BookCurrency::toman ? commodity.sellPrice : commodity.sellPriceRial;
    return toPersianDigits(groupThousands(QString::number(price)));
}

QString deletedCommodityName() {
    return QStringLiteral("کالا از انبار حذف شده");
}

InvoiceItem invoiceLineFromMovement(const WarehouseIO &movement, const CommodityList &commodities) {
    InvoiceItem item;
    // A commodity still in stock is shared with the list, not copied, so pointer comparisons
    // between lines and list keep working.
    if (auto found = findById(commodities, movement.commodity)) {
        item.commodity = found;
    } else {
        auto placeholder = std::make_shared<Commodity>();
        placeholder->id = movement.commodity;
        placeholder->name = deletedCommodityName();
        placeholder->unit = movement.unit.value_or(QString());
        placeholder->amount = movement.amount;
        item.commodity = placeholder;
    }
    item.quantity = movement.amount;
    item.unitPrice = movement.price;
    item.unitPriceRial = rialFromToman(movement.price);
    // The recorded total is carried over, not recomputed from quantity and price, so opening a
    // saved invoice does not alter its sum.
    item.lineTotal = movement.lineTotal;
    item.lineTotalRial = rialFromToman(movement.lineTotal);
    return item;
}

// Removes every entry with this id; null entries stay, and an unknown id changes nothing.
void takeFromAvailable(CommodityList &available, const QString &commodityId) {
    std::erase_if(available, [&](const auto &commodity) { return commodity && commodity->id == commodityId; });
}

// The id check keeps the list free of duplicates when the same commodity is returned twice.
void returnToAvailable(CommodityList &available, const std::shared_ptr<const Commodity> &commodity) {
    if (!commodity || findById(available, commodity->id))
        return;
    // The lines hold their commodity as read-only; the picker's list holds the
    // same record.
    available.insert(available.begin(), std::const_pointer_cast<Commodity>(commodity));
}

bool linesHold(const InvoiceItemList &lines, const QString &commodityId) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const InvoiceItem &line) { return line.commodity && line.commodity->id == commodityId; });
}

QString commodityOnInvoiceText() {
    return QStringLiteral("این کالا قبلا به فاکتور اضافه شده");
}

// Keeps the order of `shown` and compares objects, not ids: shown A, B, C with available C, A
// gives A, C. A reloaded object with an old id is dropped.
CommodityList stillAvailable(const CommodityList &shown, const CommodityList &available) {
    CommodityList kept;
    for (const auto &commodity : shown)
        if (std::find(available.begin(), available.end(), commodity) != available.end())
            kept.push_back(commodity);
    return kept;
}

QString invoiceSavedText(BookTransActionType direction) {
    return (direction == BookTransActionType::income ? QStringLiteral("خرید کالا") : QStringLiteral("فروش کالا")) +
           QStringLiteral(" با موفقیت ثبت شد");
}

// The text thanks the customer for buying, so only a new sale starts with it.
QString initialFootnote(bool editing, BookTransActionType direction) {
    if (editing || direction == BookTransActionType::income)
        return QString();
    return QStringLiteral("از خرید شما سپاسگزاریم");
}
