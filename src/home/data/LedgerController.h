#pragma once

#include "core/Controller.h"
#include "home/data/ChangeLog.h"
#include "home/data/LedgerEvents.h"
#include "home/data/LedgerRequest.h"
#include "home/data/LedgerStates.h"

#include <QCoro/QCoroTask>
#include <QHash>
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
// Every request of a book is made through request(): it names the record,
// the book (and party) it is for, has an id and notes the book's change
// count. Its answer acts on that record and book only: a book that is not
// current gets the change in its own objects, a record a refresh replaced
// passes the change on to the record that replaced it, a record gone with a
// logout (or a deleted book) gets nothing. A list answer is reconciled with
// the book's changes since its request was sent (ChangeLog), so a load never
// undoes a newer change; of two answers about one record, the one to the
// later request wins. An event without a request may name the record it was
// made for (one no longer current changes nothing), or acts on the current
// record. Only the refresh talks to the server; every change applied while
// it runs reaches the record it builds. Create it with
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

    // How many changes the ledger has made to its records (books, parties,
    // transactions, banks, the warehouse, and each refresh's new record) so
    // far.
    quint64 changeCount() const { return m_recordChanges; }

private:
    // The record and book an answer acts on.
    struct Target {
        std::shared_ptr<User> user;
        std::shared_ptr<Book> book;
        explicit operator bool() const { return user && book; }
    };
    using Replay = std::function<void(User &)>;

    // A made request acts on its book (by id) in its record, or in the
    // record a refresh replaced that record with; nothing when either is
    // gone, or for a request the ledger did not make.
    Target targetOf(const LedgerRequest &request);
    // The record that a refresh put in the place of `record` (itself when it
    // is current); null when it was not replaced by a refresh.
    std::shared_ptr<User> survivorOf(const std::shared_ptr<User> &record) const;
    ChangeLog &changesOf(const QString &bookId) { return m_changes[bookId]; }
    // Runs `apply` on the target's book; when it changed anything, every
    // refresh under way replays it on the record it builds.
    bool changeBook(const Target &target, std::function<bool(User &, Book &)> change);
    bool changeUser(const std::shared_ptr<User> &user, std::function<bool(User &)> apply);
    // The current book's parties in their order (see keepPartiesNewestFirst).
    static void orderParties(User &user);
    // Every refresh under way replays `replay` on the record it builds.
    void replayOnRefresh(const Replay &replay);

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
    quint64 m_recordChanges = 0;
    // Records replaced by a refresh (until a logout).
    std::vector<std::weak_ptr<User>> m_replaced;
    std::vector<std::weak_ptr<WareHouse>> m_replacedWarehouses;
    // Per book id: the changes made to its parties and transactions.
    QHash<QString, ChangeLog> m_changes;
    // The changes applied while each refresh under way runs.
    std::vector<std::shared_ptr<std::vector<Replay>>> m_refreshLogs;
    std::shared_ptr<UserRepository> m_users;
    std::shared_ptr<AccountPartyRepository> m_parties;
    std::shared_ptr<TransactionRepository> m_transactions;
};
