#pragma once

#include "core/records/AccountParty.h"
#include "core/records/AccountPartyNote.h"
#include "core/records/Book.h"
#include "core/records/BookTransaction.h"
#include "core/records/User.h"
#include "home/data/LedgerController.h"
#include "home/data/LedgerLookup.h"
#include "ledger/AccountPartyController.h"
#include "home/data/TransactionController.h"
#include "ui/LoadingOverlay.h"
#include "ui/ModalLayer.h"
#include "ui/Page.h"

#include <QPointer>
#include <memory>

class CircularProgress;
class ModalLayer;
class PartyTransactionsModel;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QToolButton;
class TransactionFilterChips;

// The page of one account party of the current book: its balance, the call,
// message, note and report tiles, a search and a filter over its amounts, the
// list of amounts (or of notes), and the buttons that record money received
// or paid and goods bought or sold. The app bar edits or deletes the party.
// It closes with the party (std::shared_ptr<AccountParty> in the result)
// when the party was deleted, otherwise without a result.
class AccountPartyPage : public Page {
    Q_OBJECT
public:
    // What the page closes with: the deleted party (none when it closes without).
    using Result = std::shared_ptr<AccountParty>;

    // `partyJustCreated`: the party list opens the page right after creating
    // the party, so the opening balance is offered. The page keeps the ids of
    // the party and of the ledger's current book, and reads their current
    // objects from the ledger whenever it acts or redraws; it closes when
    // either is gone (deleted, or gone with a refresh, a book switch or a
    // logout).
    AccountPartyPage(std::shared_ptr<AccountParty> party, std::shared_ptr<LedgerController> ledger,
                     bool partyJustCreated = false, QWidget *parent = nullptr);
    // The same; `user` is not kept (the ledger's current record is read).
    AccountPartyPage(std::shared_ptr<AccountParty> party, std::shared_ptr<User> user,
                     std::shared_ptr<LedgerController> ledger, bool partyJustCreated = false,
                     QWidget *parent = nullptr);
    ~AccountPartyPage() override;

    // The party's current object (null once it is gone).
    std::shared_ptr<AccountParty> party() const;
    const QString &partyId() const { return m_partyId; }
    const QString &bookId() const { return m_bookId; }
    const BookTransactionList &transactions() const { return m_transactions; }
    const std::shared_ptr<TransactionController> &transactionController() const { return m_transactionController; }
    const std::shared_ptr<AccountPartyController> &partyController() const { return m_partyController; }

    QLabel *balanceAmount() const { return m_balanceAmount; }
    QLabel *balanceWord() const { return m_balanceWord; }
    QLineEdit *searchField() const { return m_search; }
    QToolButton *filterButton() const { return m_filter; }
    TransactionFilterChips *filterChips() const { return m_chips; }
    QWidget *segmentBar() const { return m_segmentBar; }
    QListView *listView() const { return m_list; }
    PartyTransactionsModel *listModel() const { return m_model; }
    // The text shown in place of the list ("هنوز مبلغی ثبت نشده", ...);
    // empty while the list or the spinner shows.
    QString listMessage() const;
    bool isListSpinnerShown() const;
    QWidget *actionTile(AccountPartyActionType type) const;
    QPushButton *paidButton() const { return m_paid; }
    QPushButton *receivedButton() const { return m_received; }
    QPushButton *soldButton() const { return m_sold; }
    QPushButton *boughtButton() const { return m_bought; }
    const LoadingOverlay &loading() const { return m_loading; }

    // What the tiles and buttons do.
    void runAction(AccountPartyActionType type);
    void openAddPage(BookTransActionType direction);
    // Opens the detail sheet of a row of the amounts list.
    void openTransaction(int row);
    // The new-invoice page (a warehouse page, reached through its hook).
    void openInvoicePage(BookTransActionType direction);
    // What "خواندم" of the no-commodity dialog does: the new-commodity page
    // (an entry point); when it closes with a commodity, the ledger hears of
    // it and the invoice page of `direction` follows.
    void openCommodityCreatePage(BookTransActionType direction);
    void askDelete();
    // Remembers a sheet the page opened (detail, report range, edit), so
    // that a later answer closes that sheet only, and only while it is open.
    void setOpenSheet(ModalLayer *sheet);

private:
    void start();
    // What the page shows when its party, record or book is gone meanwhile.
    const AccountParty &shownParty() const;
    const User &shownUser() const;
    const Book &shownBook() const;
    // The search index of the party's transactions: made on the first
    // search, then kept and brought up to date after each change.
    TransactionSearchIndex &searchIndex();
    // A request for the page's party, book and the current record.
    LedgerRequest partyRequest() const;
    // Closes the page when its book or party is no longer in the current record.
    bool closeWhenGone();
    void onTransactionState(const TransactionController::StatePtr &state);
    void onPartyState(const AccountPartyController::StatePtr &state);
    void onLedgerState(const LedgerController::StatePtr &state);
    // The party's amounts from the current book. `oneAdded`: the book's
    // list changed by one added record only, so only that one is read.
    void takeBookTransactions(bool oneAdded = false);
    void rebuildList();
    void showBalance();
    void showNotes();
    void closeOpenSheet();
    void launchPhoneLink(bool call);
    void offerPdf(const QString &file, const QString &name);
    void showNoCommodityDialog(BookTransActionType direction);

    QString m_partyId;
    QString m_bookId;
    // The party the page was opened with, only until the ledger holds it (a
    // party just made reaches the ledger after its page opened).
    std::shared_ptr<AccountParty> m_openedParty;
    bool m_partyKnown = false;
    bool m_closing = false;
    std::shared_ptr<LedgerController> m_ledger;
    std::shared_ptr<TransactionController> m_transactionController;
    std::shared_ptr<AccountPartyController> m_partyController;

    BookTransactionList m_transactions;
    // The book's list as last taken (by address), and which places of it
    // were the party's; empty when the amounts changed otherwise since.
    std::vector<const BookTransaction *> m_bookSeen;
    std::vector<char> m_bookSeenMine;
    std::unique_ptr<TransactionSearchIndex> m_searchIndex;
    bool m_indexStale = false;
    // What narrows or orders the amounts; it runs again over the party's
    // current amounts on every redraw.
    enum class ListQuery { none, search, sort };
    ListQuery m_listQuery = ListQuery::none;
    std::shared_ptr<const TransactionSortedState> m_sorted;
    AccountPartyNoteList m_notes;
    SegmentType m_segment = SegmentType::transactions;
    ListSortType m_sortType = ListSortType::newest;
    TransactionKinds m_kinds;
    TransactionController::StatePtr m_lastTransactionState;
    LoadingOverlay m_loading;
    QPointer<ModalLayer> m_openSheet;

    class AppBar *m_appBar;
    QLabel *m_balanceAmount;
    QLabel *m_balanceWord;
    QList<std::pair<AccountPartyActionType, QWidget *>> m_tiles;
    QLineEdit *m_search;
    QToolButton *m_filter;
    TransactionFilterChips *m_chips;
    QWidget *m_segmentBar;
    QPushButton *m_segmentTransactions;
    QPushButton *m_segmentNotes;
    QStackedWidget *m_area;
    QListView *m_list;
    PartyTransactionsModel *m_model;
    QListView *m_notesList;
    QStandardItemModel *m_notesModel;
    QWidget *m_messageBox;
    QLabel *m_searchingImage;
    QLabel *m_message;
    CircularProgress *m_spinner;
    QPushButton *m_paid;
    QPushButton *m_received;
    QPushButton *m_sold;
    QPushButton *m_bought;
};
