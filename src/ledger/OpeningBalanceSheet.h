#pragma once

#include "core/records/AccountParty.h"
#include "core/records/User.h"
#include "home/data/LedgerController.h"
#include "home/data/TransactionController.h"
#include "ui/BottomSheet.h"
#include "ui/SubmitGuard.h"

#include <memory>

class CircularProgress;
class MoneyField;
class QPushButton;

// Offered once right after a party was created: what the balance with the
// party was before it was entered, posted as one money transaction
// "مانده از قبل". While its request runs the sheet cannot be dismissed, so
// the answer always reaches the ledger.
//
// The sheet keeps the party's id; the amount is in the unit of the ledger's
// current book. `user` is not kept (the ledger's current record is read).
class OpeningBalanceSheet : public BottomSheet {
    Q_OBJECT
public:
    OpeningBalanceSheet(QWidget *context, std::shared_ptr<AccountParty> party, std::shared_ptr<User> user,
                        QString currencyWord, std::shared_ptr<TransactionController> controller,
                        std::shared_ptr<LedgerController> ledger);

    MoneyField *amountField() const { return m_amount; }
    bool isBusy() const { return m_guard.isBusy(); }
    QPushButton *creditorButton() const { return m_creditor; }  // "طلبکارم"
    QPushButton *debtorButton() const { return m_debtor; }      // "بدهکارم"
    QPushButton *settledButton() const { return m_settled; }    // "حسابم تسویه هست"

    void post(BookTransActionType direction);

private:
    void onState(const TransactionController::StatePtr &state);
    void showBusy(bool busy);

    QString m_partyId;
    std::shared_ptr<TransactionController> m_controller;
    std::shared_ptr<LedgerController> m_ledger;
    // Busy from the press until the answer to this sheet's own add.
    SubmitGuard m_guard;
    MoneyField *m_amount;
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
