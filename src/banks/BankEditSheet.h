#pragma once

#include "banks/BankController.h"
#include "ui/BottomSheet.h"
#include "ui/SubmitGuard.h"

#include <memory>

class CircularProgress;
class LedgerController;
class OutlinedTextField;
class QLabel;
class QPushButton;
struct Bank;

// Renames or re-describes an account: the name and description fields,
// filled with the account's, and "ذخیره تغییرات". A saved edit closes the
// sheet (the controller hands the answer to the ledger, which copies it
// into the account it holds); an edit that changes nothing just closes it.
// It keeps the account's id and reads the ledger's current account when it
// opens and saves; it closes when the account is gone. Busy from the press
// until the answer to its own edit.
class BankEditSheet : public BottomSheet {
    Q_OBJECT
public:
    BankEditSheet(QWidget *context, std::shared_ptr<LedgerController> ledger, QString bankId,
                  std::shared_ptr<BankController> controller);
    ~BankEditSheet() override;

    QLabel *header() const { return m_header; }
    OutlinedTextField *nameField() const { return m_name; }
    OutlinedTextField *descriptionField() const { return m_description; }
    QPushButton *saveButton() const { return m_save; }
    const SubmitGuard &guard() const { return m_guard; }

    // Puts the keyboard in the name field (after open()).
    void focusName();

private:
    void save();
    void onState(const BankController::StatePtr &state);

    std::shared_ptr<LedgerController> m_ledger;
    QString m_bankId;
    std::shared_ptr<BankController> m_controller;
    SubmitGuard m_guard;
    QLabel *m_header;
    OutlinedTextField *m_name;
    OutlinedTextField *m_description;
    QPushButton *m_save;
    CircularProgress *m_spinner;
};
