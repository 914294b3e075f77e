#pragma once

#include "banks/BankSms.h"
#include "ui/BottomSheet.h"

class QStandardItemModel;

// Asks which senders are banks: one row per sender (the first message of
// each) with a check box, the sender and the message. Confirming with at
// least one box ticked closes the sheet and hands over the ticked records.
class BankSmsNumbersSheet : public BottomSheet {
    Q_OBJECT
public:
    BankSmsNumbersSheet(QWidget *context, const BankSmsList &items);

    // One record per sender, the first of each in list order.
    static BankSmsList oneBySender(const BankSmsList &items);

    // The model of the rows (tests tick its check boxes).
    QStandardItemModel *rows() const { return m_rows; }
    // Confirms as the button does.
    void confirm();

Q_SIGNALS:
    void confirmed(const BankSmsList &selected);

private:
    BankSmsList m_items;
    QStandardItemModel *m_rows;
};
