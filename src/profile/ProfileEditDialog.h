#pragma once

#include "profile/ProfileController.h"
#include "ui/BottomSheet.h"

#include <memory>

class LedgerController;
class OutlinedTextField;
class QPushButton;
class CircularProgress;
struct User;

// The sheet that edits the user's name and bank card: name, card number
// (rewritten in Persian digits as it is typed, "." dropped) and card
// holder, and "ثبت". A saved change is passed on to the ledger, which
// copies it into the user record and the preferences.
class ProfileEditDialog : public BottomSheet {
    Q_OBJECT
public:
    ProfileEditDialog(QWidget *context, std::shared_ptr<User> user, std::shared_ptr<ProfileController> controller,
                      std::shared_ptr<LedgerController> ledger);
    ~ProfileEditDialog() override;

    // Opens the sheet and puts the cursor in the name field.
    bool show();

    OutlinedTextField *nameField() const { return m_name; }
    OutlinedTextField *cardNumberField() const { return m_cardNumber; }
    OutlinedTextField *cardHolderField() const { return m_cardHolder; }
    QPushButton *submitButton() const { return m_submit; }
    CircularProgress *spinner() const { return m_spinner; }

    // What the card number field shows for a typed text: Persian digits,
    // every "." removed.
    static QString rewriteCardNumber(const QString &typed);

private:
    void onState(const ProfileController::StatePtr &state);

    std::shared_ptr<User> m_user;
    std::shared_ptr<ProfileController> m_controller;
    std::shared_ptr<LedgerController> m_ledger;
    OutlinedTextField *m_name;
    OutlinedTextField *m_cardNumber;
    OutlinedTextField *m_cardHolder;
    QPushButton *m_submit;
    CircularProgress *m_spinner;
};
