#pragma once

#include "core/records/Enums.h"
#include "home/data/TransactionRules.h"
#include "ui/BottomSheet.h"

#include <functional>

class QPushButton;

// The sort and filter sheet of a transaction list: four kind chips (any
// number on), four sort chips (exactly one on) and "تایید", which hands the
// choice to the caller. The sheet does not close itself on "تایید".
class TransactionFilterSheet : public BottomSheet {
    Q_OBJECT
public:
    using OnConfirm = std::function<void(ListSortType, TransactionKinds)>;

    TransactionFilterSheet(QWidget *context, ListSortType sort, TransactionKinds kinds, OnConfirm onConfirm);

    ListSortType sort() const { return m_sort; }
    TransactionKinds kinds() const { return m_kinds; }
    QPushButton *kindChip(int index) const;  // paid, received, purchase invoice, sale invoice
    QPushButton *sortChip(ListSortType sort) const;
    QPushButton *confirmButton() const { return m_confirm; }

private:
    void showChoice();

    ListSortType m_sort;
    TransactionKinds m_kinds;
    QList<QPushButton *> m_kindChips;
    QList<std::pair<ListSortType, QPushButton *>> m_sortChips;
    QPushButton *m_confirm;
};

// Opens the sheet (see above); returns it open.
TransactionFilterSheet *openTransactionFilterSheet(QWidget *context, ListSortType sort, TransactionKinds kinds,
                                                   TransactionFilterSheet::OnConfirm onConfirm);
