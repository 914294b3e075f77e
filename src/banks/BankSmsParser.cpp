/*
 * Turns device messages into bank records by looking for fixed words and an amount in the body.
 * Cheap word tests come first, and the regular expressions run only on bodies that pass them. The
 * range overload does the work and can be stopped early; the other hands it the whole list.
 */
#include "banks/BankSmsParser.h"

#include "core/format/PersianDigits.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// White space as the message patterns mean it: the ECMAScript class, line
// breaks included (QRegularExpression's \s is a different set).
#define NIVARO_ECMA_SPACE                                                                                      \
    u"[\\x{0009}\\x{000A}\\x{000B}\\x{000C}\\x{000D}\\x{0020}\\x{00A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}" \
    u"\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}]"

// Built on the first call and kept; C++ makes sure that threads arriving together construct it
// only once.
const QRegularExpression &amountPattern() {
    // "مبلغ", one space, a colon, any white space, then digits 0-9 and ",".
    static const QRegularExpression pattern(QString::fromUtf16(u"مبلغ :" NIVARO_ECMA_SPACE u"*([0-9,]+)"));
    return pattern;
}

// Captures the rest of the line after the word. The white space between may include line breaks,
// so the name may also start on the next line.
const QRegularExpression &bankPattern() {
    static const QRegularExpression pattern(QString::fromUtf16(u"بانک" NIVARO_ECMA_SPACE u"+([^\\n\\r]+)"));
    return pattern;
}

const QRegularExpression &institutionPattern() {
    static const QRegularExpression pattern(
        QString::fromUtf16(u"موسسه اعتباری" NIVARO_ECMA_SPACE u"+([^\\n\\r]+)"));
    return pattern;
}

// Has to list the same characters as NIVARO_ECMA_SPACE, or trimming and matching would disagree.
bool isEcmaSpace(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0xA0 || u == 0x1680 || (u >= 0x2000 && u <= 0x200A) ||
           u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F || u == 0x3000 || u == 0xFEFF;
}

// Text made only of white space gives an empty string, as the first loop stops at end.
QString trimmedEcma(const QString &text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isEcmaSpace(text.at(start)))
        ++start;
    while (end > start && isEcmaSpace(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

}  // namespace

// The bank word wins over the institution wording wherever each stands; with neither, the name is
// empty.
QString extractBankName(const QString &text) {
    const QRegularExpressionMatch bank = bankPattern().match(text);
    if (bank.hasMatch())
        return trimmedEcma(bank.captured(1));
    const QRegularExpressionMatch institution = institutionPattern().match(text);
    if (institution.hasMatch())
        return trimmedEcma(institution.captured(1));
    return {};
}

// An empty stop token never asks for a stop, so this runs to the end.
BankSmsList parseBankSms(const QList<DeviceSms> &messages) {
    return parseBankSms(messages, 0, messages.size(), {});
}

BankSmsList parseBankSms(const QList<DeviceSms> &messages, qsizetype first, qsizetype count, std::stop_token stop) {
    static const QString amountWord = QStringLiteral("مبلغ");
    static const QString depositWord = QStringLiteral("واریز");
    static const QString withdrawalWord = QStringLiteral("برداشت");
    BankSmsList result;
    // The range is cut to the list: with 10 messages, first 8 and count 5 read indexes 8 and 9.
    // Limiting count before adding keeps the sum from overflowing.
    first = std::clamp<qsizetype>(first, 0, messages.size());
    const qsizetype end = first + std::clamp<qsizetype>(count, 0, messages.size() - first);
    for (qsizetype index = first; index < end; ++index) {
        // Checked at offsets 0, 256, 512 and so on; a stop returns the records found so far.
        if ((index - first) % 256 == 0 && stop.stop_requested())
            break;
        const DeviceSms &message = messages[index];
        if (!message.body || !message.body->contains(amountWord))
            continue;
        const QString &body = *message.body;
        // A body with both words counts as a deposit.
        const bool deposit = body.contains(depositWord);
        if (!deposit && !body.contains(withdrawalWord))
            continue;
        const QRegularExpressionMatch amount = amountPattern().match(body);
        if (!amount.hasMatch())
            continue;
        // The digits alone (a pattern made per message cost more than the
        // rest of the parse).
        QString digits = toLatinDigits(amount.captured(1));
        // Drops the separators: "1,500,000" becomes "1500000", and a capture of commas alone
        // becomes empty but still yields a record.
        digits.removeIf([](QChar c) { return c < u'0' || c > u'9'; });

        auto sms = std::make_shared<BankSms>();
        sms->bankName = extractBankName(body);
        sms->sender = message.sender.value_or(QString());
        sms->smsId = message.id.value_or(0);
        sms->body = body;
        sms->amountText = digits;
        sms->ioType = deposit ? BankSmsIOType::income : BankSmsIOType::outcome;
        result.append(std::move(sms));
    }
    return result;
}
