#pragma once

#include "banks/BankEvents.h"
#include "banks/BankStates.h"
#include "core/Controller.h"
#include "home/data/LedgerRequest.h"

#include <memory>

class BankRepository;
class LedgerController;

// The controller of the bank pages: creates, edits and deletes accounts,
// and reads, adds and deletes their deposits and withdrawals. Its changes
// are begun with the ledger and their answers, success or failure, handed
// to it here, also after the page that asked has closed (a running handler
// keeps its controller alive); a page only shows the outcome. An account's
// records are read under the ledger's rule of reads, and the state hands
// back the records the ledger holds. Each page that needs one creates its
// own and closes it with itself.
class BankController : public Controller<BankEvent, BankState> {
public:
    // Takes the registry's repository, and its ledger when it has one.
    BankController();
    // `ledger` may be null (the controller alone: nothing is handed on).
    BankController(std::shared_ptr<BankRepository> repository, std::shared_ptr<LedgerController> ledger);

    // A new request for a change, made at the press: the ledger's current
    // record and a fresh id. The form takes its guard for this id and sends
    // the request with its event.
    LedgerRequest request() const;

private:
    // The event's request, or a new one when it carries none.
    LedgerRequest requestOf(const LedgerRequest &sent) const;
    // Tells the ledger that the change `request` is out.
    void beginChange(const LedgerRequest &request);

    QCoro::Task<> onCreate(std::shared_ptr<const BankCreateEvent> event);
    QCoro::Task<> onDelete(std::shared_ptr<const BankDeleteEvent> event);
    QCoro::Task<> onTransactionDelete(std::shared_ptr<const BankTransactionDeleteEvent> event);
    QCoro::Task<> onEdit(std::shared_ptr<const BankEditEvent> event);
    QCoro::Task<> onTransactionsLoad(std::shared_ptr<const BankTransactionsLoadEvent> event);
    QCoro::Task<> onTransactionAdd(std::shared_ptr<const BankTransactionAddEvent> event);

    std::shared_ptr<BankRepository> m_repository;
    // Null where there is none (the controller alone).
    std::shared_ptr<LedgerController> m_ledger;
};
