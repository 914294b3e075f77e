#pragma once

#include "banks/BankController.h"
#include "ui/LoadingOverlay.h"
#include "ui/ModalLayer.h"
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
struct User;

// One bank or cash account: its liquidity, its deposits and withdrawals
// newest first, and the actions to deposit, withdraw, open a record's
// details (and delete it), edit the account and delete it. It works on the
// account record of the user's list itself, and hands every change on to
// the ledger. It closes with the Bank when the account was deleted, else
// without a result.
class BankPage : public Page {
    Q_OBJECT
public:
    // What the page closes with: the deleted bank (none when it closes without).
    using Result = std::shared_ptr<Bank>;

    BankPage(std::shared_ptr<Bank> bank, std::shared_ptr<User> user, std::shared_ptr<LedgerController> ledger,
             QWidget *parent = nullptr);
    ~BankPage() override;

    const std::shared_ptr<Bank> &bank() const { return m_bank; }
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
    const LoadingOverlay &loading() const { return m_loading; }
    // The open sheets (null when none).
    BankTransactionDetailSheet *detailSheet() const;
    BankEditSheet *editSheet() const;

    // What the buttons and a tap on a record do.
    void openForm(BankTransactionType direction);
    void openDetails(const std::shared_ptr<BankTransaction> &record);
    void openEditSheet();
    void askToDeleteAccount();

private:
    void redraw();
    void onState(const BankController::StatePtr &state);
    void applyEdit(const std::shared_ptr<Bank> &edited);

    std::shared_ptr<Bank> m_bank;
    std::shared_ptr<User> m_user;
    std::shared_ptr<LedgerController> m_ledger;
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
