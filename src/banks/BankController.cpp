#include "banks/BankController.h"

#include "banks/BankInput.h"
#include "banks/BankRecordOrder.h"
#include "core/ServiceRegistry.h"
#include "core/format/IsoDateText.h"
#include "core/records/FindById.h"
#include "home/data/BankRepository.h"
#include "home/data/LedgerController.h"

namespace {

std::shared_ptr<LedgerController> registryLedger() {
    return serviceRegistry().has<LedgerController>() ? serviceRegistry().get<LedgerController>() : nullptr;
}

// The account of `bankId` that `user` holds, null when it holds none.
std::shared_ptr<Bank> heldBank(const std::shared_ptr<User> &user, const QString &bankId) {
    return user ? findById(user->bankList, bankId) : nullptr;
}

// What an answer names as its account: the ledger finds its own by the id.
std::shared_ptr<Bank> bankNamed(const QString &bankId) {
    auto bank = std::make_shared<Bank>();
    bank->id = bankId;
    return bank;
}

}  // namespace

BankController::BankController() : BankController(serviceRegistry().get<BankRepository>(), registryLedger()) {}

BankController::BankController(std::shared_ptr<BankRepository> repository, std::shared_ptr<LedgerController> ledger)
    : Controller(std::make_shared<BankInitialState>()), m_repository(std::move(repository)),
      m_ledger(std::move(ledger)) {
    on<BankCreateEvent>(&BankController::onCreate);
    on<BankDeleteEvent>(&BankController::onDelete);
    on<BankTransactionDeleteEvent>(&BankController::onTransactionDelete);
    on<BankEditEvent>(&BankController::onEdit);
    on<BankTransactionsLoadEvent>(&BankController::onTransactionsLoad);
    on<BankTransactionAddEvent>(&BankController::onTransactionAdd);
}

LedgerRequest BankController::request() const {
    return m_ledger ? m_ledger->recordRequest() : LedgerRequest::forBook(nullptr, nullptr);
}

LedgerRequest BankController::requestOf(const LedgerRequest &sent) const {
    return sent.isMade() ? sent : request();
}

void BankController::beginChange(const LedgerRequest &request) {
    if (m_ledger)
        m_ledger->beginChange(request);
}

QCoro::Task<> BankController::onCreate(std::shared_ptr<const BankCreateEvent> event) {
    const LedgerRequest request = requestOf(event->request);
    const bankinput::BalanceReading reading = bankinput::readBalance(event->balanceText);
    if (const auto *refusal = std::get_if<QString>(&reading)) {
        emitNew<BankBalanceInvalidState>(*refusal, request);
        co_return;
    }
    std::optional<qint64> balance;
    if (const auto *value = std::get_if<qint64>(&reading))
        balance = *value;
    emitNew<BankLoadingState>();
    beginChange(request);
    // The server decides on an empty or repeated name.
    BankResult result =
        co_await m_repository->createBank(event->name.trimmed(), event->description.trimmed(), balance);
    // The ledger takes the answer whether or not the page is still open.
    // The page hears the outcome first; the ledger takes the answer at once
    // after, whether or not the page is still open.
    const LedgerController::EventPtr answered = m_ledger ? ledgerAnswer<LedgerBankAddedEvent>(
            request.id, result.isSuccess() ? result.value() : std::shared_ptr<Bank>(), request.user) : nullptr;
    emitNew<BankCreatedState>(std::move(result), request);
    if (answered)
        m_ledger->answer(answered);
}

QCoro::Task<> BankController::onEdit(std::shared_ptr<const BankEditEvent> event) {
    const LedgerRequest request = requestOf(event->request);
    if (!event->bank)
        co_return;
    if (bankinput::isUnchangedBankEdit(*event->bank, event->name, event->description)) {
        emitNew<BankUnchangedState>(request);
        co_return;
    }
    if (event->name.trimmed().isEmpty()) {
        emitNew<BankNameMissingState>(bankinput::nameMissingMessage(), request);
        co_return;
    }
    emitNew<BankLoadingState>();
    beginChange(request);
    BankResult result =
        co_await m_repository->editBank(event->bank->id, event->name.trimmed(), event->description.trimmed());
    // The page hears the outcome first; the ledger takes the answer at once
    // after, whether or not the page is still open.
    const LedgerController::EventPtr answered = m_ledger ? ledgerAnswer<LedgerBankEditedEvent>(
            request.id, result.isSuccess() ? result.value() : std::shared_ptr<Bank>(), request.user) : nullptr;
    emitNew<BankEditedState>(std::move(result), request);
    if (answered)
        m_ledger->answer(answered);
}

QCoro::Task<> BankController::onDelete(std::shared_ptr<const BankDeleteEvent> event) {
    const LedgerRequest request = requestOf(event->request);
    const QString bankId = event->bankId;
    emitNew<BankLoadingState>();
    beginChange(request);
    BankResult result = co_await m_repository->deleteBank(bankId);
    // The ledger takes the account of that id out of the list it holds.
    // The page hears the outcome first; the ledger takes the answer at once
    // after, whether or not the page is still open.
    const LedgerController::EventPtr answered = m_ledger ? ledgerAnswer<LedgerBankDeletedEvent>(
            request.id, result.isSuccess() ? bankNamed(bankId) : std::shared_ptr<Bank>(), request.user) : nullptr;
    emitNew<BankDeletedState>(std::move(result), request);
    if (answered)
        m_ledger->answer(answered);
}

QCoro::Task<> BankController::onTransactionDelete(std::shared_ptr<const BankTransactionDeleteEvent> event) {
    const LedgerRequest request = requestOf(event->request);
    const QString bankId = event->bankId;
    const QString recordId = event->transactionId;
    emitNew<BankLoadingState>();
    beginChange(request);
    BankTransactionResult result = co_await m_repository->deleteBankTransaction(bankId, recordId);
    LedgerController::EventPtr answered;
    if (m_ledger) {
        // The record the ledger holds, else the server's answer: a record
        // of a book's transaction goes by that transaction's delete, in its
        // own book and party, whichever book is current.
        std::shared_ptr<BankTransaction> record;
        if (result.isSuccess()) {
            const auto bank = heldBank(request.user, bankId);
            record = bank ? findById(bank->bankTransactions, recordId) : nullptr;
            if (!record)
                record = result.value();
        }
        answered = ledgerAnswer<LedgerBankTransactionDeletedEvent>(request.id, request.user, std::move(record));
    }
    // The page hears the outcome first; the ledger takes the answer at once
    // after.
    emitNew<BankTransactionDeletedState>(std::move(result), request);
    if (answered)
        m_ledger->answer(answered);
}

QCoro::Task<> BankController::onTransactionsLoad(std::shared_ptr<const BankTransactionsLoadEvent> event) {
    emitNew<BankLoadingState>();
    const QString bankId = event->bankId;
    const auto repository = m_repository;
    const auto ledger = m_ledger;
    BankTransactionListResult result = BankTransactionListResult::failure(QString());
    if (!ledger) {
        result = co_await repository->getBankTransactions(bankId);
        if (result.isSuccess()) {
            BankTransactionList records = result.value();
            sortBankRecordsNewestFirst(records);
            result = BankTransactionListResult::success(std::move(records));
        }
        emitNew<BankTransactionsLoadedState>(std::move(result), bankId, false);
        co_return;
    }
    // Under the ledger's rule: sent once no change is out, taken only when
    // none began or ended meanwhile, else asked again.
    const bool taken = co_await ledger->read([&]() -> QCoro::Task<LedgerController::EventPtr> {
        // For the record current when the read is sent.
        const std::shared_ptr<User> user = ledger->user();
        result = co_await repository->getBankTransactions(bankId);
        if (result.isFailure())
            co_return LedgerController::EventPtr();
        BankTransactionList records = result.value();
        sortBankRecordsNewestFirst(records);
        co_return std::make_shared<const LedgerBankRecordsLoadedEvent>(user, bankId, std::move(records));
    });
    if (taken) {
        // The ledger's own records of the account, never the copies read.
        const auto bank = heldBank(ledger->user(), bankId);
        result = BankTransactionListResult::success(bank ? bank->bankTransactions : BankTransactionList());
    }
    emitNew<BankTransactionsLoadedState>(std::move(result), bankId, taken);
}

QCoro::Task<> BankController::onTransactionAdd(std::shared_ptr<const BankTransactionAddEvent> event) {
    const LedgerRequest request = requestOf(event->request);
    const QString bankId = event->bankId;
    const auto amount = bankinput::readTransactionAmount(event->amountText);
    if (const auto *refusal = std::get_if<QString>(&amount)) {
        emitNew<BankTransactionInvalidState>(*refusal, request);
        co_return;
    }
    emitNew<BankLoadingState>();
    beginChange(request);
    BankTransactionResult result = co_await m_repository->addBankTransaction(
        bankId, std::get<qint64>(amount), localIsoText(event->date), event->description, event->image,
        bankinput::directionText(event->ioType), event->paymentType);
    // The ledger puts it on the account of that id, whether or not the form
    // is still open.
    // The page hears the outcome first; the ledger takes the answer at once
    // after, whether or not the page is still open.
    const LedgerController::EventPtr answered = m_ledger ? ledgerAnswer<LedgerBankTransactionAddedEvent>(
            request.id, result.isSuccess() ? result.value() : std::shared_ptr<BankTransaction>(), bankNamed(bankId),
            request.user) : nullptr;
    emitNew<BankTransactionAddedState>(std::move(result), request);
    if (answered)
        m_ledger->answer(answered);
}
