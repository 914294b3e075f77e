#pragma once

#include "banks/BankSms.h"
#include "ui/BottomSheet.h"

class QCheckBox;

// Asks which senders are banks: one row per sender (the first message of
// each) with a check box, the sender and the message. A phone's bank
// senders are few, so the rows are plain widgets in a scroll area. Confirming with at
// least one box ticked closes the sheet and hands over the ticked records.
class BankSmsNumbersSheet : public BottomSheet {
    Q_OBJECT
public:
    BankSmsNumbersSheet(QWidget *context, const BankSmsList &items);

    // One record per sender, the first of each in list order.
    static BankSmsList oneBySender(const BankSmsList &items);

    // The check box of each row (one per sender).
    const QList<QCheckBox *> &checkBoxes() const { return m_boxes; }
    // Confirms as the button does.
    void confirm();

Q_SIGNALS:
    void confirmed(const BankSmsList &selected);

private:
    BankSmsList m_items;
    QList<QCheckBox *> m_boxes;
};
