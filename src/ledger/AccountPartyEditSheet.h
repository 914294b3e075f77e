#pragma once

#include "core/records/AccountParty.h"
#include "ledger/AccountPartyController.h"
#include "ui/BottomSheet.h"
#include "ui/SubmitGuard.h"

#include <memory>

class CircularProgress;
class OutlinedTextField;
class QPushButton;

// Edits a party's name and phone number under the party page's controller.
// The page handles the answer (and closes the sheet on success); a refused
// edit shows its message and leaves the sheet open.
class AccountPartyEditSheet : public BottomSheet {
    Q_OBJECT
public:
    // `bookId`: the party's book, which the edit names.
    AccountPartyEditSheet(QWidget *context, std::shared_ptr<AccountParty> party,
                          std::shared_ptr<AccountPartyController> controller, QString bookId);

    OutlinedTextField *nameField() const { return m_name; }
    OutlinedTextField *phoneField() const { return m_phone; }
    QPushButton *editButton() const { return m_edit; }
    bool isBusy() const { return m_guard.isBusy(); }
    // What the button and Enter do.
    void submit();

private:
    void onState(const AccountPartyController::StatePtr &state);

    QString m_partyId;
    QString m_bookId;
    std::shared_ptr<AccountPartyController> m_controller;
    // Busy from the press until the answer to this sheet's edit.
    SubmitGuard m_guard;
    OutlinedTextField *m_name;
    OutlinedTextField *m_phone;
    QPushButton *m_edit;
    CircularProgress *m_spinner;
};

// Opens the sheet; returns it open (null when the context has no window).
AccountPartyEditSheet *openAccountPartyEditSheet(QWidget *context, std::shared_ptr<AccountParty> party,
                                                 std::shared_ptr<AccountPartyController> controller, QString bookId);
