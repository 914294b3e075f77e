#include "banks/BankController.h"

#include "banks/BankInput.h"
#include "home/data/BankRepository.h"
#include "core/ServiceRegistry.h"
#include "core/format/IsoDateText.h"

BankController::BankController() : BankController(serviceRegistry().get<BankRepository>()) {}

BankController::BankController(std::shared_ptr<BankRepository> repository)
    : Controller(std::make_shared<BankInitialState>()), m_repository(std::move(repository)) {
    on<BankCreateEvent>(&BankController::onCreate);
    on<BankDeleteEvent>(&BankController::onDelete);
    on<BankTransactionDeleteEvent>(&BankController::onTransactionDelete);
    on<BankEditEvent>(&BankController::onEdit);
    on<BankTransactionsLoadEvent>(&BankController::onTransactionsLoad);
    on<BankTransactionAddEvent>(&BankController::onTransactionAdd);
}

QCoro::Task<> BankController::onCreate(std::shared_ptr<const BankCreateEvent> event) {
    const bankinput::BalanceReading reading = bankinput::readBalance(event->balanceText);
    if (const auto *refusal = std::get_if<QString>(&reading)) {
        emitNew<BankBalanceInvalidState>(*refusal);
        co_return;
    }
    std::optional<qint64> balance;
    if (const auto *value = std::get_if<qint64>(&reading))
        balance = *value;
    emitNew<BankLoadingState>();
    // The server decides on an empty or repeated name.
    BankResult result =
        co_await m_repository->createBank(event->name.trimmed(), event->description.trimmed(), balance);
    emitNew<BankCreatedState>(std::move(result));
}

QCoro::Task<> BankController::onEdit(std::shared_ptr<const BankEditEvent> event) {
    if (!event->bank)
        co_return;
    if (bankinput::isUnchangedBankEdit(*event->bank, event->name, event->description)) {
        emitNew<BankUnchangedState>();
        co_return;
    }
    if (event->name.trimmed().isEmpty()) {
        emitNew<BankNameMissingState>(bankinput::nameMissingMessage());
        co_return;
    }
    emitNew<BankLoadingState>();
    BankResult result =
        co_await m_repository->editBank(event->bank->id, event->name.trimmed(), event->description.trimmed());
    emitNew<BankEditedState>(std::move(result));
}

QCoro::Task<> BankController::onDelete(std::shared_ptr<const BankDeleteEvent> event) {
    emitNew<BankLoadingState>();
    BankResult result = co_await m_repository->deleteBank(event->bankId);
    emitNew<BankDeletedState>(std::move(result));
}

QCoro::Task<> BankController::onTransactionDelete(std::shared_ptr<const BankTransactionDeleteEvent> event) {
    emitNew<BankLoadingState>();
    BankTransactionResult result = co_await m_repository->deleteBankTransaction(event->bankId, event->transactionId);
    emitNew<BankTransactionDeletedState>(std::move(result));
}

QCoro::Task<> BankController::onTransactionsLoad(std::shared_ptr<const BankTransactionsLoadEvent> event) {
    emitNew<BankLoadingState>();
    BankTransactionListResult result = co_await m_repository->getBankTransactions(event->bankId);
    emitNew<BankTransactionsLoadedState>(std::move(result));
}

QCoro::Task<> BankController::onTransactionAdd(std::shared_ptr<const BankTransactionAddEvent> event) {
    const auto amount = bankinput::readTransactionAmount(event->amountText);
    if (const auto *refusal = std::get_if<QString>(&amount)) {
        emitNew<BankTransactionInvalidState>(*refusal);
        co_return;
    }
    emitNew<BankLoadingState>();
    BankTransactionResult result = co_await m_repository->addBankTransaction(
        event->bankId, std::get<qint64>(amount), localIsoText(event->date), event->description,
        event->image, bankinput::directionText(event->ioType), event->paymentType);
    emitNew<BankTransactionAddedState>(std::move(result));
}
