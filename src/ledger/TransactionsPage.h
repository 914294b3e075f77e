#pragma once

#include "core/records/Book.h"
#include "core/records/BookTransaction.h"
#include "home/HomeTabPage.h"
#include "home/data/LedgerController.h"
#include "home/data/TransactionController.h"
#include "ui/LoadingOverlay.h"
#include "ui/ModalLayer.h"

#include <QPointer>
#include <algorithm>
#include <memory>
#include <optional>

class BookTransactionsModel;
class QLabel;
class QListView;
class QStackedWidget;
class QToolButton;
class SearchField;
class TransactionFilterChips;

// The amounts tab: every money transaction and invoice of the current book,
// newest first, with a search, the sort and filter sheet and its chips. A
// tap on a row opens the transaction's detail sheet.
//
// The page list is the current book's own transaction list (what the ledger
// changes in place shows here on the next rebuild). A ledger refresh empties
// the page's view of it, never the book's list, until the reload answers.
// A search runs on the page, over an index of the list kept from keystroke
// to keystroke and across changes, and shows the matching places of the
// list; the tab redraws only while in view, and catches up when shown.
class TransactionsPage : public HomeTabPage {
    Q_OBJECT
public:
    TransactionsPage(const HomeTabContext &context, std::shared_ptr<TransactionController> controller,
                     QWidget *parent = nullptr);
    ~TransactionsPage() override;

    void showUser(const std::shared_ptr<User> &user) override;
    void catchUp() override;

    const std::shared_ptr<TransactionController> &controller() const { return m_controller; }
    // The transactions the page shows before any search or filter (valid
    // until that list changes).
    const BookTransactionList &pageList() const;
    SearchField *searchField() const { return m_search; }
    QToolButton *filterButton() const { return m_filter; }
    TransactionFilterChips *filterChips() const { return m_chips; }
    QListView *listView() const { return m_list; }
    BookTransactionsModel *listModel() const { return m_model; }
    // The text shown in place of the list; empty while the list shows.
    QString listMessage() const;
    bool showsSearchingImage() const;
    const LoadingOverlay &loading() const { return m_loading; }
    ListSortType sort() const { return m_sort; }
    TransactionKinds kinds() const { return m_kinds; }

    ModalLayer *openFilterSheet();
    // Opens the detail sheet of a row; nothing for a row without its party.
    ModalLayer *openRow(int row);

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::shared_ptr<Book> currentBook() const;
    // A request for the shown book (made by the ledger when there is one).
    LedgerRequest bookRequest() const;
    void start();
    void onState(const TransactionController::StatePtr &state);
    void onLedgerState(const LedgerController::StatePtr &state);
    // Draws the list with its active search or sort; out of view, once the
    // page comes into view.
    void rebuild();
    void redraw();
    void closeOpenSheet();
    // The search index of the page list with the book's parties: made on the
    // first search, then kept and brought up to date after each change.
    TransactionSearchIndex &searchIndex();
    // The current book's parties (none without a book), as the index reads
    // them.
    const AccountPartyList &bookParties() const;
    // Makes the next part of the search index (the first places of the
    // list), and asks for the next turn until it is whole.
    void indexPart();
    void queueIndexPart();
    // The page list, shared with the model without copying it.
    std::shared_ptr<const BookTransactionList> sharedPageList() const;

    std::shared_ptr<TransactionController> m_controller;
    TransactionController::StatePtr m_lastState;
    // Where the page list comes from: the book's own list, nothing (after a
    // refresh, until the reload answers), or a loaded list the ledger has not
    // merged into the book yet.
    enum class ListSource { book, emptied, loaded };
    ListSource m_source = ListSource::book;
    std::shared_ptr<BookTransactionList> m_loaded = std::make_shared<BookTransactionList>();
    std::unique_ptr<TransactionSearchIndex> m_searchIndex;
    // What may have changed since the index was synced: nothing, only
    // records added (no record changed in place), or anything.
    enum class IndexChange { none, added, any };
    IndexChange m_indexStale = IndexChange::none;
    void noteIndexChange(IndexChange change) { m_indexStale = std::max(m_indexStale, change); }
    bool m_indexQueued = false;
    // The index covers only the first m_indexedPlaces places of the list.
    bool m_indexPartial = false;
    size_t m_indexedPlaces = 0;
    // A redraw waits for the page to come into view.
    bool m_redrawOnShow = false;
    QString m_bookId;
    // What narrows or orders the list: it runs again over the current list
    // on every redraw (a ledger change, another book, a reload).
    enum class ListQuery { none, search, sort };
    ListQuery m_query = ListQuery::none;
    ListSortType m_sort = ListSortType::newest;
    TransactionKinds m_kinds;
    LoadingOverlay m_loading;
    QPointer<ModalLayer> m_openSheet;

    SearchField *m_search;
    QToolButton *m_filter;
    TransactionFilterChips *m_chips;
    QStackedWidget *m_area;
    QListView *m_list;
    BookTransactionsModel *m_model;
    QWidget *m_messageBox;
    QLabel *m_searchingImage;
    QLabel *m_message;
};
