/*
 * Copies a record to mark it registered and reads its amount text, with 0 as the fallback.
 */
#include "banks/BankSms.h"

BankSmsPtr markBankSmsRegistered(const BankSms &sms) {
    auto marked = std::make_shared<BankSms>(sms);
    marked->registered = true;
    return marked;
}

qint64 bankSmsAmount(const BankSms &sms) {
    bool ok = false;
    const qint64 amount = sms.amountText.toLongLong(&ok);
    return ok ? amount : 0;
}
