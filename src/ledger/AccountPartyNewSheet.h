#pragma once

#include "ledger/AccountPartiesController.h"
#include "ui/BottomSheet.h"
#include "ui/SubmitGuard.h"

#include <memory>

class CircularProgress;
class LedgerController;
class OutlinedTextField;
class QPushButton;
class QToolButton;
struct User;

// The bottom sheet that adds a party to the current book: "طرف حساب جدید",
// the name (at most 33 characters typed, with a contacts button at its
// end), the phone number (at most 11 typed, shown in Persian digits) and
// "ثبت", which turns into a small spinner while the party list's controller
// is busy. A created party is announced, the sheet closes, the party's page
// opens and the ledger puts the party first in the book.
class AccountPartyNewSheet : public BottomSheet {
    Q_OBJECT
public:
    // `page` is the party list the sheet is opened over.
    // The party goes into the ledger's current book.
    AccountPartyNewSheet(QWidget *page, std::shared_ptr<AccountPartiesController> controller,
                         std::shared_ptr<LedgerController> ledger);
    ~AccountPartyNewSheet() override;

    // Opens the sheet with the keyboard in the name field.
    bool show();

    OutlinedTextField *nameField() const { return m_name; }
    OutlinedTextField *phoneField() const { return m_phone; }
    QToolButton *contactsButton() const { return m_contacts; }
    QPushButton *submitButton() const { return m_submit; }
    bool isBusy() const { return m_guard.isBusy(); }

    // The digits of a typed phone number, shown as Persian digits.
    static QString rewritePhone(const QString &typed);

private:
    void submit();
    void pickFromContacts();
    void onState(const AccountPartiesController::StatePtr &state);

    std::shared_ptr<AccountPartiesController> m_controller;
    std::shared_ptr<LedgerController> m_ledger;
    // Busy from the press until the answer to this sheet's own add.
    SubmitGuard m_guard;
    OutlinedTextField *m_name;
    OutlinedTextField *m_phone;
    QToolButton *m_contacts;
    QPushButton *m_submit;
    CircularProgress *m_spinner;
};
