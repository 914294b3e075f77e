#pragma once

#include "banks/BankController.h"
#include "ui/Page.h"
#include "ui/SubmitGuard.h"

#include <memory>

class AppBar;
class CircularProgress;
class MoneyField;
class OutlinedTextField;
class QPushButton;

// A new bank or cash account: its name, opening balance (Rial) and
// description. It closes with the created Bank as its result, or without
// one when the user goes back; its controller hands the answer to the
// ledger either way. Busy from the press until the answer to its own
// request.
class BankCreatePage : public Page {
    Q_OBJECT
public:
    // What the page closes with: the record the server answered with (none when it closes without).
    using Result = std::shared_ptr<Bank>;

    explicit BankCreatePage(QWidget *parent = nullptr);
    ~BankCreatePage() override;

    AppBar *appBar() const { return m_appBar; }
    OutlinedTextField *nameField() const { return m_name; }
    MoneyField *balanceField() const { return m_balance; }
    OutlinedTextField *descriptionField() const { return m_description; }
    QPushButton *submitButton() const { return m_submit; }
    const std::shared_ptr<BankController> &controller() const { return m_controller; }
    const SubmitGuard &guard() const { return m_guard; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void submit();
    void onState(const BankController::StatePtr &state);

    std::shared_ptr<BankController> m_controller;
    AppBar *m_appBar;
    OutlinedTextField *m_name;
    MoneyField *m_balance;
    OutlinedTextField *m_description;
    QPushButton *m_submit;
    CircularProgress *m_spinner;
    SubmitGuard m_guard;
};
