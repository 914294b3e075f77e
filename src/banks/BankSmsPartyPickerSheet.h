#pragma once

#include "core/records/AccountParty.h"
#include "ui/BottomSheet.h"

class QListView;
class QStringListModel;

// Asks which party an SMS belongs to: the current book's parties by name.
// A tap on a row closes the sheet and hands the party over.
class BankSmsPartyPickerSheet : public BottomSheet {
    Q_OBJECT
public:
    // `deposit` chooses the title; `parties` may be empty (no current book or
    // no party yet).
    BankSmsPartyPickerSheet(QWidget *context, bool deposit, AccountPartyList parties);

    QListView *list() const { return m_list; }
    void choose(int row);

Q_SIGNALS:
    void chosen(const std::shared_ptr<AccountParty> &party);

private:
    AccountPartyList m_parties;
    QListView *m_list = nullptr;
};
