#pragma once

#include "banks/BankController.h"
#include "ui/BottomSheet.h"

#include <functional>
#include <memory>

class CircularProgress;
class OutlinedTextField;
class QLabel;
class QPushButton;
struct Bank;

// Renames or re-describes an account: the name and description fields,
// filled with the account's, and "ذخیره تغییرات". A saved edit runs
// `onEdited` with the server's record and closes the sheet; an edit that
// changes nothing just closes it.
class BankEditSheet : public BottomSheet {
    Q_OBJECT
public:
    BankEditSheet(QWidget *context, std::shared_ptr<Bank> bank, std::shared_ptr<BankController> controller,
                  std::function<void(const std::shared_ptr<Bank> &)> onEdited);
    ~BankEditSheet() override;

    QLabel *header() const { return m_header; }
    OutlinedTextField *nameField() const { return m_name; }
    OutlinedTextField *descriptionField() const { return m_description; }
    QPushButton *saveButton() const { return m_save; }

    // Puts the keyboard in the name field (after open()).
    void focusName();

private:
    void save();
    void onState(const BankController::StatePtr &state);

    std::shared_ptr<Bank> m_bank;
    std::shared_ptr<BankController> m_controller;
    std::function<void(const std::shared_ptr<Bank> &)> m_onEdited;
    QLabel *m_header;
    OutlinedTextField *m_name;
    OutlinedTextField *m_description;
    QPushButton *m_save;
    CircularProgress *m_spinner;
    bool m_busy = false;
};
