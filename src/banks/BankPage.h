#pragma once

#include "banks/BankController.h"
#include "ui/LoadingOverlay.h"
#include "ui/ModalLayer.h"
#include "ui/SubmitGuard.h"
#include "ui/Page.h"

#include <QPointer>
#include <memory>

class AppBar;
class BankEditSheet;
class BankTransactionDetailSheet;
class BankTransactionModel;
class LedgerController;
class LiquidityCard;
class QLabel;
class QPushButton;
class QToolButton;
class TapListView;
struct Bank;

// One bank or cash account: its liquidity, its deposits and withdrawals
// newest first, and the actions to deposit, withdraw, open a record's
// details (and delete it), edit the account and delete it. It keeps the
// account's id and reads the account of the ledger's current record when it
// acts or redraws (after every ledger change); its controller reads the
// records under the ledger's rule and hands every change's answer to the
// ledger, the page only shows the outcome. After a refresh it shows the new
// record's account (its records read anew); it closes when the account is
// gone (deleted here or elsewhere, a refresh without it, a logout). It
// closes with the Bank when the account was deleted here, else without a
// result.
class BankPage : public Page {
    Q_OBJECT
public:
    // What the page closes with: the deleted bank (none when it closes without).
    using Result = std::shared_ptr<Bank>;

    BankPage(QString bankId, std::shared_ptr<LedgerController> ledger, QWidget *parent = nullptr);
    ~BankPage() override;

    const QString &bankId() const { return m_bankId; }
    // The account in the ledger's current record (null when it is gone).
    std::shared_ptr<Bank> bank() const;
    const std::shared_ptr<BankController> &controller() const { return m_controller; }
    AppBar *appBar() const { return m_appBar; }
    QToolButton *editButton() const { return m_editButton; }
    QToolButton *deleteButton() const { return m_deleteButton; }
    LiquidityCard *balanceCard() const { return m_balance; }
    TapListView *listView() const { return m_list; }
    BankTransactionModel *model() const { return m_model; }
    QLabel *emptyLabel() const { return m_empty; }
    QPushButton *depositButton() const { return m_deposit; }
    QPushButton *withdrawButton() const { return m_withdraw; }
    // The guard of the account's deletion (busy from the confirmation until
    // the server's answer).
    const SubmitGuard &deleteGuard() const { return m_deleteGuard; }
    // The guard of a record's deletion from its detail sheet, likewise.
    const SubmitGuard &recordDeleteGuard() const { return m_recordDeleteGuard; }
    // The ledger took the records the page read last.
    bool recordsTaken() const { return m_recordsTaken; }
    const LoadingOverlay &loading() const { return m_loading; }
    // The open sheets (null when none).
    BankTransactionDetailSheet *detailSheet() const;
    BankEditSheet *editSheet() const;

    // What the buttons and a tap on a record do.
    void openForm(BankTransactionType direction);
    void openDetails(const std::shared_ptr<BankTransaction> &record);
    void openEditSheet();
    void askToDeleteAccount();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void redraw();
    void onState(const BankController::StatePtr &state);
    // Asks for the account's records.
    void loadRecords();
    // Closes the page when its account is gone, with the pages above it.
    void closeWhenGone();

    QString m_bankId;
    // The account object last drawn, to see when a refresh brought another.
    std::weak_ptr<Bank> m_drawn;
    std::shared_ptr<LedgerController> m_ledger;
    SubmitGuard m_deleteGuard;
    SubmitGuard m_recordDeleteGuard;
    bool m_recordsTaken = false;
    std::shared_ptr<BankController> m_controller;
    LoadingOverlay m_loading;
    QPointer<BankTransactionDetailSheet> m_detailSheet;
    QPointer<BankEditSheet> m_editSheet;

    AppBar *m_appBar;
    QToolButton *m_editButton;
    QToolButton *m_deleteButton;
    LiquidityCard *m_balance;
    BankTransactionModel *m_model;
    TapListView *m_list;
    QLabel *m_empty;
    QPushButton *m_deposit;
    QPushButton *m_withdraw;
};
