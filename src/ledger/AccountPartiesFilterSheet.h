#pragma once

#include "ledger/AccountPartiesQueries.h"
#include "ui/BottomSheet.h"

#include <QList>
#include <functional>

class Chip;
class QPushButton;

// The sort and filter sheet of the party list: "مرتب سازی و فیلتر" on a
// coloured bar, then a bordered card with the statuses to show
// ("طلبکاران", "بدهکاران", "تسویه"; each flips on a tap and shows a check
// mark while chosen) and the five sorts (one always chosen), and "تایید".
// It works on its own copy of the choice; only "تایید" hands the copy to
// `onConfirm`, so closing the sheet otherwise changes nothing.
class AccountPartiesFilterSheet : public BottomSheet {
    Q_OBJECT
public:
    using Confirm = std::function<void(const PartySortChoice &choice)>;

    AccountPartiesFilterSheet(QWidget *page, const PartySortChoice &choice, Confirm onConfirm);
    ~AccountPartiesFilterSheet() override;

    void setConfirm(Confirm onConfirm) { m_onConfirm = std::move(onConfirm); }
    const PartySortChoice &choice() const { return m_choice; }
    Chip *creditorsChip() const { return m_creditors; }
    Chip *debtorsChip() const { return m_debtors; }
    Chip *clearChip() const { return m_clear; }
    // The chip of a sort.
    Chip *sortChip(ListSortType sort) const;
    QPushButton *confirmButton() const { return m_confirm; }

private:
    void showChoice();

    PartySortChoice m_choice;
    Confirm m_onConfirm;
    Chip *m_creditors;
    Chip *m_debtors;
    Chip *m_clear;
    QList<Chip *> m_sorts;  // in the order of ListSortType
    QPushButton *m_confirm;
};
