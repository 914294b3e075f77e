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
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>


std::shared_ptr<User> LedgerController::recordFor(const std::shared_ptr<User> &named) {
    if (!named)
        return nullptr;
    if (!m_user)
        m_user = named;
    return survivorOf(named);
}

std::shared_ptr<User> LedgerController::survivorOf(const std::shared_ptr<User> &record) const {
    if (!record || record == m_user)
        return record;
    for (const std::weak_ptr<User> &replaced : m_replaced)
        if (replaced.lock() == record)
            return m_user;
    return nullptr;
}

void LedgerController::setUser(std::shared_ptr<User> user) {
    m_user = std::move(user);
    if (m_user)
        orderParties(*m_user);
    if (m_user && m_user->activeBook && m_user->activeBook->id != readActiveBookId()) {
        saveActiveBookId(m_user->activeBook->id);
        saveCurrency(m_user->activeBook->bookCurrency);
    }
}

LedgerRequest LedgerController::request(const QString &partyId, const QString &bookId) {
    std::shared_ptr<Book> book;
    if (m_user)
        book = bookId.isEmpty() ? m_user->activeBook : findById(m_user->bookList, bookId);
    LedgerRequest made = LedgerRequest::forBook(m_user, book, partyId);
    if (book)
        made.sentAt = changesOf(book->id).count();
    else
        made.bookId = bookId;
    return made;
}

LedgerController::Target LedgerController::targetOf(const LedgerRequest &request) {
    if (!request.isMade())
        return {};
    const auto user = recordFor(request.user);
    if (!user || request.bookId.isEmpty())
        return {};
    return {user, findById(user->bookList, request.bookId)};
}

bool LedgerController::changeBook(const Target &target, std::function<bool(User &, Book &)> change) {
    // A change may move a party's time: the book's party list keeps its
    // order (the one a fresh load shows).
    std::function<bool(User &, Book &)> apply = [change](User &user, Book &book) {
        const bool changed = change(user, book);
        if (changed)
            keepPartiesNewestFirst(book.accountPartyList);
        return changed;
    };
    if (!apply(*target.user, *target.book))
        return false;
    ++m_recordChanges;
    if (!m_refreshLogs.empty()) {
        Replay replay = [bookId = target.book->id, apply](User &user) {
            if (const auto book = findById(user.bookList, bookId))
                apply(user, *book);
        };
        for (const auto &log : m_refreshLogs)
            log->push_back(replay);
    }
    return true;
}

void LedgerController::orderParties(User &user) {
    if (user.activeBook)
        keepPartiesNewestFirst(user.activeBook->accountPartyList);
}

bool LedgerController::changeUser(const std::shared_ptr<User> &user, std::function<bool(User &)> apply) {
    if (!apply(*user))
        return false;
    ++m_recordChanges;
    replayOnRefresh([apply](User &record) { apply(record); });
    return true;
}

void LedgerController::replayOnRefresh(const Replay &replay) {
    for (const auto &log : m_refreshLogs)
        log->push_back(replay);
}

std::shared_ptr<WareHouse> LedgerController::warehouseFor(const std::shared_ptr<WareHouse> &named) {
    if (!named || !m_user)
        return named;
    if (named == m_user->wareHouse)
        return named;
    // The warehouse of a record a refresh replaced: the current one's.
    for (const std::weak_ptr<WareHouse> &replaced : m_replacedWarehouses)
        if (replaced.lock() == named)
            return m_user->wareHouse;
    return nullptr;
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
    on(&LedgerController::onBankRecordsLoaded);
    on(&LedgerController::onCommodityAdded);
    on(&LedgerController::onCommodityEdited);
    on(&LedgerController::onCommodityDeleted);
    on(&LedgerController::onWarehouseIOAdded);
    on(&LedgerController::onWarehouseIODeleted);
    on(&LedgerController::onCommodityMovementsLoaded);
    on(&LedgerController::onProfileUpdated);
    on(&LedgerController::onLogout);
}

// ---- Refresh, first run and tab requests ----

QCoro::Task<> LedgerController::onRefresh(std::shared_ptr<const LedgerRefreshEvent> event) {
    const bool reportFailure = event->reportFailure;
    const auto users = m_users;
    const auto partyRepository = m_parties;
    const auto transactionRepository = m_transactions;
    // The changes applied while this refresh runs: an answer that came
    // between its reads may be missing from what it read.
    const auto applied = std::make_shared<std::vector<Replay>>();
    m_refreshLogs.push_back(applied);
    const auto forgetLog = [this, applied] { std::erase(m_refreshLogs, applied); };

    std::shared_ptr<User> user;
    // A second pass reads again after the changes answered during the first
    // (the server holds them by then); what is answered during the last pass
    // is replayed on the record it built.
    constexpr int passes = 2;
    for (int pass = 1;; ++pass) {
        applied->clear();
        UserResult loaded = co_await users->getUser();
        if (loaded.isFailure()) {
            forgetLog();
            emitNew<LedgerRefreshedState>(std::move(loaded), reportFailure);
            co_return;
        }
        user = loaded.value();

        // Each list request names the book saved in "activeBook" when it is
        // sent. The user may pick another book while the refresh waits: the
        // new record then follows that newer choice, and an answer for a
        // book that is no longer current is dropped, so one book never gets
        // another book's parties or transactions.
        // (A record without books still asks, for the saved one.)
        const auto currentBookId = [&user] {
            followSavedBook(*user);
            return user->activeBook ? user->activeBook->id : readActiveBookId();
        };
        auto isForCurrentBook = [&](const QString &bookId) {
            return currentBookId() == bookId && user->activeBook;
        };
        // No book at all (the last one was deleted): no list to ask for.
        const QString partiesBookId = currentBookId();
        if (partiesBookId.isEmpty()) {
            if (applied->empty() || pass == passes)
                break;
            continue;
        }
        auto parties = co_await partyRepository->getBookParties(partiesBookId);
        if (isForCurrentBook(partiesBookId) && parties.isSuccess())
            user->activeBook->accountPartyList = std::move(parties.value());

        const QString transactionsBookId = currentBookId();
        if (transactionsBookId.isEmpty()) {
            if (applied->empty() || pass == passes)
                break;
            continue;
        }
        auto transactions = co_await transactionRepository->getBookTransactions(transactionsBookId);
        if (isForCurrentBook(transactionsBookId) && transactions.isSuccess()) {
            // Sorted and indexed by id on a worker thread (the record is not
            // current yet: no page reads it), so that neither this step nor
            // the first change after the refresh holds up the user-interface
            // thread.
            TransactionList prepared = co_await QtConcurrent::run([](BookTransactionList loaded) {
                TransactionList list(std::move(loaded));
                sortNewestFirst(list);
                list.buildIndex();
                return list;
            }, std::move(transactions.value()));
            if (isForCurrentBook(transactionsBookId))
                user->activeBook->bookTransactions = std::move(prepared);
        }
        if (applied->empty() || pass == passes)
            break;
    }
    forgetLog();
    // Each change is replayed by id: one the record read already is not
    // made twice.
    for (const Replay &replay : *applied)
        replay(*user);
    orderParties(*user);

    if (m_user && m_user != user) {
        m_replaced.push_back(m_user);
        if (m_user->wareHouse)
            m_replacedWarehouses.push_back(m_user->wareHouse);
    }
    ++m_recordChanges;
    std::erase_if(m_replaced, [](const std::weak_ptr<User> &replaced) { return replaced.expired(); });
    std::erase_if(m_replacedWarehouses, [](const std::weak_ptr<WareHouse> &replaced) { return replaced.expired(); });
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
    const Target target = targetOf(event->request);
    if (!transaction || !target)
        return;
    if (!changeBook(target, [transaction](User &user, Book &book) { return addTransaction(user, book, transaction); }))
        return;
    ChangeLog &changes = changesOf(target.book->id);
    changes.noteWritten(transaction->id, event->request.id);
    changes.noteWritten(transaction->accountParty);
    emitNew<LedgerTransactionAddedState>(target.user);
}

void LedgerController::onTransactionEdited(std::shared_ptr<const LedgerTransactionEditedEvent> event) {
    const Target target = targetOf(event->request);
    const auto &edited = event->edited;
    const auto &stored = event->stored;
    if (!edited || !stored || !target)
        return;
    ChangeLog &changes = changesOf(target.book->id);
    const LedgerRequest &request = event->request;
    // The answer to a later request about the transaction came first: this
    // one is out of date. One deleted since it was sent stays deleted.
    if (changes.hasNewerThan(stored->id, request.id))
        return;
    if (!target.book->bookTransactions.contains(stored->id) &&
        changes.changedSince(stored->id, request.sentAt) == ChangeLog::Kind::removed)
        return;
    const QString storedParty = target.book->bookTransactions.contains(stored->id)
                                    ? target.book->bookTransactions.find(stored->id)->accountParty
                                    : stored->accountParty;
    const auto storedCopy = std::make_shared<const BookTransaction>(*stored);
    changeBook(target, [storedCopy, edited](User &user, Book &book) {
        editTransaction(user, book, *storedCopy, edited);
        return true;
    });
    changes.noteWritten(stored->id, request.id);
    changes.noteWritten(storedParty);
    changes.noteWritten(edited->accountParty);
    emitNew<LedgerTransactionEditedState>(target.user);
}

void LedgerController::onTransactionDeleted(std::shared_ptr<const LedgerTransactionDeletedEvent> event) {
    const auto &transaction = event->transaction;
    const Target target = targetOf(event->request);
    if (!transaction || !target)
        return;
    const auto copy = std::make_shared<const BookTransaction>(*transaction);
    if (!changeBook(target, [copy](User &user, Book &book) { return deleteTransaction(user, book, *copy); }))
        return;
    ChangeLog &changes = changesOf(target.book->id);
    changes.noteRemoved(transaction->id, event->request.id);
    changes.noteWritten(transaction->accountParty);
    emitNew<LedgerTransactionDeletedState>(target.user);
}

void LedgerController::onTransactionsLoaded(std::shared_ptr<const LedgerTransactionsLoadedEvent> event) {
    const Target target = targetOf(event->request);
    if (!target)
        return;
    Book &book = *target.book;
    const ChangeLog &changes = changesOf(book.id);
    adoptLoadedTransactions(book, event->transactions, &changes, event->request.sentAt);
    emitNew<LedgerTransactionsLoadedState>(book.bookTransactions, book.id);
}

// ---- Parties ----

void LedgerController::onAccountPartiesLoaded(std::shared_ptr<const LedgerAccountPartiesLoadedEvent> event) {
    AccountPartyList parties = event->parties;
    const Target target = targetOf(event->request);
    // An answer for a gone record or book changes nothing.
    if (!target)
        return;
    const ChangeLog &changes = changesOf(target.book->id);
    adoptLoadedParties(*target.book, parties, &changes, event->request.sentAt);
    keepPartiesNewestFirst(target.book->accountPartyList);
    parties = target.book->accountPartyList;
    emitNew<LedgerAccountPartiesLoadedState>(std::move(parties), target.book->id);
}

void LedgerController::onAccountPartyCreated(std::shared_ptr<const LedgerAccountPartyCreatedEvent> event) {
    const auto &party = event->party;
    if (!party)
        return;
    const Target target = targetOf(event->request);
    if (!target || !changeBook(target, [party](User &, Book &book) { return addParty(book, party); }))
        return;
    changesOf(target.book->id).noteWritten(party->id, event->request.id);
    emitNew<LedgerAccountPartyCreatedState>(party);
}

void LedgerController::onAccountPartyEdited(std::shared_ptr<const LedgerAccountPartyEditedEvent> event) {
    const auto &party = event->party;
    const Target target = targetOf(event->request);
    if (!party || !target)
        return;
    ChangeLog &changes = changesOf(target.book->id);
    if (changes.hasNewerThan(party->id, event->request.id))
        return;
    changeBook(target, [party](User &, Book &book) {
        editParty(book, party);
        return true;
    });
    changes.noteWritten(party->id, event->request.id);
    emitNew<LedgerAccountPartyEditedState>(target.user);
}

void LedgerController::onAccountPartyDeleted(std::shared_ptr<const LedgerAccountPartyDeletedEvent> event) {
    const auto &party = event->party;
    const Target target = targetOf(event->request);
    if (!party || !target)
        return;
    const QString partyId = party->id;
    QStringList transactionIds;
    for (const auto &transaction : target.book->bookTransactions)
        if (transaction && transaction->accountParty == partyId)
            transactionIds << transaction->id;
    if (!changeBook(target, [partyId](User &user, Book &book) { return deleteParty(user, book, partyId); }))
        return;
    ChangeLog &changes = changesOf(target.book->id);
    changes.noteRemoved(partyId, event->request.id);
    for (const QString &id : transactionIds)
        changes.noteRemoved(id);
    emitNew<LedgerAccountPartyDeletedState>(target.user);
}

// ---- Books ----

void LedgerController::onBookCreated(std::shared_ptr<const LedgerBookCreatedEvent> event) {
    if (!event->book)
        return;
    if (event->user) {
        const auto user = recordFor(event->user);
        if (!user)
            return;
        createBook(*user, event->book);
    } else if (!m_user) {
        // Made before any record was loaded: it becomes the saved current
        // book, which the first record loaded follows.
        selectBook(nullptr, event->book);
    } else {
        return;
    }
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
    // The user's own choice, made on the current record.
    auto selected = selectBook(m_user.get(), book);
    if (m_user)
        orderParties(*m_user);
    emitNew<LedgerBookSelectedState>(std::move(selected));
}

void LedgerController::onBookDeleted(std::shared_ptr<const LedgerBookDeletedEvent> event) {
    const auto user = recordFor(event->user);
    if (!user || !event->book)
        return;
    deleteBook(*user, event->book->id);
    orderParties(*user);
    m_changes.remove(event->book->id);
    emitNew<LedgerBookDeletedState>(user);
}

// ---- Banks ----

void LedgerController::onBankAdded(std::shared_ptr<const LedgerBankAddedEvent> event) {
    const auto user = recordFor(event->user);
    if (!event->bank || !user)
        return;
    if (changeUser(user, [bank = event->bank](User &record) { return addBank(record, bank); }))
        emitNew<LedgerBankAddedState>(user);
}

void LedgerController::onBankEdited(std::shared_ptr<const LedgerBankEditedEvent> event) {
    const auto user = recordFor(event->user);
    if (!event->bank || !user)
        return;
    changeUser(user, [bank = event->bank](User &record) {
        editBank(record, bank);
        return true;
    });
    emitNew<LedgerBankEditedState>(user);
}

void LedgerController::onBankDeleted(std::shared_ptr<const LedgerBankDeletedEvent> event) {
    const auto user = recordFor(event->user);
    if (!event->bank || !user)
        return;
    changeUser(user, [bankId = event->bank->id](User &record) {
        deleteBank(record, bankId);
        return true;
    });
    emitNew<LedgerBankDeletedState>(user);
}

void LedgerController::onBankTransactionAdded(std::shared_ptr<const LedgerBankTransactionAddedEvent> event) {
    const auto &record = event->bankTransaction;
    if (!record || !event->bank)
        return;
    // The record's own bank object.
    const auto user = recordFor(event->user);
    const std::shared_ptr<Bank> bank = user ? findById(user->bankList, event->bank->id) : nullptr;
    if (!bank)
        return;
    const auto signedAmount = addBankRecord(user.get(), *bank, record);
    ++m_recordChanges;
    orderParties(*user);
    if (signedAmount)
        emitNew<LedgerBankTransactionAddedState>(bank, *signedAmount);
}

void LedgerController::onBankTransactionDeleted(std::shared_ptr<const LedgerBankTransactionDeletedEvent> event) {
    const auto user = recordFor(event->user);
    if (!user || !event->bankTransaction)
        return;
    deleteBankRecord(*user, *event->bankTransaction);
    ++m_recordChanges;
    orderParties(*user);
    emitNew<LedgerBankTransactionDeletedState>();
}

void LedgerController::onBankRecordsLoaded(std::shared_ptr<const LedgerBankRecordsLoadedEvent> event) {
    const auto user = recordFor(event->user);
    const auto bank = user ? findById(user->bankList, event->bankId) : nullptr;
    if (!bank)
        return;
    // A list sent before a change may lack a record added since or hold
    // one deleted since: the page asks again.
    if (event->sentAt != m_recordChanges) {
        emitNew<LedgerBankRecordsLoadedState>(event->bankId, true);
        return;
    }
    bank->bankTransactions = event->records;
    emitNew<LedgerBankRecordsLoadedState>(event->bankId, false);
}

// ---- Warehouse ----

void LedgerController::onCommodityAdded(std::shared_ptr<const LedgerCommodityAddedEvent> event) {
    const auto warehouse = warehouseFor(event->warehouse);
    if (!event->commodity || !warehouse)
        return;
    if (!addCommodity(*warehouse, event->commodity))
        return;
    replayOnRefresh([commodity = event->commodity](User &record) {
        if (record.wareHouse)
            addCommodity(*record.wareHouse, commodity);
    });
    ++m_recordChanges;
    emitNew<LedgerCommodityAddedState>(warehouse);
}

void LedgerController::onCommodityEdited(std::shared_ptr<const LedgerCommodityEditedEvent> event) {
    const auto warehouse = warehouseFor(event->warehouse);
    if (!event->commodity || !warehouse)
        return;
    editCommodity(*warehouse, event->commodity);
    replayOnRefresh([commodity = event->commodity](User &record) {
        if (record.wareHouse)
            editCommodity(*record.wareHouse, commodity);
    });
    ++m_recordChanges;
    emitNew<LedgerCommodityEditedState>(warehouse);
}

void LedgerController::onCommodityDeleted(std::shared_ptr<const LedgerCommodityDeletedEvent> event) {
    const auto warehouse = warehouseFor(event->warehouse);
    if (!event->commodity || !warehouse)
        return;
    if (!deleteCommodity(*warehouse, event->commodity->id))
        return;
    replayOnRefresh([commodityId = event->commodity->id](User &record) {
        if (record.wareHouse)
            deleteCommodity(*record.wareHouse, commodityId);
    });
    ++m_recordChanges;
    emitNew<LedgerCommodityDeletedState>(warehouse);
}

void LedgerController::onWarehouseIOAdded(std::shared_ptr<const LedgerWarehouseIOAddedEvent> event) {
    const auto user = recordFor(event->user);
    if (!event->movement || !user || !user->wareHouse)
        return;
    addMovement(*user->wareHouse, event->movement);
    ++m_recordChanges;
    emitNew<LedgerWarehouseIOAddedState>(user);
}

void LedgerController::onWarehouseIODeleted(std::shared_ptr<const LedgerWarehouseIODeletedEvent> event) {
    const auto warehouse = warehouseFor(event->warehouse);
    if (!event->movement || !warehouse)
        return;
    deleteMovement(*warehouse, *event->movement);
    ++m_recordChanges;
    emitNew<LedgerWarehouseIODeletedState>(warehouse);
}

void LedgerController::onCommodityMovementsLoaded(std::shared_ptr<const LedgerCommodityMovementsLoadedEvent> event) {
    const auto user = recordFor(event->user);
    const auto commodity =
        user && user->wareHouse ? findById(user->wareHouse->commodities, event->commodityId) : nullptr;
    if (!commodity)
        return;
    // A list sent before a change may lack a movement added since: the
    // page asks again.
    if (event->sentAt != m_recordChanges) {
        emitNew<LedgerCommodityMovementsLoadedState>(event->commodityId, true);
        return;
    }
    commodity->movements = event->movements;
    emitNew<LedgerCommodityMovementsLoadedState>(event->commodityId, false);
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
    m_replaced.clear();
    m_replacedWarehouses.clear();
    m_changes.clear();
    emitNew<LedgerLoggedOutState>();
}
