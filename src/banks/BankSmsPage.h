#pragma once

#include "banks/BankSmsController.h"
#include "home/HomeTabPage.h"
#include "ui/LoadingOverlay.h"

#include <QPointer>
#include <memory>

class BankSmsFilterChips;
class BankSmsListModel;
class FlowLayout;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QToolButton;
class PlatformAlertDialog;
class RaisedButton;
struct AccountParty;

// The bank-SMS tab: the bank deposits and withdrawals found in the device's
// messages, searchable and filterable; a message is registered as a
// party's transaction through the transaction add page and then shows
// struck through.
class BankSmsPage : public HomeTabPage {
    Q_OBJECT
public:
    explicit BankSmsPage(const HomeTabContext &context, QWidget *parent = nullptr);
    BankSmsPage(const HomeTabContext &context, std::shared_ptr<BankSmsController> controller,
                QWidget *parent = nullptr);
    ~BankSmsPage() override;
    void catchUp() override;

    const std::shared_ptr<BankSmsController> &controller() const { return m_controller; }
    // What the list shows now.
    const BankSmsList &shownItems() const;
    const BankSmsList &allItems() const { return m_allItems; }
    QLineEdit *searchField() const { return m_search; }

    // A tap on a row of the list.
    void openSms(const BankSmsPtr &sms);
    // Registers the SMS as a transaction of the party (opens the add page).
    void registerSms(const BankSmsPtr &sms, const std::shared_ptr<AccountParty> &party);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void onState(const BankSmsController::StatePtr &state);
    void rebuildChips(const BankSmsController::StatePtr &state);
    void refreshBody();
    // Runs the active search or filter again over the page's messages.
    void rerunResults();
    void openFilterSheet();
    void sendFilter(BankSmsListSortType sortType, bool showDeposits, bool showWithdrawals, const BankSmsList &items);

    std::shared_ptr<BankSmsController> m_controller;
    BankSmsController::StatePtr m_state;
    BankSmsList m_allItems;
    BankSmsList m_searchItems;
    BankSmsList m_filteredItems;
    bool m_showDeposits = true;
    bool m_showWithdrawals = true;
    BankSmsListSortType m_sortType = BankSmsListSortType::newest;
    LoadingOverlay m_overlay;
    bool m_opened = false;
    bool m_rerunOnShow = false;
    QPointer<PlatformAlertDialog> m_infoDialog;

    QStackedWidget *m_body;
    QLineEdit *m_search;
    QToolButton *m_filterButton;
    QWidget *m_chips;
    FlowLayout *m_chipsLayout;
    QWidget *m_chipsGap;
    QListView *m_list;
    BankSmsListModel *m_model;
    QLabel *m_empty;
};
