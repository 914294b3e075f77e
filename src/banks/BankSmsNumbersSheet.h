#pragma once

#include "banks/BankSms.h"
#include "ui/BottomSheet.h"

class QListView;
class BankSmsSendersModel;

// Asks which senders are banks: one row per sender (the first message of
// each) with a check box, the sender and the message cut where it does not
// fit. A backup may hold thousands of senders, so the rows are a list view
// over a model, painted as they come into sight. A tap on the box or the
// sender (or Space on the current row) ticks it. Confirming with at least
// one box ticked closes the sheet and hands over the ticked records.
class BankSmsNumbersSheet : public BottomSheet {
    Q_OBJECT
public:
    BankSmsNumbersSheet(QWidget *context, const BankSmsList &items);

    // One record per sender, the first of each in list order.
    static BankSmsList oneBySender(const BankSmsList &items);

    // The rows, one per sender.
    int senderCount() const;
    // The sender as a row shows it (isolated, so "+98…" keeps its sign in
    // front).
    QString senderLabel(int row) const;
    bool isChecked(int row) const;
    // Ticks or clears a row as a tap does.
    void setChecked(int row, bool checked);
    QListView *senderList() const { return m_list; }
    // Confirms as the button does.
    void confirm();

Q_SIGNALS:
    void confirmed(const BankSmsList &selected);

private:
    BankSmsList m_items;
    BankSmsSendersModel *m_model;
    QListView *m_list;
};
