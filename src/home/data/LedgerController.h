#pragma once

#include "core/Controller.h"
#include "home/data/LedgerEvents.h"
#include "home/data/LedgerStates.h"

#include <QCoro/QCoroTask>
#include <memory>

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
// An event may name the record it was made for; an event for a record that
// is no longer current (a refresh, a logout came meanwhile) changes nothing.
// An event that names none acts on the current record. Only the refresh
// talks to the server. Create it with makeController<LedgerController>().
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
    // The record the shell opened with (a refresh replaces it later).
    void setUser(std::shared_ptr<User> user) { m_user = std::move(user); }

private:
    void registerHandlers();
    // The record an event acts on: the current one when the event names
    // none or names the current one, else null (an outdated record). Before
    // any record is current, the first one named becomes current.
    std::shared_ptr<User> recordFor(const std::shared_ptr<User> &named);
    // The current record's warehouse when `named` is null or is it; else
    // null (see recordFor). Without a current record, `named` itself.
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

    // Warehouse.
    void onCommodityAdded(std::shared_ptr<const LedgerCommodityAddedEvent> event);
    void onCommodityEdited(std::shared_ptr<const LedgerCommodityEditedEvent> event);
    void onCommodityDeleted(std::shared_ptr<const LedgerCommodityDeletedEvent> event);
    void onWarehouseIOAdded(std::shared_ptr<const LedgerWarehouseIOAddedEvent> event);
    void onWarehouseIODeleted(std::shared_ptr<const LedgerWarehouseIODeletedEvent> event);

    // Profile and logout.
    void onProfileUpdated(std::shared_ptr<const LedgerProfileUpdatedEvent> event);
    void onLogout(std::shared_ptr<const LedgerLogoutEvent> event);

    std::shared_ptr<User> m_user;
    std::shared_ptr<UserRepository> m_users;
    std::shared_ptr<AccountPartyRepository> m_parties;
    std::shared_ptr<TransactionRepository> m_transactions;
};
