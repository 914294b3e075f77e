#pragma once

#include "banks/BankEvents.h"
#include "banks/BankStates.h"
#include "core/Controller.h"

#include <memory>

class BankRepository;

// The controller of the bank pages: creates, edits and deletes accounts,
// and loads, adds and deletes their deposits and withdrawals. Each page
// that needs one creates its own and closes it with itself; it keeps
// nothing between events.
class BankController : public Controller<BankEvent, BankState> {
public:
    // Takes the registry's repository.
    BankController();
    explicit BankController(std::shared_ptr<BankRepository> repository);

private:
    QCoro::Task<> onCreate(std::shared_ptr<const BankCreateEvent> event);
    QCoro::Task<> onDelete(std::shared_ptr<const BankDeleteEvent> event);
    QCoro::Task<> onTransactionDelete(std::shared_ptr<const BankTransactionDeleteEvent> event);
    QCoro::Task<> onEdit(std::shared_ptr<const BankEditEvent> event);
    QCoro::Task<> onTransactionsLoad(std::shared_ptr<const BankTransactionsLoadEvent> event);
    QCoro::Task<> onTransactionAdd(std::shared_ptr<const BankTransactionAddEvent> event);

    std::shared_ptr<BankRepository> m_repository;
};
