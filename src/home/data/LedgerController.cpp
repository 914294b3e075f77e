/*
 * Holds the current user record and applies to it the answers of changes and loads, which arrive
 * as events. A handler finds the record or book an answer is meant for, changes it and emits a
 * state for the pages. A change is announced with beginChange before it is sent and closed through
 * endChange when its answer arrives. read() waits until no change is out and asks again if one
 * began or ended meanwhile, so a refresh does not overwrite newer data. Logout starts a new
 * session, which stops the reads of the old one.
 */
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
#include <QCoro/QCoroSignal>
#include "core/StateNotifier.h"
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>


// Finds the record an answer should change. If record A was current when a request was sent and a
// refresh has since put B in its place, an answer naming A resolves to B. Null means the answer
// has nothing to act on and is dropped.
std::shared_ptr<User> LedgerController::recordFor(const std::shared_ptr<User> &named) {
    if (!named)
        return nullptr;
    // A record of a session that ended never becomes current again.
    for (const std::weak_ptr<User> &gone : m_loggedOut)
        if (gone.lock() == named)
            return nullptr;
    // With no current record the named one is adopted. The check for ended sessions has to come
    // first, or a late answer would bring a logged-out record back.
    if (!m_user)
        m_user = named;
    return survivorOf(named);
}

// Looks up without adopting: the current record stands for itself, a replaced one gives the
// current record, and an unknown one gives null.
std::shared_ptr<User> LedgerController::survivorOf(const std::shared_ptr<User> &record) const {
    if (!record || record == m_user)
        return record;
    for (const std::weak_ptr<User> &replaced : m_replaced)
        if (replaced.lock() == record)
            return m_user;
    return nullptr;
}

// Unlike onRefreshTaken, this does not add the former record to m_replaced, so it sets up no link
// from the old record to the new one.
void LedgerController::setUser(std::shared_ptr<User> user) {
    m_user = std::move(user);
    if (m_user)
        orderParties(*m_user);
    // The saved book id and currency are written together, and only when the id differs. Without a
    // record or an active book the saved choice stays as it is.
    if (m_user && m_user->activeBook && m_user->activeBook->id != readActiveBookId()) {
        saveActiveBookId(m_user->activeBook->id);
        saveCurrency(m_user->activeBook->bookCurrency);
    }
}

// An empty `bookId` stands for the active book; any other is looked up in the record's list.
LedgerRequest LedgerController::request(const QString &partyId, const QString &bookId) {
    std::shared_ptr<Book> book;
    if (m_user)
        book = bookId.isEmpty() ? m_user->activeBook : findById(m_user->bookList, bookId);
    LedgerRequest made = LedgerRequest::forBook(m_user, book, partyId);
    // The id is kept even when the book is not held, so targetOf can look for it again when the
    // answer comes.
    if (!book)
        made.bookId = bookId;
    return made;
}

// Turns a request into the objects to change. The handlers test the result before use, since an
// unmade request, a gone record or an empty book id gives an empty target.
LedgerController::Target LedgerController::targetOf(const LedgerRequest &request) {
    if (!request.isMade())
        return {};
    const auto user = recordFor(request.user);
    if (!user || request.bookId.isEmpty())
        return {};
    // The book is found by id in the surviving record, because after a refresh the book object
    // known when the request was made may belong to the old record.
    return {user, findById(user->bookList, request.bookId)};
}

// Dereferences both pointers of the target, so the caller tests it first. False means `change`
// reported that it altered nothing; callers that check it then emit no state.
bool LedgerController::changeBook(const Target &target, const std::function<bool(User &, Book &)> &change) {
    if (!change(*target.user, *target.book))
        return false;
    // A change may move a party's time: the book's party list keeps its
    // order (the one a fresh load shows).
    keepPartiesNewestFirst(target.book->accountPartyList);
    return true;
}

// Sorts the active book's parties only; a handler that may touch other books has to sort those
// itself.
void LedgerController::orderParties(User &user) {
    if (user.activeBook)
        keepPartiesNewestFirst(user.activeBook->accountPartyList);
}

// An empty `partyId` takes the whole book. A record or book that is not held gives an empty list,
// the same as a book without transactions.
BookTransactionList LedgerController::heldTransactions(const LedgerRequest &request, const QString &partyId) const {
    BookTransactionList list;
    const auto user = recordOf(request.user);
    const auto book = user ? findById(user->bookList, request.bookId) : nullptr;
    if (!book)
        return list;
    for (const auto &transaction : book->bookTransactions)
        if (transaction && (partyId.isEmpty() || transaction->accountParty == partyId))
            list.push_back(transaction);
    return list;
}

// Names the current record but no book. BookController starts from this when its event carries no
// made request.
LedgerRequest LedgerController::recordRequest() const {
    return LedgerRequest::forBook(m_user, nullptr);
}

// The caller must send its answer with the id of the returned request, not of the one passed in:
// an id of 0 is replaced here. Until that id is ended, reads wait.
LedgerRequest LedgerController::beginChange(LedgerRequest request) {
    if (request.id == 0)
        request.id = nextLedgerRequestId();
    m_changesOut.insert(request.id);
    // Moving the count makes a read that is already out ask again, as it may have been answered
    // before this change.
    ++m_changeCount;
    return request;
}

// Closes a change and wakes the waiting reads once the last one is in. With 4 and 5 out, ending 4
// wakes nobody and ending 5 wakes them.
void LedgerController::endChange(quint64 id) {
    // Every answer of a change moves the count, also one whose change was
    // not begun here: a read out meanwhile is asked again.
    ++m_changeCount;
    // An id that is 0, already ended or cleared by a logout stops here, after the count has moved.
    if (id == 0 || !m_changesOut.remove(id))
        return;
    // The reads waiting go on now (the change's answer is applied).
    if (m_changesOut.isEmpty())
        Q_EMIT static_cast<StateNotifier *>(m_changesInNotifier.get())->emitted(nullptr);
}

// Suspends until the next emission without looking at m_changesOut, so the caller tests the set
// before and after. Called with no change out, it would wait for some later change to end.
QCoro::Task<> LedgerController::changesIn() {
    co_await qCoro(static_cast<StateNotifier *>(m_changesInNotifier.get()), &StateNotifier::emitted);
}

// Fetches until an answer was read with no change beginning or ending meanwhile, then dispatches
// it. `fetch` may run several times and so must start afresh on each call. False means that the
// session ended or the fetch gave no answer.
QCoro::Task<bool> LedgerController::read(ReadFetch fetch) {
    // Compared after each suspension: a logout raises m_session, and the read then gives up.
    const quint64 session = m_session;
    for (;;) {
        // A loop and not a single test, because another change may have begun by the time this
        // coroutine goes on.
        while (!m_changesOut.isEmpty() && session == m_session)
            co_await changesIn();
        if (session != m_session)
            co_return false;
        // Taken just before the fetch. If it is 7 here and a change begins and ends during the
        // fetch, the count is 9 and the answer is discarded. If the change has only begun, it is 8
        // and the next round first waits for its end.
        const quint64 sentAt = m_changeCount;
        const EventPtr answer = co_await fetch();
        if (session != m_session || !answer)
            co_return false;
        // Nothing suspends between this test and the dispatch, so no change can slip in between
        // them in this coroutine.
        if (sentAt == m_changeCount) {
            dispatch(answer);
            co_return true;
        }
        // A change began or ended while the read was out: what it read may
        // lack that change or hold part of it. Asked again.
    }
}

// Does for warehouses what survivorOf does for records. With no current record the named warehouse
// itself is returned; one that belongs to neither the current nor a replaced record gives null.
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
    m_changesInNotifier = std::make_unique<StateNotifier>();
    registerHandlers();
}

// The event type is not written out, as it follows from the handler's parameter. A new handler
// needs a line here to receive its event.
void LedgerController::registerHandlers() {
    on(&LedgerController::onRefresh);
    on(&LedgerController::onRefreshTaken);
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
    // These copies live in the coroutine frame, so they last across the awaits below.
    const bool reportFailure = event->reportFailure;
    const auto users = m_users;
    const auto partyRepository = m_parties;
    const auto transactionRepository = m_transactions;
    // The whole refresh is one read: the record, then its current book's
    // parties and transactions.
    std::optional<ServerException> failure;
    // Capturing by reference works because this coroutine awaits read(), which keeps the captured
    // locals alive for as long as the fetch can run.
    const bool taken = co_await read([&]() -> QCoro::Task<EventPtr> {
        failure.reset();
        UserResult loaded = co_await users->getUser();
        // A failed user load gives read() no answer, which ends it at once: failures are not asked
        // again.
        if (loaded.isFailure()) {
            failure = loaded.error();
            co_return EventPtr();
        }
        std::shared_ptr<User> user = loaded.value();
        // The record follows the book current now (the user's own choice);
        // a book picked while the read is out makes it asked again.
        followSavedBook(*user);
        // A list that fails leaves the book the list the record brought.
        if (user->activeBook) {
            // Parties and transactions are asked for one after the other, both for this id.
            const QString bookId = user->activeBook->id;
            auto parties = co_await partyRepository->getBookParties(bookId);
            if (parties.isSuccess())
                user->activeBook->accountPartyList = std::move(parties.value());
            auto transactions = co_await transactionRepository->getBookTransactions(bookId);
            if (transactions.isSuccess()) {
                // Sorted and indexed by id on a worker thread (the record is
                // not current yet: no page reads it).
                // The list the record brought is let go of there too. Both go
                // by a pointer, so the future holds neither.
                auto lists = std::make_shared<std::pair<TransactionList, TransactionList>>(
                    TransactionList(std::move(transactions.value())),
                    std::move(user->activeBook->bookTransactions));
                // The index is built last, on the list in its final order. Assigning an empty list
                // frees the old one here on the worker instead of where the last pointer goes
                // away.
                QFuture<void> preparing = QtConcurrent::run([lists] {
                    shareRepeatedTexts(lists->first.records());
                    sortNewestFirst(lists->first);
                    lists->first.buildIndex();
                    lists->second = TransactionList();
                });
                co_await preparing;
                // Until this line the book's own list is in a moved-from state, which no page sees
                // because the record is not current yet.
                user->activeBook->bookTransactions = std::move(lists->first);
            }
        }
        // Runs whether the parties came from their own request or with the record, so both are
        // ordered before anyone sees them.
        orderParties(*user);
        // The record is only handed on here. It becomes current in onRefreshTaken, after read()
        // has found that no change came in between.
        co_return std::make_shared<const LedgerRefreshTakenEvent>(std::move(user));
    });
    // Success is announced by onRefreshTaken. No answer and no failure means that the session
    // ended during the read, and then nothing is emitted.
    if (!taken && failure)
        emitNew<LedgerRefreshedState>(UserResult::failure(*failure), reportFailure);
}

// Makes a loaded record current and remembers the one it replaces, so answers still under way for
// the old record reach the new one.
void LedgerController::onRefreshTaken(std::shared_ptr<const LedgerRefreshTakenEvent> event) {
    const auto &user = event->user;
    if (!user)
        return;
    // Runs before m_user is overwritten. The same object loaded again is not listed as replaced by
    // itself.
    if (m_user && m_user != user) {
        m_replaced.push_back(m_user);
        if (m_user->wareHouse)
            m_replacedWarehouses.push_back(m_user->wareHouse);
    }
    // An expired entry can go: an answer naming a record holds it alive, so no later answer can
    // name one that has expired.
    std::erase_if(m_replaced, [](const std::weak_ptr<User> &replaced) { return replaced.expired(); });
    std::erase_if(m_replacedWarehouses, [](const std::weak_ptr<WareHouse> &replaced) { return replaced.expired(); });
    m_user = user;
    // What was taken about single records belongs to the old record.
    m_changes.clear();
    emitNew<LedgerRefreshedState>(UserResult::success(user));
}

// Announces a new user when the flag is set and the record has no active book.
void LedgerController::onNewUserCheck(std::shared_ptr<const LedgerNewUserCheckEvent> event) {
    const auto user = recordFor(event->user);
    if (!user || !readNewUserFlag() || user->activeBook)
        return;
    // Cleared before the state goes out, so a check made in response to that state finds the flag
    // down and does not announce it twice.
    saveNewUserFlag(false);
    emitNew<LedgerNewUserState>();
}

void LedgerController::onDashboardTutorial(std::shared_ptr<const LedgerDashboardTutorialEvent>) {
    saveDashboardTutorialFlag(true);
}

// Changes no record or preference: like the three handlers below, it only passes a request on to
// the listeners as a state.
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
    // Declared ahead of the checks so that its scope covers the early returns. A failed request is
    // answered too, with a null object, and its change must end or the reads would go on waiting.
    const ChangeEnd ended{*this, event->changeId};
    const auto &transaction = event->transaction;
    const Target target = targetOf(event->request);
    if (!transaction || !target)
        return;
    if (!changeBook(target, [transaction](User &user, Book &book) { return addTransaction(user, book, transaction); }))
        return;
    // Noted only once the transaction is in the book, under the request's id, so an older answer
    // about it can be recognised later.
    changesOf(target.book->id).noteAnswered(transaction->id, event->request.id);
    emitNew<LedgerTransactionAddedState>(target.user);
}

void LedgerController::onTransactionEdited(std::shared_ptr<const LedgerTransactionEditedEvent> event) {
    const ChangeEnd ended{*this, event->changeId};
    const Target target = targetOf(event->request);
    const auto &edited = event->edited;
    const auto &stored = event->stored;
    if (!edited || !stored || !target)
        return;
    // If the answer to request 8 is noted and that of request 5 arrives, 8 > 5 and the late one is
    // dropped. An answer with the noted id itself still passes, as the comparison is strict.
    ChangeLog &changes = changesOf(target.book->id);
    const LedgerRequest &request = event->request;
    // The answer to a later request about the transaction came first: this
    // one is out of date. One the ledger no longer holds (deleted meanwhile)
    // stays deleted.
    if (changes.hasNewerThan(stored->id, request.id))
        return;
    const auto held = target.book->bookTransactions.find(stored->id);
    if (!held)
        return;
    // The effects are those of what the ledger holds, not of the version the
    // page showed.
    const auto heldCopy = std::make_shared<const BookTransaction>(*held);
    // The old version is passed as a copy because the held one is what the edit changes, and its
    // former values are needed to undo its effects.
    changeBook(target, [heldCopy, edited](User &user, Book &book) {
        editTransaction(user, book, *heldCopy, edited);
        return true;
    });
    changes.noteAnswered(stored->id, request.id);
    emitNew<LedgerTransactionEditedState>(target.user);
}

void LedgerController::onTransactionDeleted(std::shared_ptr<const LedgerTransactionDeletedEvent> event) {
    const ChangeEnd ended{*this, event->changeId};
    const auto &transaction = event->transaction;
    const Target target = targetOf(event->request);
    if (!transaction || !target)
        return;
    // A delete reverses what the ledger holds (an edit answered before it
    // may have changed the amount the page showed).
    const auto held = target.book->bookTransactions.find(transaction->id);
    // A transaction that is already gone is not reversed a second time, and no state is emitted.
    if (!held)
        return;
    // The copy outlasts the removal of the entry from the book's list.
    const auto copy = std::make_shared<const BookTransaction>(*held);
    if (!changeBook(target, [copy](User &user, Book &book) { return deleteTransaction(user, book, *copy); }))
        return;
    changesOf(target.book->id).noteAnswered(transaction->id, event->request.id);
    emitNew<LedgerTransactionDeletedState>(target.user);
}

// This answers a load and not a change, so there is no change to end here.
void LedgerController::onTransactionsLoaded(std::shared_ptr<const LedgerTransactionsLoadedEvent> event) {
    const Target target = targetOf(event->request);
    if (!target)
        return;
    Book &book = *target.book;
    // Transactions and parties are taken in one changeBook call, so the party list is ordered
    // once, after both are in.
    changeBook(target, [&](User &user, Book &) {
        takeLoadedTransactions(user, book, *event->loaded, event->request.partyId);
        if (event->parties)
            takeLoadedParties(user, book, *event->parties);
        return true;
    });
    // Parties are announced before transactions, and only if the answer brought them. Both states
    // carry the book's full lists as they stand after the merge.
    if (event->parties)
        emitNew<LedgerAccountPartiesLoadedState>(book.accountPartyList, book.id);
    emitNew<LedgerTransactionsLoadedState>(book.bookTransactions, book.id);
}

// ---- Parties ----

void LedgerController::onAccountPartiesLoaded(std::shared_ptr<const LedgerAccountPartiesLoadedEvent> event) {
    const Target target = targetOf(event->request);
    // An answer for a gone record or book changes nothing.
    if (!target)
        return;
    changeBook(target, [&](User &user, Book &book) {
        takeLoadedParties(user, book, event->parties);
        return true;
    });
    // Sends the book's own list and not the event's, as the loaded parties were merged and ordered
    // above.
    emitNew<LedgerAccountPartiesLoadedState>(target.book->accountPartyList, target.book->id);
}

void LedgerController::onAccountPartyCreated(std::shared_ptr<const LedgerAccountPartyCreatedEvent> event) {
    const ChangeEnd ended{*this, event->changeId};
    const auto &party = event->party;
    if (!party)
        return;
    const Target target = targetOf(event->request);
    if (!target || !changeBook(target, [party](User &, Book &book) { return addParty(book, party); }))
        return;
    changesOf(target.book->id).noteAnswered(party->id, event->request.id);
    emitNew<LedgerAccountPartyCreatedState>(party);
}

void LedgerController::onAccountPartyEdited(std::shared_ptr<const LedgerAccountPartyEditedEvent> event) {
    const ChangeEnd ended{*this, event->changeId};
    const auto &party = event->party;
    const Target target = targetOf(event->request);
    if (!party || !target)
        return;
    // The log belongs to the book and is keyed by record id, so an edit is compared only with
    // answers about the same party.
    ChangeLog &changes = changesOf(target.book->id);
    if (changes.hasNewerThan(party->id, event->request.id))
        return;
    changeBook(target, [party](User &, Book &book) {
        editParty(book, party);
        return true;
    });
    changes.noteAnswered(party->id, event->request.id);
    emitNew<LedgerAccountPartyEditedState>(target.user);
}

void LedgerController::onAccountPartyDeleted(std::shared_ptr<const LedgerAccountPartyDeletedEvent> event) {
    const ChangeEnd ended{*this, event->changeId};
    const auto &party = event->party;
    const Target target = targetOf(event->request);
    if (!party || !target)
        return;
    // Kept as a separate copy for the lambda and for the log entry written after the party has
    // left the book.
    const QString partyId = party->id;
    if (!changeBook(target, [partyId](User &user, Book &book) { return deleteParty(user, book, partyId); }))
        return;
    changesOf(target.book->id).noteAnswered(partyId, event->request.id);
    emitNew<LedgerAccountPartyDeletedState>(target.user);
}

// ---- Books ----

void LedgerController::onBookCreated(std::shared_ptr<const LedgerBookCreatedEvent> event) {
    const ChangeEnd ended{*this, event->changeId};
    if (!event->book)
        return;
    // Three cases: the answer names a record, which gets the book; it names none and none is
    // loaded, so the book is only selected; it names none although a record is current, and
    // nothing is taken.
    if (event->user) {
        const auto user = recordFor(event->user);
        if (!user)
            return;
        createBook(*user, event->book);
        // The new book may be the active one now, so the order is restored for whichever book is
        // active.
        orderParties(*user);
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
    const ChangeEnd ended{*this, event->changeId};
    const auto user = recordFor(event->user);
    if (!event->book || !user)
        return;
    editBook(*user, *event->book);
    emitNew<LedgerBookEditedState>(user);
}

void LedgerController::onBookSelected(std::shared_ptr<const LedgerBookSelectedEvent> event) {
    const auto &book = event->book;
    // Choosing the book that is already saved as current does nothing and causes no read to be
    // repeated.
    if (!book || book->id == readActiveBookId())
        return;
    // The user's own choice, made on the current record. A read out now
    // (a refresh) was for the book left: it is asked again.
    ++m_changeCount;
    // The record may be null: a book can be chosen before one is loaded.
    auto selected = selectBook(m_user.get(), book);
    if (m_user)
        orderParties(*m_user);
    emitNew<LedgerBookSelectedState>(std::move(selected));
}

void LedgerController::onBookDeleted(std::shared_ptr<const LedgerBookDeletedEvent> event) {
    const ChangeEnd ended{*this, event->changeId};
    const auto user = recordFor(event->user);
    if (!user || !event->book)
        return;
    // Goes by id, as the event's book may be a different object from the one in the record's list.
    deleteBook(*user, event->book->id);
    // After a delete another book may be active, and its parties need their order before the state
    // goes out.
    orderParties(*user);
    // The log of a deleted book has no further use.
    m_changes.remove(event->book->id);
    emitNew<LedgerBookDeletedState>(user);
}

// ---- Banks ----

void LedgerController::onBankAdded(std::shared_ptr<const LedgerBankAddedEvent> event) {
    const ChangeEnd ended{*this, event->changeId};
    const auto user = recordFor(event->user);
    if (!event->bank || !user)
        return;
    // The state is sent only if addBank reports a change, so pages are not told of a bank that was
    // not added.
    if (addBank(*user, event->bank))
        emitNew<LedgerBankAddedState>(user);
}

void LedgerController::onBankEdited(std::shared_ptr<const LedgerBankEditedEvent> event) {
    const ChangeEnd ended{*this, event->changeId};
    const auto user = recordFor(event->user);
    if (!event->bank || !user)
        return;
    editBank(*user, event->bank);
    emitNew<LedgerBankEditedState>(user);
}

void LedgerController::onBankDeleted(std::shared_ptr<const LedgerBankDeletedEvent> event) {
    const ChangeEnd ended{*this, event->changeId};
    const auto user = recordFor(event->user);
    if (!event->bank || !user)
        return;
    deleteBank(*user, event->bank->id);
    emitNew<LedgerBankDeletedState>(user);
}

void LedgerController::onBankTransactionAdded(std::shared_ptr<const LedgerBankTransactionAddedEvent> event) {
    const ChangeEnd ended{*this, event->changeId};
    const auto &record = event->bankTransaction;
    if (!record || !event->bank)
        return;
    // The record's own bank object.
    const auto user = recordFor(event->user);
    // Found by id, since the event may hold the bank of a record that a refresh has replaced.
    const std::shared_ptr<Bank> bank = user ? findById(user->bankList, event->bank->id) : nullptr;
    if (!bank)
        return;
    // An empty result means there is no amount to announce. The parties are ordered either way,
    // before any state is emitted.
    const auto signedAmount = addBankRecord(user.get(), *bank, record);
    orderParties(*user);
    if (signedAmount)
        emitNew<LedgerBankTransactionAddedState>(bank, *signedAmount);
}

void LedgerController::onBankTransactionDeleted(std::shared_ptr<const LedgerBankTransactionDeletedEvent> event) {
    const ChangeEnd ended{*this, event->changeId};
    const auto user = recordFor(event->user);
    if (!user || !event->bankTransaction)
        return;
    deleteBankRecord(*user, *event->bankTransaction);
    // Orders the parties of all the books, where an added bank record is followed by ordering the
    // active book only.
    for (const auto &book : user->bookList)
        if (book)
            keepPartiesNewestFirst(book->accountPartyList);
    emitNew<LedgerBankTransactionDeletedState>();
}

void LedgerController::onBankRecordsLoaded(std::shared_ptr<const LedgerBankRecordsLoadedEvent> event) {
    const auto user = recordFor(event->user);
    const auto bank = user ? findById(user->bankList, event->bankId) : nullptr;
    // Also covers a missing record, for which the lookup above gives null.
    if (!bank)
        return;
    takeLoadedBankRecords(*bank, event->records);
    emitNew<LedgerBankRecordsLoadedState>(event->bankId);
}

// ---- Warehouse ----

void LedgerController::onCommodityAdded(std::shared_ptr<const LedgerCommodityAddedEvent> event) {
    const ChangeEnd ended{*this, event->changeId};
    // Warehouse events name a warehouse instead of a record, so the detour over replaced
    // warehouses takes the place of recordFor.
    const auto warehouse = warehouseFor(event->warehouse);
    if (!event->commodity || !warehouse)
        return;
    if (addCommodity(*warehouse, event->commodity))
        emitNew<LedgerCommodityAddedState>(warehouse);
}

void LedgerController::onCommodityEdited(std::shared_ptr<const LedgerCommodityEditedEvent> event) {
    const ChangeEnd ended{*this, event->changeId};
    const auto warehouse = warehouseFor(event->warehouse);
    if (!event->commodity || !warehouse)
        return;
    editCommodity(*warehouse, event->commodity);
    emitNew<LedgerCommodityEditedState>(warehouse);
}

void LedgerController::onCommodityDeleted(std::shared_ptr<const LedgerCommodityDeletedEvent> event) {
    const ChangeEnd ended{*this, event->changeId};
    const auto warehouse = warehouseFor(event->warehouse);
    if (!event->commodity || !warehouse)
        return;
    if (deleteCommodity(*warehouse, event->commodity->id))
        emitNew<LedgerCommodityDeletedState>(warehouse);
}

void LedgerController::onWarehouseIOAdded(std::shared_ptr<const LedgerWarehouseIOAddedEvent> event) {
    const ChangeEnd ended{*this, event->changeId};
    // This event names the record, so the warehouse is taken from the surviving record and needs
    // no lookup of its own.
    const auto user = recordFor(event->user);
    if (!event->movement || !user || !user->wareHouse)
        return;
    addMovement(*user->wareHouse, event->movement);
    emitNew<LedgerWarehouseIOAddedState>(user);
}

void LedgerController::onWarehouseIODeleted(std::shared_ptr<const LedgerWarehouseIODeletedEvent> event) {
    const ChangeEnd ended{*this, event->changeId};
    const auto warehouse = warehouseFor(event->warehouse);
    if (!event->movement || !warehouse)
        return;
    deleteMovement(*warehouse, *event->movement);
    emitNew<LedgerWarehouseIODeletedState>(warehouse);
}

void LedgerController::onCommodityMovementsLoaded(std::shared_ptr<const LedgerCommodityMovementsLoadedEvent> event) {
    const auto user = recordFor(event->user);
    // A missing record, warehouse or commodity all end in null here, and the loaded movements are
    // dropped without a state.
    const auto commodity =
        user && user->wareHouse ? findById(user->wareHouse->commodities, event->commodityId) : nullptr;
    if (!commodity)
        return;
    takeLoadedMovements(*commodity, event->movements);
    emitNew<LedgerCommodityMovementsLoadedState>(event->commodityId);
}

// ---- Profile and logout ----

void LedgerController::onProfileUpdated(std::shared_ptr<const LedgerProfileUpdatedEvent> event) {
    const ChangeEnd ended{*this, event->changeId};
    const auto &edited = event->editedUser;
    const auto user = recordFor(event->user);
    if (!edited || !user)
        return;
    // Only these three fields are copied. The edited user is not put in place of the record, whose
    // books, banks and warehouse stay as they are.
    user->name = edited->name;
    user->cardNumber = edited->cardNumber;
    user->cardHolder = edited->cardHolder;
    saveUserName(user->name);  // not awaited
    // A missing number is saved as an empty text, while the record keeps it as missing. The card
    // holder is treated alike.
    saveCardNumber(user->cardNumber.value_or(QString()));
    saveCardHolder(user->cardHolder.value_or(QString()));
    emitNew<LedgerProfileUpdatedState>(user);
}

// Ends the session: clears the saved token and book, drops the record and lets go of the waiting
// reads. The order of the steps below matters.
void LedgerController::onLogout(std::shared_ptr<const LedgerLogoutEvent>) {
    saveToken(QString());
    smsCreditCounter::set(0);
    saveActiveBookId(QString());
    // The current and the replaced records are all marked as logged out. Once m_user is null,
    // recordFor would otherwise adopt the first of them that a late answer names.
    if (m_user)
        m_loggedOut.push_back(m_user);
    for (const std::weak_ptr<User> &replaced : m_replaced)
        m_loggedOut.push_back(replaced);
    std::erase_if(m_loggedOut, [](const std::weak_ptr<User> &gone) { return gone.expired(); });
    m_user = nullptr;
    m_replaced.clear();
    m_replacedWarehouses.clear();
    m_changes.clear();
    // Every read and change of the session ends with it: reads waiting
    // for changes go on and take nothing.
    ++m_session;
    ++m_changeCount;
    // Remembered before the set is cleared. The wake-up has to follow both the clearing and the
    // new session number: a read woken earlier would find its session unchanged and changes still
    // out, and would wait again.
    const bool waiting = !m_changesOut.isEmpty();
    // An answer that arrives later finds its id gone, and endChange then wakes nobody.
    m_changesOut.clear();
    if (waiting)
        Q_EMIT static_cast<StateNotifier *>(m_changesInNotifier.get())->emitted(nullptr);
    // Sent last, so listeners find no current record and no change of the old session.
    emitNew<LedgerLoggedOutState>();
}
