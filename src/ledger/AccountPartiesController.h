#pragma once

#include "core/Controller.h"
#include "ledger/AccountPartiesEvents.h"
#include "ledger/AccountPartiesStates.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <functional>
#include <memory>

class AccountPartyRepository;
class TransactionRepository;

// Serves the party list of the current book: loads its parties and
// transactions, creates parties, works out the book's totals for a period,
// searches, sorts and filters the list, answers whether a party may be
// added now and decides when the list's first-run tutorial is due. It keeps
// no data between events: each event carries what it needs and each result
// travels in a state. Create it with makeController<AccountPartiesController>().
class LedgerController;

class AccountPartiesController : public Controller<AccountPartiesEvent, AccountPartiesState> {
public:
    using Clock = std::function<QDateTime()>;

    // Takes both repositories from the service registry.
    AccountPartiesController();
    // `clock` gives the present moment for the totals (the system clock when
    // empty).
    AccountPartiesController(std::shared_ptr<AccountPartyRepository> parties,
                             std::shared_ptr<TransactionRepository> transactions, Clock clock = {});

    static QString emptyNameMessage() { return QStringLiteral("نام طرف حساب را وارد کنید"); }

protected:
    bool isSameState(const StatePtr &current, const StatePtr &next) const override;

private:
    void onOpenNewParty(std::shared_ptr<const AccountPartiesOpenNewPartyEvent> event);
    QCoro::Task<> onLoad(std::shared_ptr<const AccountPartiesLoadEvent> event);
    QCoro::Task<> onTransactionsLoad(std::shared_ptr<const AccountPartiesTransactionsLoadEvent> event);
    QCoro::Task<> onAdd(std::shared_ptr<const AccountPartiesAddEvent> event);
    void onNewPartyRequest(std::shared_ptr<const AccountPartiesNewPartyRequestEvent> event);
    void onTotals(std::shared_ptr<const AccountPartiesTotalsEvent> event);
    void onBreakdownToggle(std::shared_ptr<const AccountPartiesBreakdownToggleEvent> event);
    void onSearch(std::shared_ptr<const AccountPartiesSearchEvent> event);
    void onSort(std::shared_ptr<const AccountPartiesSortEvent> event);

    // Null where the registry has none (tests of the controller alone).
    std::shared_ptr<LedgerController> m_ledger;
    std::shared_ptr<AccountPartyRepository> m_parties;
    std::shared_ptr<TransactionRepository> m_transactions;
    Clock m_clock;
};
