#pragma once

#include "core/Controller.h"
#include "home/data/ChangeLog.h"
#include "home/data/LedgerEvents.h"
#include "home/data/LedgerRequest.h"
#include "home/data/LedgerStates.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <functional>
#include <memory>
#include <vector>

class AccountPartyRepository;
class TransactionRepository;
class UserRepository;

// Holds the signed-in user's current record and keeps it consistent in
// memory after every change made anywhere in the program. For the life of a
// user record it keeps one object per book, party, bank, commodity and
// transaction id: an edit copies the server's fields into the object that is
// already there, so every page that reads it sees the change. Pages keep ids
// and read the current record through user() when they act or redraw.
//
// Changes: the controller that sends a change to the server begins it here
// (beginChange) with its request, and hands the answer in, success or
// failure, as an event that carries the same id; that ends the change. An
// answer acts on the record (and book) its request named: a book that is not
// current gets the change in its own objects, a record a refresh replaced
// passes it on to the record that replaced it, a record gone with a logout
// (or a deleted book) gets nothing. Of two answers about one record, the one
// to the later request wins.
//
// Reads: one rule, in read(), for every read of every record kind (the
// refresh, a book's lists, a party's transactions, a bank's records, a
// commodity's movements). A read is sent only while no change is out, and
// its answer is taken only when no change began or ended while it was out
// (the change count, changeCount(), is the same as when it was sent);
// otherwise it is asked again once the changes are in, and the views keep
// the last agreed state meanwhile. A read taken replaces what it covers, so
// every view then equals a fresh load. Create it with
// makeController<LedgerController>().
class LedgerController : public Controller<LedgerEvent, LedgerState> {
public:
    // Takes the three repositories from the service registry.
    LedgerController();
    LedgerController(std::shared_ptr<UserRepository> users, std::shared_ptr<AccountPartyRepository> parties,
                     std::shared_ptr<TransactionRepository> transactions);

    // The current user record: the one the home shell opened with, or the
    // one the latest successful refresh loaded. Null before and after a
    // session.
    const std::shared_ptr<User> &user() const { return m_user; }
    // The record the shell opened with (a refresh replaces it later). Its
    // current book is saved as the current one.
    void setUser(std::shared_ptr<User> user);

    // A new request for the current record's book `bookId` (the current book
    // when empty) and the party `partyId`: a fresh id, the book's change
    // count now and the book's currency. Its user is null without a current
    // record, its book id empty without such a book.
    LedgerRequest request(const QString &partyId = QString(), const QString &bookId = QString());

    // The record an answer for `named` acts on: `named` when current, the
    // current record when a refresh replaced `named`; else null.
    std::shared_ptr<User> recordOf(const std::shared_ptr<User> &named) const { return survivorOf(named); }

    // The ledger's own transactions of the book `request` names, in the
    // record it acts on (recordOf): all of them, or the party `partyId`'s.
    BookTransactionList heldTransactions(const LedgerRequest &request, const QString &partyId = QString()) const;

    // A request for the current record that names no book (banks, the
    // warehouse, books, the profile).
    LedgerRequest recordRequest() const;

    // A change sent to the server with `request`: it is out until its
    // answer (an event whose changeId is request.id) is handed in. Returns
    // the request.
    LedgerRequest beginChange(LedgerRequest request);
    // Hands in the answer to a change at once (not on a later turn, so that
    // no answer waits in a queue that may not run again).
    void answer(EventPtr event) { dispatch(event); }
    template <typename E, typename... Args>
    void answer(Args &&...args) {
        dispatch(std::make_shared<const E>(std::forward<Args>(args)...));
    }

    // True while a change is out.
    bool hasChangesOut() const { return !m_changesOut.isEmpty(); }
    // The change count: it moves whenever a change begins or ends, a book is
    // picked or the session ends. A read is taken only when
    // it is the same as when the read was sent.
    quint64 changeCount() const { return m_changeCount; }

    // The one rule of reads. `fetch` sends the read and gives the event that
    // takes its answer into the ledger (null when the read failed: nothing is
    // taken). The read is sent once no change is out; its event is handled
    // at once when no change began or ended meanwhile, else it is sent again
    // once the changes are in. True when its answer was taken; false when it
    // failed or the session ended.
    using ReadFetch = std::function<QCoro::Task<EventPtr>()>;
    QCoro::Task<bool> read(ReadFetch fetch);

private:
    // The record and book an answer acts on.
    struct Target {
        std::shared_ptr<User> user;
        std::shared_ptr<Book> book;
        explicit operator bool() const { return user && book; }
    };

    // A made request acts on its book (by id) in its record, or in the
    // record a refresh replaced that record with; nothing when either is
    // gone, or for a request the ledger did not make.
    Target targetOf(const LedgerRequest &request);
    // The record that a refresh put in the place of `record` (itself when it
    // is current); null when it was not replaced by a refresh.
    std::shared_ptr<User> survivorOf(const std::shared_ptr<User> &record) const;
    ChangeLog &changesOf(const QString &bookId) { return m_changes[bookId]; }
    // Runs `change` on the target's book; the book's party list keeps its
    // order.
    bool changeBook(const Target &target, const std::function<bool(User &, Book &)> &change);
    // The current book's parties in their order (see keepPartiesNewestFirst).
    static void orderParties(User &user);
    // Ends the change `id` (nothing for 0 or an id not out); reads waiting
    // for the changes to be in go on once none is out.
    void endChange(quint64 id);
    // Ends a change when the handler of its answer has applied it.
    struct ChangeEnd {
        LedgerController &ledger;
        quint64 id;
        ~ChangeEnd() { ledger.endChange(id); }
    };
    // Awaits the moment no change is out.
    QCoro::Task<> changesIn();

    void registerHandlers();
    // The record an answer acts on: the one it names when current, the
    // current one when a refresh replaced the named one; null when it names
    // none or a record gone with a logout. Before any record is current,
    // the first one named becomes current.
    std::shared_ptr<User> recordFor(const std::shared_ptr<User> &named);
    // The same for a warehouse: `named` when it is the current record's or
    // no record is current, the current record's when `named` belonged to a
    // record a refresh replaced; else null.
    std::shared_ptr<WareHouse> warehouseFor(const std::shared_ptr<WareHouse> &named);

    // Refresh, first run and tab requests.
    QCoro::Task<> onRefresh(std::shared_ptr<const LedgerRefreshEvent> event);
    void onRefreshTaken(std::shared_ptr<const LedgerRefreshTakenEvent> event);
    void onNewUserCheck(std::shared_ptr<const LedgerNewUserCheckEvent> event);
    void onDashboardTutorial(std::shared_ptr<const LedgerDashboardTutorialEvent> event);
    void onDrawerTutorial(std::shared_ptr<const LedgerDrawerTutorialEvent> event);
    void onShowMainPage(std::shared_ptr<const LedgerShowMainPageEvent> event);
    void onShowNewBookPage(std::shared_ptr<const LedgerShowNewBookPageEvent> event);
    void onShowWarehousePage(std::shared_ptr<const LedgerShowWarehousePageEvent> event);

    // Transactions.
    void onTransactionAdded(std::shared_ptr<const LedgerTransactionAddedEvent> event);
    void onTransactionEdited(std::shared_ptr<const LedgerTransactionEditedEvent> event);
    void onTransactionDeleted(std::shared_ptr<const LedgerTransactionDeletedEvent> event);
    void onTransactionsLoaded(std::shared_ptr<const LedgerTransactionsLoadedEvent> event);

    // Parties.
    void onAccountPartiesLoaded(std::shared_ptr<const LedgerAccountPartiesLoadedEvent> event);
    void onAccountPartyCreated(std::shared_ptr<const LedgerAccountPartyCreatedEvent> event);
    void onAccountPartyEdited(std::shared_ptr<const LedgerAccountPartyEditedEvent> event);
    void onAccountPartyDeleted(std::shared_ptr<const LedgerAccountPartyDeletedEvent> event);

    // Books.
    void onBookCreated(std::shared_ptr<const LedgerBookCreatedEvent> event);
    void onBookEdited(std::shared_ptr<const LedgerBookEditedEvent> event);
    void onBookSelected(std::shared_ptr<const LedgerBookSelectedEvent> event);
    void onBookDeleted(std::shared_ptr<const LedgerBookDeletedEvent> event);

    // Banks.
    void onBankAdded(std::shared_ptr<const LedgerBankAddedEvent> event);
    void onBankEdited(std::shared_ptr<const LedgerBankEditedEvent> event);
    void onBankDeleted(std::shared_ptr<const LedgerBankDeletedEvent> event);
    void onBankTransactionAdded(std::shared_ptr<const LedgerBankTransactionAddedEvent> event);
    void onBankTransactionDeleted(std::shared_ptr<const LedgerBankTransactionDeletedEvent> event);
    void onBankRecordsLoaded(std::shared_ptr<const LedgerBankRecordsLoadedEvent> event);

    // Warehouse.
    void onCommodityAdded(std::shared_ptr<const LedgerCommodityAddedEvent> event);
    void onCommodityEdited(std::shared_ptr<const LedgerCommodityEditedEvent> event);
    void onCommodityDeleted(std::shared_ptr<const LedgerCommodityDeletedEvent> event);
    void onWarehouseIOAdded(std::shared_ptr<const LedgerWarehouseIOAddedEvent> event);
    void onWarehouseIODeleted(std::shared_ptr<const LedgerWarehouseIODeletedEvent> event);
    void onCommodityMovementsLoaded(std::shared_ptr<const LedgerCommodityMovementsLoadedEvent> event);

    // Profile and logout.
    void onProfileUpdated(std::shared_ptr<const LedgerProfileUpdatedEvent> event);
    void onLogout(std::shared_ptr<const LedgerLogoutEvent> event);

    std::shared_ptr<User> m_user;
    quint64 m_changeCount = 0;
    // The ids of the changes out.
    QSet<quint64> m_changesOut;
    // Moves at every logout: a read sent before one takes nothing.
    quint64 m_session = 0;
    // Reads waiting for the changes to be in.
    std::unique_ptr<QObject> m_changesInNotifier;
    // Records of sessions that ended (while anything still holds them).
    std::vector<std::weak_ptr<User>> m_loggedOut;
    // Records replaced by a refresh (until a logout).
    std::vector<std::weak_ptr<User>> m_replaced;
    std::vector<std::weak_ptr<WareHouse>> m_replacedWarehouses;
    // Per book id: the last answer taken for each party and transaction.
    QHash<QString, ChangeLog> m_changes;
    std::shared_ptr<UserRepository> m_users;
    std::shared_ptr<AccountPartyRepository> m_parties;
    std::shared_ptr<TransactionRepository> m_transactions;
};
