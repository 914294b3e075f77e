#pragma once

#include "core/records/AccountParty.h"
#include "core/records/User.h"
#include "home/data/LedgerController.h"
#include "home/data/TransactionController.h"
#include "ui/BottomSheet.h"

#include <memory>

class CircularProgress;
class OutlinedTextField;
class QPushButton;

// Offered once right after a party was created: what the balance with the
// party was before it was entered, posted as one money transaction
// "مانده از قبل". While its request runs the sheet cannot be dismissed, so
// the answer always reaches the ledger.
class OpeningBalanceSheet : public BottomSheet {
    Q_OBJECT
public:
    OpeningBalanceSheet(QWidget *context, std::shared_ptr<AccountParty> party, std::shared_ptr<User> user,
                        QString currencyWord, std::shared_ptr<TransactionController> controller,
                        std::shared_ptr<LedgerController> ledger);

    OutlinedTextField *amountField() const { return m_amount; }
    QPushButton *creditorButton() const { return m_creditor; }  // "طلبکارم"
    QPushButton *debtorButton() const { return m_debtor; }      // "بدهکارم"
    QPushButton *settledButton() const { return m_settled; }    // "حسابم تسویه هست"

    void post(BookTransActionType direction);

private:
    void onState(const TransactionController::StatePtr &state);
    void setBusy(bool busy);

    std::shared_ptr<AccountParty> m_party;
    std::shared_ptr<User> m_user;
    std::shared_ptr<TransactionController> m_controller;
    std::shared_ptr<LedgerController> m_ledger;
    bool m_busy = false;
    OutlinedTextField *m_amount;
    QWidget *m_buttons;
    QPushButton *m_creditor;
    QPushButton *m_debtor;
    QPushButton *m_settled;
    CircularProgress *m_spinner;
};

OpeningBalanceSheet *openOpeningBalanceSheet(QWidget *context, std::shared_ptr<AccountParty> party,
                                             std::shared_ptr<User> user, QString currencyWord,
                                             std::shared_ptr<TransactionController> controller,
                                             std::shared_ptr<LedgerController> ledger);
