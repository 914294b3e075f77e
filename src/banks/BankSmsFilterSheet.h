#pragma once

#include "core/records/Enums.h"
#include "ui/BottomSheet.h"

class Chip;

// The sort and filter sheet of the bank-SMS list. It keeps its own copy of
// the values it was opened with; "تایید" closes it and hands them over,
// any other way of closing changes nothing.
class BankSmsFilterSheet : public BottomSheet {
    Q_OBJECT
public:
    BankSmsFilterSheet(QWidget *context, BankSmsListSortType sortType, bool showDeposits, bool showWithdrawals);

    BankSmsListSortType sortType() const { return m_sortType; }
    bool showDeposits() const { return m_showDeposits; }
    bool showWithdrawals() const { return m_showWithdrawals; }

Q_SIGNALS:
    void confirmed(BankSmsListSortType sortType, bool showDeposits, bool showWithdrawals);

private:
    void refresh();

    BankSmsListSortType m_sortType;
    bool m_showDeposits;
    bool m_showWithdrawals;
    Chip *m_deposits;
    Chip *m_withdrawals;
    QList<Chip *> m_sorts;
};
