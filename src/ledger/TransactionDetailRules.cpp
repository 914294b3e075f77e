/*
 * Turns stored records into the Persian texts and figures of the detail, edit and report views.
 * The direction in ioType chooses between the words for paying and receiving, and haveCommodity
 * between goods and plain money. Balances and stored amounts come in as Rial and are converted
 * last for a Toman book, while invoice line totals start in Toman and go the other way. Nothing
 * here keeps state, so the functions can be called in any order.
 */
#include "ledger/TransactionDetailRules.h"

#include "core/format/JalaliDate.h"
#include "core/format/LocalClock.h"
#include "core/format/NumberFormat.h"
#include "core/format/PersianDigits.h"
#include "core/records/FindById.h"
#include "core/records/MoneyUnits.h"
#include "core/records/StockArithmetic.h"
#include "core/storage/Preferences.h"
#include "home/data/TransactionRules.h"

#include <QChar>
#include <cmath>

namespace {

// Every direction other than outcome is worded and calculated as a receipt.
bool isOutcome(const BookTransaction &transaction) {
    return transaction.ioType == BookTransActionType::outcome;
}

// The zero width non-joiner: it takes no space and keeps neighbouring letters from joining.
const QChar zwnj(0x200C);

}  // namespace

QString transactionKindWord(const BookTransaction &transaction) {
    if (isOutcome(transaction))
        return transaction.haveCommodity ? QStringLiteral("فاکتور فروش") : QStringLiteral("پرداخت");
    return transaction.haveCommodity ? QStringLiteral("فاکتور خرید") : QStringLiteral("دریافت");
}

QString transactionDetailTitle(const BookTransaction &transaction) {
    return QStringLiteral("جزئیات  ") + transactionKindWord(transaction);
}

QString transactionPartyLine(const BookTransaction &transaction, const QString &partyName) {
    QString word;
    if (isOutcome(transaction))
        word = transaction.haveCommodity ? QStringLiteral("فروش کالا") : QStringLiteral("پرداخت");
    else
        word = transaction.haveCommodity ? QStringLiteral("خرید کالا") : QStringLiteral("دریافت");
    return word + QLatin1Char(' ') + (isOutcome(transaction) ? QStringLiteral("به") : QStringLiteral("از")) +
           QLatin1Char(' ') + partyName;
}

// Goes by isInvoice, not by haveCommodity as the titles above do. The detail sheet uses the same
// flag to choose the edit page.
QString transactionDeleteQuestion(const BookTransaction &transaction) {
    return QStringLiteral("آیا از حذف این ") +
           (transaction.isInvoice ? QStringLiteral("فاکتور") : QStringLiteral("مبلغ")) +
           QStringLiteral(" اطمینان دارید؟");
}

QString transactionBankLine(const BookTransaction &transaction, const BankList &banks) {
    // The name is looked up at each call, so the line shows the account's present name and falls
    // back to the "deleted" wording once the list no longer has it.
    const auto bank = findById(banks, transaction.bank.value_or(QString()));
    const QString bankName = bank ? bank->name : QStringLiteral("بانک حذف شده");
    const QString kindWord = isOutcome(transaction) ? QStringLiteral("برداشت") : QStringLiteral("واریز");
    return bankDirectionWords(transaction.ioType) + QStringLiteral(" (") + bankName + QStringLiteral(") ") +
           QStringLiteral("نوع ") + kindWord + zwnj + QStringLiteral(" : ") +
           transaction.type.value_or(QStringLiteral("سایر"));
}

QString transactionDateLine(const BookTransaction &transaction) {
    return transaction.dateText.value_or(QString()) + QStringLiteral(" - ساعت ") +
           transaction.timeText.value_or(QString());
}

// Infinity and NaN have no decimal form and come out as "0".
QString plainDecimalText(double value) {
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // Six decimals are more than any quantity carries; the rest is noise.
    QString text = QString::number(value, 'f', 6);
    // Zeros are cut only after a decimal point, so that the zeros of a whole number survive: 2.5
    // goes "2.500000" to "2.5", and 100 goes "100.000000" to "100." to "100".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A tiny negative such as -0.0000001 rounds to "-0.000000" and is trimmed to "-0"; the sign is
    // dropped with it.
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    return text;
}

InvoiceLineTexts invoiceLineTexts(const WarehouseIO &line, const CommodityList &commodities, BookCurrency currency) {
    InvoiceLineTexts texts;
    const auto commodity = findById(commodities, line.commodity);
    texts.name = commodity ? commodity->name : QStringLiteral("کالا حذف شده");
    // The quantity with every decimal it holds, as the invoice pages show it.
    QString quantity = quantityDecimalText(line.amount);
    // The sign is taken off before grouping and put back afterwards, so groupThousands() sees no
    // minus: "-1234" is grouped as "1234" and shown as -1,234 in Persian digits.
    const bool negative = quantity.startsWith(QLatin1Char('-'));
    if (negative)
        quantity.remove(0, 1);
    texts.amount = toPersianDigits((negative ? QStringLiteral("-") : QString()) + groupThousands(quantity)) +
                   QLatin1Char(' ') + line.unit.value_or(QString());
    // The line's whole Toman total as every other road computes it, in the
    // book's unit; one that cannot be counted shows as such.
    std::optional<qint64> total = exactLineTotal(line.amount, line.price);
    // One Toman is ten Rial, so 250 becomes 2,500 in a Rial book. Either step can come back empty,
    // and the line then shows "نامعتبر" in place of a wrong number.
    if (total && currency == BookCurrency::rial)
        total = checkedRialFromToman(*total);
    texts.total = (total ? formatNumber(*total) : QStringLiteral("نامعتبر")) + QLatin1Char(' ') + currencyWord(currency);
    return texts;
}

// The status supplies the sign and netAmount the size; any status besides debtor and creditor
// counts as zero. For a debtor of 500,000 after a payment of 200,000 the result is 300,000. For a
// creditor of 100,000 after a receipt of 300,000 it is -100,000 + 300,000 = 200,000.
qint64 balanceBeforeTransaction(const AccountParty &party, const BookTransaction &transaction) {
    qint64 balance = 0;
    if (party.status == AccountPartyStatus::debtor)
        balance = party.netAmount;
    else if (party.status == AccountPartyStatus::creditor)
        balance = -party.netAmount;
    // A payment made the party owe more, a receipt less: undo it.
    return isOutcome(transaction) ? balance - transaction.cost : balance + transaction.cost;
}

// Shows the size only: -50,000 Rial in a Toman book reads as 5,000. The direction of the debt has
// to be shown by other means.
QString balanceBeforeText(qint64 signedRial, BookCurrency currency) {
    const qint64 shown = currency == BookCurrency::toman ? tomanFromRial(signedRial) : signedRial;
    QString figure = formatNumber(shown);
    figure.remove(QLatin1Char('-'));
    return QStringLiteral("مانده حساب تا این مبلغ : ") + figure + QLatin1Char(' ') + currencyWord(currency);
}

QString editAmountText(qint64 rial, BookCurrency currency) {
    if (currency != BookCurrency::toman)
        return formatNumber(rial);
    // Stored amounts are far inside 64 bits (decoders bound them), so the
    // magnitude is exact.
    const qint64 magnitude = rial < 0 ? -rial : rial;
    // Works on the magnitude and adds the sign last, because a small negative would lose it in the
    // whole part: -5 Rial has a whole part of 0 and a tenth of 5, giving -0.5.
    QString text = formatNumber(tomanFromRial(magnitude));
    if (const qint64 tenth = magnitude % 10)
        text += QLatin1Char('.') + toPersianDigits(QString::number(tenth));
    return rial < 0 ? QLatin1Char('-') + text : text;
}

std::pair<QDateTime, QDateTime> reportPresetRange(int preset, const QDateTime &now,
                                                  std::pair<QDateTime, QDateTime> defaults,
                                                  std::pair<QDateTime, QDateTime> current) {
    // The months below are those of QDate's Gregorian calendar, although the dates are displayed
    // as Jalali.
    const QDate today = now.date();
    switch (preset) {
    case 0:
        return defaults;
    // On 3 May the offset from 1 May is 3 - 1 - 7 = -5 days, which gives 26 April. The range opens
    // at midnight and ends at `now`.
    case 1:
        // Day − 7 of this month, run over into the month before as the
        // calendar arithmetic gives it.
        return {QDateTime(QDate(today.year(), today.month(), 1).addDays(today.day() - 1 - 7), QTime(0, 0)), now};
    case 2: {
        // Month − 1 at the same day number; a day the month lacks runs over
        // into the next month (31 March gives 3 March, 2 March in a leap year).
        const QDate firstOfMonth = QDate(today.year(), today.month(), 1).addMonths(-1);
        return {QDateTime(firstOfMonth.addDays(today.day() - 1), QTime(0, 0)), now};
    }
    // Covers preset 3 and any unknown number: the range stays as it was.
    default:
        return current;
    }
}

QString reportRangeDateText(const QDateTime &dateTime) {
    if (!dateTime.isValid())
        return QString();
    const JalaliDate jalali = JalaliDate::fromDate(onLocalClock(dateTime).date());
    return toPersianDigits(QStringLiteral("%1/%2/%3")
                               .arg(jalali.year)
                               .arg(jalali.month, 2, 10, QLatin1Char('0'))
                               .arg(jalali.day, 2, 10, QLatin1Char('0')));
}

// Only the days are compared, so a start at 18:00 and an end at 09:00 on the same day pass. A
// missing bound is never called reversed.
bool reportRangeIsReversed(const QDateTime &start, const QDateTime &end) {
    if (!start.isValid() || !end.isValid())
        return false;
    return onLocalClock(start).date() > onLocalClock(end).date();
}

QString emptyReportRangeText() {
    return QStringLiteral("در بازه انتخابی تراکنش یا فاکتوری وجود ندارد");
}

// The field's text may already hold commas from the previous pass, so they are removed before
// grouping again: a 5 typed after "1,234" gives "12345" and then 12,345.
QString openingBalanceFieldText(const QString &typed) {
    QString digits = toLatinDigits(typed);
    digits.remove(QLatin1Char(','));
    digits.remove(QLatin1Char('.'));
    return toPersianDigits(groupThousands(digits));
}

// An exact text match: an empty field is not zero.
bool openingBalanceIsZero(const QString &fieldText) {
    QString text = toLatinDigits(fieldText);
    text.remove(QLatin1Char(','));
    return text == QStringLiteral("0");
}
