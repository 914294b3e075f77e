#pragma once

#include "core/records/Enums.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <memory>

// One SMS message of the device read as a bank deposit or withdrawal.
// Records compare equal by their sender alone (the senders sheet keeps one
// record per sender). `selected` is changed in place by the senders sheet;
// the registered mark makes a new record (markBankSmsRegistered).
struct BankSms {
    QString bankName;
    QString sender;
    qint64 smsId = 0;
    QString body;
    QString amountText;  // Latin digits only
    BankSmsIOType ioType = BankSmsIOType::income;
    bool selected = false;
    bool registered = false;

    // The height of the body as the list last measured it, for two text
    // widths (the list with and without its scroll bar), so that a long
    // list measures each body once. `measure` names the measuring font.
    struct BodyHeight {
        quint64 measure = 0;
        int width = -1;
        int height = 0;
    };
    mutable BodyHeight bodyHeights[2];

    bool operator==(const BankSms &other) const { return sender == other.sender; }
};

using BankSmsPtr = std::shared_ptr<BankSms>;
using BankSmsList = QList<BankSmsPtr>;

Q_DECLARE_METATYPE(BankSmsPtr)

// A copy of the record with `registered` set.
BankSmsPtr markBankSmsRegistered(const BankSms &sms);

// The amount the text reads as, 0 when it does not read as a whole number.
qint64 bankSmsAmount(const BankSms &sms);
