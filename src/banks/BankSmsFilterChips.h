#pragma once

#include "banks/BankSmsStates.h"

#include <QWidget>

// The chips of a filtered bank-SMS list: the sort (unless newest), "واریز"
// and "برداشت" while shown; removing a chip asks for the same filter
// without it, over the list the chips were given.
class BankSmsFilterChips : public QWidget {
    Q_OBJECT
public:
    BankSmsFilterChips(const BankSmsFilteredState &state, BankSmsList items, QWidget *parent = nullptr);

Q_SIGNALS:
    void filterRequested(BankSmsListSortType sortType, bool showDeposits, bool showWithdrawals,
                         const BankSmsList &items);

private:
    void request(const BankSmsFilteredState &changed);

    BankSmsFilteredState m_state;
    BankSmsList m_items;
};
