#include "home/data/LedgerController.h"

#include "core/records/FindById.h"
#include "core/storage/Preferences.h"
#include "core/ServiceRegistry.h"
#include "core/SmsCreditCounter.h"
#include "home/data/AccountPartyRepository.h"
#include "home/data/BankChanges.h"
#include "home/data/BookChanges.h"
#include "home/data/PartyChanges.h"
#include "home/data/TransactionChanges.h"
#include "home/data/TransactionOrder.h"
#include "home/data/TransactionRepository.h"
#include "home/data/UserRepository.h"
#include "home/data/WarehouseChanges.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>


std::shared_ptr<User> LedgerController::recordFor(const std::shared_ptr<User> &named) {
    if (!m_user)
        m_user = named;
    if (named && named != m_user)
        return nullptr;
    return m_user;
}

std::shared_ptr<WareHouse> LedgerController::warehouseFor(const std::shared_ptr<WareHouse> &named) {
    if (!m_user)
        return named;
    if (named && named != m_user->wareHouse)
        return nullptr;
    return m_user->wareHouse;
}

LedgerController::LedgerController()
    : LedgerController(serviceRegistry().get<UserRepository>(), serviceRegistry().get<AccountPartyRepository>(),
                       serviceRegistry().get<TransactionRepository>()) {}

LedgerController::LedgerController(std::shared_ptr<UserRepository> users,
                                   std::shared_ptr<AccountPartyRepository> parties,
                                   std::shared_ptr<TransactionRepository> transactions)
    : Controller(std::make_shared<LedgerInitialState>()),
      m_users(std::move(users)),
      m_parties(std::move(parties)),
      m_transactions(std::move(transactions)) {
    registerHandlers();
}

void LedgerController::registerHandlers() {
    on(&LedgerController::onRefresh);
    on(&LedgerController::onNewUserCheck);
    on(&LedgerController::onDashboardTutorial);
    on(&LedgerController::onDrawerTutorial);
    on(&LedgerController::onShowMainPage);
    on(&LedgerController::onShowNewBookPage);
    on(&LedgerController::onShowWarehousePage);
    on(&LedgerController::onTransactionAdded);
    on(&LedgerController::onTransactionEdited);
    on(&LedgerController::onTransactionDeleted);
    on(&LedgerController::onTransactionsLoaded);
    on(&LedgerController::onAccountPartiesLoaded);
    on(&LedgerController::onAccountPartyCreated);
    on(&LedgerController::onAccountPartyEdited);
    on(&LedgerController::onAccountPartyDeleted);
    on(&LedgerController::onBookCreated);
    on(&LedgerController::onBookEdited);
    on(&LedgerController::onBookSelected);
    on(&LedgerController::onBookDeleted);
    on(&LedgerController::onBankAdded);
    on(&LedgerController::onBankEdited);
    on(&LedgerController::onBankDeleted);
    on(&LedgerController::onBankTransactionAdded);
    on(&LedgerController::onBankTransactionDeleted);
    on(&LedgerController::onCommodityAdded);
    on(&LedgerController::onCommodityEdited);
    on(&LedgerController::onCommodityDeleted);
    on(&LedgerController::onWarehouseIOAdded);
    on(&LedgerController::onWarehouseIODeleted);
    on(&LedgerController::onProfileUpdated);
    on(&LedgerController::onLogout);
}

// ---- Refresh, first run and tab requests ----

QCoro::Task<> LedgerController::onRefresh(std::shared_ptr<const LedgerRefreshEvent> event) {
    const bool reportFailure = event->reportFailure;
    const auto users = m_users;
    const auto partyRepository = m_parties;
    const auto transactionRepository = m_transactions;

    UserResult loaded = co_await users->getUser();
    if (loaded.isFailure()) {
        emitNew<LedgerRefreshedState>(std::move(loaded), reportFailure);
        co_return;
    }
    const std::shared_ptr<User> user = loaded.value();

    // Each list request names the book saved in "activeBook" when it is sent.
    // The user may pick another book while the refresh waits: the new record
    // then follows that newer choice, and an answer for a book that is no
    // longer current is dropped, so one book never gets another book's
    // parties or transactions.
    auto isForCurrentBook = [&user](const QString &bookId) {
        followSavedBook(*user);
        return user->activeBook && user->activeBook->id == bookId;
    };

    const QString partiesBookId = readActiveBookId();
    auto parties = co_await partyRepository->getBookParties(partiesBookId);
    if (isForCurrentBook(partiesBookId) && parties.isSuccess())
        user->activeBook->accountPartyList = std::move(parties.value());

    const QString transactionsBookId = readActiveBookId();
    auto transactions = co_await transactionRepository->getBookTransactions(transactionsBookId);
    if (isForCurrentBook(transactionsBookId) && transactions.isSuccess()) {
        // Sorted and indexed by id on a worker thread (the record is not
        // current yet: no page reads it), so that neither this step nor the
        // first change after the refresh holds up the user-interface thread.
        TransactionList prepared = co_await QtConcurrent::run([](BookTransactionList loaded) {
            TransactionList list(std::move(loaded));
            sortNewestFirst(list);
            list.buildIndex();
            return list;
        }, std::move(transactions.value()));
        if (isForCurrentBook(transactionsBookId))
            user->activeBook->bookTransactions = std::move(prepared);
    }

    m_user = user;
    emitNew<LedgerRefreshedState>(UserResult::success(user));
}

void LedgerController::onNewUserCheck(std::shared_ptr<const LedgerNewUserCheckEvent> event) {
    const auto user = recordFor(event->user);
    if (!user || !readNewUserFlag() || user->activeBook)
        return;
    saveNewUserFlag(false);
    emitNew<LedgerNewUserState>();
}

void LedgerController::onDashboardTutorial(std::shared_ptr<const LedgerDashboardTutorialEvent>) {
    saveDashboardTutorialFlag(true);
}

void LedgerController::onDrawerTutorial(std::shared_ptr<const LedgerDrawerTutorialEvent>) {
    emitNew<LedgerDrawerTutorialState>();
}

void LedgerController::onShowMainPage(std::shared_ptr<const LedgerShowMainPageEvent>) {
    emitNew<LedgerShowMainPageState>();
}

void LedgerController::onShowNewBookPage(std::shared_ptr<const LedgerShowNewBookPageEvent>) {
    emitNew<LedgerShowNewBookPageState>();
}

void LedgerController::onShowWarehousePage(std::shared_ptr<const LedgerShowWarehousePageEvent>) {
    emitNew<LedgerShowWarehousePageState>();
}

// ---- Transactions ----

void LedgerController::onTransactionAdded(std::shared_ptr<const LedgerTransactionAddedEvent> event) {
    const auto &transaction = event->transaction;
    const auto user = recordFor(event->user);
    if (!transaction || !user || !user->activeBook)
        return;
    if (addTransaction(*user, *user->activeBook, transaction))
        emitNew<LedgerTransactionAddedState>(user);
}

void LedgerController::onTransactionEdited(std::shared_ptr<const LedgerTransactionEditedEvent> event) {
    const auto user = recordFor(event->user);
    if (!event->edited || !event->stored || !user || !user->activeBook)
        return;
    editTransaction(*user, *user->activeBook, *event->stored, event->edited);
    emitNew<LedgerTransactionEditedState>(user);
}

void LedgerController::onTransactionDeleted(std::shared_ptr<const LedgerTransactionDeletedEvent> event) {
    const auto &transaction = event->transaction;
    const auto user = recordFor(event->user);
    if (!transaction || !user || !user->activeBook)
        return;
    if (deleteTransaction(*user, *user->activeBook, *transaction))
        emitNew<LedgerTransactionDeletedState>(user);
}

void LedgerController::onTransactionsLoaded(std::shared_ptr<const LedgerTransactionsLoadedEvent> event) {
    const auto user = recordFor(event->user);
    if (!user || !user->activeBook)
        return;
    Book &book = *user->activeBook;
    adoptLoadedTransactions(book, event->transactions);
    emitNew<LedgerTransactionsLoadedState>(book.bookTransactions);
}

// ---- Parties ----

void LedgerController::onAccountPartiesLoaded(std::shared_ptr<const LedgerAccountPartiesLoadedEvent> event) {
    AccountPartyList parties = event->parties;
    const auto user = recordFor(nullptr);
    if (user && user->activeBook)
        adoptLoadedParties(*user->activeBook, parties);
    emitNew<LedgerAccountPartiesLoadedState>(std::move(parties));
}

void LedgerController::onAccountPartyCreated(std::shared_ptr<const LedgerAccountPartyCreatedEvent> event) {
    if (!event->party)
        return;
    const auto user = recordFor(nullptr);
    if (user && user->activeBook && !addParty(*user->activeBook, event->party))
        return;
    emitNew<LedgerAccountPartyCreatedState>(event->party);
}

void LedgerController::onAccountPartyEdited(std::shared_ptr<const LedgerAccountPartyEditedEvent> event) {
    const auto &party = event->party;
    const auto user = recordFor(event->user);
    if (!party || !user)
        return;
    if (user->activeBook)
        editParty(*user->activeBook, party);
    emitNew<LedgerAccountPartyEditedState>(user);
}

void LedgerController::onAccountPartyDeleted(std::shared_ptr<const LedgerAccountPartyDeletedEvent> event) {
    const auto &party = event->party;
    const auto user = recordFor(event->user);
    if (!party || !user || !user->activeBook)
        return;
    if (deleteParty(*user, *user->activeBook, party->id))
        emitNew<LedgerAccountPartyDeletedState>(user);
}

// ---- Books ----

void LedgerController::onBookCreated(std::shared_ptr<const LedgerBookCreatedEvent> event) {
    if (!event->book)
        return;
    if (const auto user = recordFor(nullptr))
        createBook(*user, event->book);
    emitNew<LedgerBookCreatedState>(event->book);
}

void LedgerController::onBookEdited(std::shared_ptr<const LedgerBookEditedEvent> event) {
    const auto user = recordFor(event->user);
    if (!event->book || !user)
        return;
    editBook(*user, *event->book);
    emitNew<LedgerBookEditedState>(user);
}

void LedgerController::onBookSelected(std::shared_ptr<const LedgerBookSelectedEvent> event) {
    const auto &book = event->book;
    if (!book || book->id == readActiveBookId())
        return;
    const auto user = recordFor(nullptr);
    emitNew<LedgerBookSelectedState>(selectBook(user.get(), book));
}

void LedgerController::onBookDeleted(std::shared_ptr<const LedgerBookDeletedEvent> event) {
    const auto user = recordFor(event->user);
    if (!user || !event->book)
        return;
    deleteBook(*user, event->book->id);
    emitNew<LedgerBookDeletedState>(user);
}

// ---- Banks ----

void LedgerController::onBankAdded(std::shared_ptr<const LedgerBankAddedEvent> event) {
    const auto user = recordFor(event->user);
    if (!event->bank || !user)
        return;
    if (addBank(*user, event->bank))
        emitNew<LedgerBankAddedState>(user);
}

void LedgerController::onBankEdited(std::shared_ptr<const LedgerBankEditedEvent> event) {
    const auto user = recordFor(event->user);
    if (!event->bank || !user)
        return;
    editBank(*user, event->bank);
    emitNew<LedgerBankEditedState>(user);
}

void LedgerController::onBankDeleted(std::shared_ptr<const LedgerBankDeletedEvent> event) {
    const auto user = recordFor(event->user);
    if (!event->bank || !user)
        return;
    deleteBank(*user, event->bank->id);
    emitNew<LedgerBankDeletedState>(user);
}

void LedgerController::onBankTransactionAdded(std::shared_ptr<const LedgerBankTransactionAddedEvent> event) {
    const auto &record = event->bankTransaction;
    if (!record || !event->bank)
        return;
    // The record's own bank object (the event's when no record is current).
    const auto user = recordFor(nullptr);
    const std::shared_ptr<Bank> bank = user ? findById(user->bankList, event->bank->id) : event->bank;
    if (!bank)
        return;
    if (const auto signedAmount = addBankRecord(user.get(), *bank, record))
        emitNew<LedgerBankTransactionAddedState>(bank, *signedAmount);
}

void LedgerController::onBankTransactionDeleted(std::shared_ptr<const LedgerBankTransactionDeletedEvent> event) {
    const auto user = recordFor(event->user);
    if (!user || !event->bankTransaction)
        return;
    deleteBankRecord(*user, *event->bankTransaction);
    emitNew<LedgerBankTransactionDeletedState>();
}

// ---- Warehouse ----

void LedgerController::onCommodityAdded(std::shared_ptr<const LedgerCommodityAddedEvent> event) {
    const auto warehouse = warehouseFor(event->warehouse);
    if (!event->commodity || !warehouse)
        return;
    if (addCommodity(*warehouse, event->commodity))
        emitNew<LedgerCommodityAddedState>(warehouse);
}

void LedgerController::onCommodityEdited(std::shared_ptr<const LedgerCommodityEditedEvent> event) {
    const auto warehouse = warehouseFor(event->warehouse);
    if (!event->commodity || !warehouse)
        return;
    editCommodity(*warehouse, event->commodity);
    emitNew<LedgerCommodityEditedState>(warehouse);
}

void LedgerController::onCommodityDeleted(std::shared_ptr<const LedgerCommodityDeletedEvent> event) {
    const auto warehouse = warehouseFor(event->warehouse);
    if (!event->commodity || !warehouse)
        return;
    if (deleteCommodity(*warehouse, event->commodity->id))
        emitNew<LedgerCommodityDeletedState>(warehouse);
}

void LedgerController::onWarehouseIOAdded(std::shared_ptr<const LedgerWarehouseIOAddedEvent> event) {
    const auto user = recordFor(event->user);
    if (!event->movement || !user || !user->wareHouse)
        return;
    addMovement(*user->wareHouse, event->movement);
    emitNew<LedgerWarehouseIOAddedState>(user);
}

void LedgerController::onWarehouseIODeleted(std::shared_ptr<const LedgerWarehouseIODeletedEvent> event) {
    const auto warehouse = warehouseFor(event->warehouse);
    if (!event->movement || !warehouse)
        return;
    deleteMovement(*warehouse, *event->movement);
    emitNew<LedgerWarehouseIODeletedState>(warehouse);
}

// ---- Profile and logout ----

void LedgerController::onProfileUpdated(std::shared_ptr<const LedgerProfileUpdatedEvent> event) {
    const auto &edited = event->editedUser;
    const auto user = recordFor(event->user);
    if (!edited || !user)
        return;
    user->name = edited->name;
    user->cardNumber = edited->cardNumber;
    user->cardHolder = edited->cardHolder;
    saveUserName(user->name);  // not awaited
    saveCardNumber(user->cardNumber.value_or(QString()));
    saveCardHolder(user->cardHolder.value_or(QString()));
    emitNew<LedgerProfileUpdatedState>(user);
}

void LedgerController::onLogout(std::shared_ptr<const LedgerLogoutEvent>) {
    saveToken(QString());
    smsCreditCounter::set(0);
    saveActiveBookId(QString());
    m_user = nullptr;
    emitNew<LedgerLoggedOutState>();
}
