#pragma once

#include "profile/ProfileController.h"
#include "ui/BottomSheet.h"
#include "ui/SubmitGuard.h"

#include <memory>

class LedgerController;
class OutlinedTextField;
class QPushButton;
class CircularProgress;

// The sheet that edits the user's name and bank card: name, card number
// (rewritten in Persian digits as it is typed, "." dropped) and card
// holder, and "ثبت". The fields start from the ledger's current user
// record; the controller hands a saved change to the ledger (also when the
// sheet closed before the answer), which copies it into the current record
// and the preferences. Busy from the press until the answer to its own
// request.
class ProfileEditDialog : public BottomSheet {
    Q_OBJECT
public:
    ProfileEditDialog(QWidget *context, std::shared_ptr<ProfileController> controller,
                      std::shared_ptr<LedgerController> ledger);
    ~ProfileEditDialog() override;

    // Opens the sheet and puts the cursor in the name field.
    bool show();

    OutlinedTextField *nameField() const { return m_name; }
    OutlinedTextField *cardNumberField() const { return m_cardNumber; }
    OutlinedTextField *cardHolderField() const { return m_cardHolder; }
    QPushButton *submitButton() const { return m_submit; }
    CircularProgress *spinner() const { return m_spinner; }
    const SubmitGuard &guard() const { return m_guard; }

    // What the card number field shows for a typed text: Persian digits,
    // every "." removed.
    static QString rewriteCardNumber(const QString &typed);

private:
    void onState(const ProfileController::StatePtr &state);
    void submit();

    std::shared_ptr<ProfileController> m_controller;
    SubmitGuard m_guard;
    std::shared_ptr<LedgerController> m_ledger;
    OutlinedTextField *m_name;
    OutlinedTextField *m_cardNumber;
    OutlinedTextField *m_cardHolder;
    QPushButton *m_submit;
    CircularProgress *m_spinner;
};
