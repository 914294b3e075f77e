#pragma once

#include "core/Controller.h"
#include "home/data/LedgerEvents.h"
#include "home/data/LedgerStates.h"

#include <QCoro/QCoroTask>
#include <memory>

class AccountPartyRepository;
class TransactionRepository;
class UserRepository;

// Keeps the signed-in user's record consistent in memory after every change
// made anywhere in the program. It holds no data of its own: each event
// carries the record (or the part of it) to change, the handler changes it
// in place and emits a state that hands it back. Only the refresh talks to
// the server. Create it with makeController<LedgerController>().
class LedgerController : public Controller<LedgerEvent, LedgerState> {
public:
    // Takes the three repositories from the service registry.
    LedgerController();
    LedgerController(std::shared_ptr<UserRepository> users, std::shared_ptr<AccountPartyRepository> parties,
                     std::shared_ptr<TransactionRepository> transactions);

private:
    void registerHandlers();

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

    std::shared_ptr<UserRepository> m_users;
    std::shared_ptr<AccountPartyRepository> m_parties;
    std::shared_ptr<TransactionRepository> m_transactions;
};
