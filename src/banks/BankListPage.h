#pragma once

#include "home/HomeTabPage.h"

#include <memory>

class BankListModel;
class LiquidityCard;
class QLabel;
class QPushButton;
class TapListView;
struct Bank;

// The home shell's bank tab: the total of the user's accounts, the accounts
// with their balances, and "حساب جدید". An account opens its page. The
// list draws the ledger's current record on every ledger state: the pages'
// controllers hand a new or deleted account to the ledger.
class BankListPage : public HomeTabPage {
    Q_OBJECT
public:
    explicit BankListPage(const HomeTabContext &context, QWidget *parent = nullptr);
    ~BankListPage() override;

    void showUser(const std::shared_ptr<User> &user) override;

    LiquidityCard *totalCard() const { return m_total; }
    TapListView *listView() const { return m_list; }
    BankListModel *model() const { return m_model; }
    QLabel *emptyLabel() const { return m_empty; }
    QPushButton *addButton() const { return m_add; }
    // What the list shows now: its rows and the total's amount text.
    int rowCount() const;
    QString totalText() const;

    // What a tap on an account and on "حساب جدید" do.
    void openBank(const std::shared_ptr<Bank> &bank);
    void openCreatePage();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void redraw();
    void placeAddButton();

    LiquidityCard *m_total;
    BankListModel *m_model;
    TapListView *m_list;
    QLabel *m_empty;
    QPushButton *m_add;
};
