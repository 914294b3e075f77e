#pragma once

#include "home/HomeTabPage.h"
#include "ledger/AccountPartiesController.h"
#include "ledger/AccountPartiesQueries.h"
#include "ledger/AccountPartiesSummaryCard.h"

#include <QPointer>
#include <memory>

class AccountPartiesFilterChips;
class AccountPartiesFilterSheet;
class AccountPartiesListModel;
class AccountPartyNewSheet;
class AccountPartyTile;
class CircularProgress;
class CoachMarkOverlay;
class NeedBookDialog;
class QButtonGroup;
class QLabel;
class QListView;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class SearchField;
class ToggleSwitch;
struct LedgerState;

// The home shell's main tab: the parties of the current book under a
// summary of the book's balance, with the period of that summary, a switch
// to split it into claim and debt, a search field, the sort and filter
// sheet with its chips, and a floating button that adds a party. A tap on a
// party opens its page. The page follows its own AccountPartiesController
// and the shell's ledger, whose states tell it when the book, its
// transactions or its parties changed elsewhere; a first-run tutorial
// explains the summary, the period, the switch and the filter button.
//
// The page's party list is the current book's list itself (a party the
// shell puts into the book shows up here) until a book is deleted or
// another one chosen; the next load makes it the book's list again.
class AccountPartiesPage : public HomeTabPage {
    Q_OBJECT
public:
    AccountPartiesPage(const HomeTabContext &context, std::shared_ptr<AccountPartiesController> controller,
                       QWidget *parent = nullptr);
    ~AccountPartiesPage() override;

    void showUser(const std::shared_ptr<User> &user) override;
    void catchUp() override;

    const std::shared_ptr<AccountPartiesController> &controller() const { return m_controller; }
    // The page's party list.
    const AccountPartyList &parties() const { return *m_parties; }
    const BookSummary &summary() const { return m_summary; }
    DateFilter period() const { return m_period; }
    bool breakdownShown() const { return m_breakdown; }
    const PartySortChoice &sortChoice() const { return m_sortChoice; }

    AccountPartiesSummaryCard *summaryCard() const { return m_summaryCard; }
    QWidget *periodRow() const { return m_periodRow; }
    QRadioButton *periodButton(DateFilter period) const;
    ToggleSwitch *breakdownSwitch() const { return m_breakdownSwitch; }
    SearchField *searchField() const { return m_search; }
    QToolButton *filterButton() const { return m_filterButton; }
    AccountPartiesFilterChips *filterChips() const { return m_chips; }
    QListView *listView() const { return m_list; }
    AccountPartiesListModel *listModel() const { return m_model; }
    QPushButton *newPartyButton() const { return m_newParty; }
    // The text shown in place of the list (empty while the list shows).
    QString listMessage() const;
    bool showsProgress() const;
    bool showsNothingFoundImage() const;

    // Opens the sort and filter sheet with the page's choice.
    AccountPartiesFilterSheet *openFilterSheet();
    // Opens the new-party sheet (at most one at a time).
    AccountPartyNewSheet *openNewPartySheet();
    AccountPartyNewSheet *newPartySheet() const;
    CoachMarkOverlay *tutorial() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void onState(const AccountPartiesController::StatePtr &state);
    void onLedgerState(const std::shared_ptr<const LedgerState> &state);
    void showSummary();
    // Draws the list area with the active query; out of view, once the
    // page comes into view.
    void showListArea(bool toTop = false);
    void drawListArea(bool toTop);
    void showList(const AccountPartyList &parties, bool toTop);
    void showMessage(const QString &text, bool withImage);
    void adoptLoadedList(AccountPartyList loaded, const LedgerRequest &request);
    // Asks for the current book's parties, for the ledger's current record.
    void loadParties();
    void takeBookSummary(const std::shared_ptr<Book> &book);
    void choosePeriod(DateFilter period);
    void showTutorial();
    void placeNewPartyButton();
    std::shared_ptr<Book> currentBook() const;
    // Makes the page's list the current book's own (after a refresh the
    // record holds new book objects).
    void followCurrentBook();

    // The list's active query, run again over the current parties whenever
    // the list is drawn: the search of the field, or the sheet's sort and
    // filter, whichever was asked for last.
    enum class ListQuery { none, search, sort };
    ListQuery m_query = ListQuery::none;

    std::shared_ptr<AccountPartiesController> m_controller;
    AccountPartiesController::StatePtr m_latest;
    std::shared_ptr<AccountPartyList> m_parties;
    BookSummary m_summary;
    DateFilter m_period = DateFilter::total;
    bool m_breakdown = false;
    bool m_listAreaOnShow = false;
    PartySortChoice m_sortChoice;

    AccountPartiesSummaryCard *m_summaryCard = nullptr;
    QWidget *m_controls = nullptr;
    QWidget *m_periodRow = nullptr;
    QButtonGroup *m_periods = nullptr;
    ToggleSwitch *m_breakdownSwitch = nullptr;
    SearchField *m_search = nullptr;
    QToolButton *m_filterButton = nullptr;
    AccountPartiesFilterChips *m_chips = nullptr;
    QStackedWidget *m_listArea = nullptr;
    QListView *m_list = nullptr;
    AccountPartiesListModel *m_model = nullptr;
    AccountPartyTile *m_tile = nullptr;
    CircularProgress *m_progress = nullptr;
    QLabel *m_messageImage = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_newParty = nullptr;
    QPointer<AccountPartyNewSheet> m_newPartySheet;
    QPointer<CoachMarkOverlay> m_tutorial;
};
