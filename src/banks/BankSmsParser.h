#pragma once

#include "banks/BankSms.h"
#include "platform/DeviceSms.h"

#include <stop_token>

// Reads the device's messages as bank deposits and withdrawals: the amount
// follows "مبلغ :", a deposit says "واریز", a withdrawal "برداشت", and the
// bank is named after "بانک" or "موسسه اعتباری". Messages that say none of
// this are left out; the rest keep their order. Pure: runs on a worker.
BankSmsList parseBankSms(const QList<DeviceSms> &messages);
// The same for `count` messages from `first`; stops early (with what it has
// read) once `stop` is requested.
BankSmsList parseBankSms(const QList<DeviceSms> &messages, qsizetype first, qsizetype count, std::stop_token stop);

// The bank's name: the rest of the line after "بانک" (else after
// "موسسه اعتباری") and the white space that follows it, trimmed; empty when
// neither word is followed by a name.
QString extractBankName(const QString &text);
