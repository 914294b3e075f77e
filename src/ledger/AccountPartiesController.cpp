/*
 * Answers each party list event with one or more states, with the repositories doing the reads and
 * the create. When a ledger is registered and the request names a user, loads run inside the
 * ledger's read, and a taken read is answered from the ledger's own records, not from the loaded
 * copies. Otherwise the repository's result goes straight out. Creating a party calls beginChange
 * first and answer last, with the page's state emitted in between. Totals, search and sort work
 * only on what their event carries.
 */
#include "ledger/AccountPartiesController.h"

#include "core/LetGoOnWorker.h"
#include "core/ServiceRegistry.h"
#include "core/format/PersianDigits.h"
#include "core/storage/Preferences.h"
#include "home/data/AccountPartyRepository.h"
#include "home/data/LedgerController.h"
#include "home/data/TransactionChanges.h"
#include "core/records/FindById.h"
#include "home/data/TransactionRepository.h"
#include "ledger/AccountPartiesQueries.h"

bool sameResult(const AccountPartiesResult &a, const AccountPartiesResult &b) {
    // A success and a failure differ at once. Past this check both are of one kind, so testing `a`
    // alone is enough before reading either error or value.
    if (a.isSuccess() != b.isSuccess())
        return false;
    if (a.isFailure())
        return a.error() == b.error();
    // The list holds shared pointers, so this compares which objects are listed, not their fields:
    // a party changed in place still compares equal.
    return a.value() == b.value();  // the same records in the same order
}

bool sameResult(const BookTransactionsResult &a, const BookTransactionsResult &b) {
    if (a.isSuccess() != b.isSuccess())
        return false;
    if (a.isFailure())
        return a.error() == b.error();
    const auto &x = a.value();
    const auto &y = b.value();
    // Transactions are compared by content through sameTransaction, unlike the parties above. The
    // four-iterator form also compares lengths, so three rows against the first two of them is
    // false and never reads past the shorter list.
    return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                      [](const auto &s, const auto &t) { return sameTransaction(s, t); });
}

AccountPartiesController::AccountPartiesController()
    : AccountPartiesController(serviceRegistry().get<AccountPartyRepository>(),
                               serviceRegistry().get<TransactionRepository>()) {}

AccountPartiesController::AccountPartiesController(std::shared_ptr<AccountPartyRepository> parties,
                                                   std::shared_ptr<TransactionRepository> transactions, Clock clock)
    : Controller(std::make_shared<AccountPartiesInitialState>()), m_parties(std::move(parties)),
      m_transactions(std::move(transactions)), m_clock(std::move(clock)) {
    // Runs after m_clock has taken the argument, so onTotals can call the clock without testing
    // it.
    if (!m_clock)
        m_clock = [] { return QDateTime::currentDateTime(); };
    // Looked up once, here: a ledger registered later is not seen by this controller, which then
    // keeps to the paths without one.
    if (serviceRegistry().has<LedgerController>())
        m_ledger = serviceRegistry().get<LedgerController>();
    on<AccountPartiesOpenNewPartyEvent>(&AccountPartiesController::onOpenNewParty);
    on<AccountPartiesLoadEvent>(&AccountPartiesController::onLoad);
    on<AccountPartiesTransactionsLoadEvent>(&AccountPartiesController::onTransactionsLoad);
    on<AccountPartiesAddEvent>(&AccountPartiesController::onAdd);
    on<AccountPartiesNewPartyRequestEvent>(&AccountPartiesController::onNewPartyRequest);
    on<AccountPartiesTotalsEvent>(&AccountPartiesController::onTotals);
    on<AccountPartiesBreakdownToggleEvent>(&AccountPartiesController::onBreakdownToggle);
    on<AccountPartiesSearchEvent>(&AccountPartiesController::onSearch);
    on<AccountPartiesSortEvent>(&AccountPartiesController::onSort);
}

// True only when both are result states and sameAs agrees. Any other kind fails its cast to null
// and so counts as a change, even when the same kind comes twice.
bool AccountPartiesController::isSameState(const StatePtr &current, const StatePtr &next) const {
    const auto *before = dynamic_cast<const AccountPartiesResultState *>(current.get());
    const auto *after = dynamic_cast<const AccountPartiesResultState *>(next.get());
    return before && after && after->sameAs(*before);
}

void AccountPartiesController::onOpenNewParty(std::shared_ptr<const AccountPartiesOpenNewPartyEvent>) {
    emitNew<AccountPartiesOpenNewPartyState>();
}

QCoro::Task<> AccountPartiesController::onLoad(std::shared_ptr<const AccountPartiesLoadEvent> event) {
    // The list's tutorial follows the home shell's first-run guide, once.
    if (readDashboardTutorialFlag() && !readMainTutorialFlag()) {
        // Saved before the state goes out, so the next load event passes this branch. This event
        // loads nothing; the list needs another load after the tutorial.
        saveMainTutorialFlag(true);
        emitNew<AccountPartiesTutorialState>();
        co_return;
    }
    // The request names its book; the read covers all of it. Without a book
    // (the last one was deleted) there is nothing to ask for.
    LedgerRequest request = event->request;
    // The cleared request is also the one sent back in the state, so the answer names the book and
    // no party.
    request.partyId.clear();
    if (request.bookId.isEmpty())
        co_return;
    // Comes after the check for a book, so a load that ends early leaves no busy state without an
    // answer.
    emitNew<AccountPartiesBusyState>();
    // Copies in the coroutine's frame keep the repositories alive while the reads are awaited.
    const auto parties = m_parties;
    const auto transactions = m_transactions;
    // Starts as a failure, so a read that never ran could not pass for an empty list.
    AccountPartiesResult result = AccountPartiesResult::failure(QString());
    if (!m_ledger || !request.user) {
        result = co_await parties->getBookParties(request.bookId);
        emitNew<AccountPartiesLoadedState>(std::move(result), request);
        co_return;
    }
    // One read: the book's parties and its transactions, taken together
    // (the transactions first; the parties' own figures are the server's).
    std::shared_ptr<const LoadedTransactions> readAhead;
    // The lambda works on this frame's locals by reference, which holds because the frame stays
    // suspended until the read ends. It returns a null event when a load fails, with the error
    // left in `result`.
    const bool taken = co_await m_ledger->read([&]() -> QCoro::Task<LedgerController::EventPtr> {
        result = co_await parties->getBookParties(request.bookId);
        if (result.isFailure())
            co_return LedgerController::EventPtr();
        BookTransactionsResult loaded = co_await transactions->getBookTransactions(request.bookId);
        if (loaded.isFailure()) {
            // One failed half fails the whole load: the parties already read are dropped, not
            // shown without their transactions.
            result = AccountPartiesResult::failure(loaded.error());
            co_return LedgerController::EventPtr();
        }
        // The exchange stores the new rows and passes the previous pointer to a worker. That
        // pointer is null on a first run; on a repeated run it would be the earlier copy.
        letGoOnWorker(std::exchange(readAhead, co_await readAheadOnWorker(std::move(loaded.value()))));
        co_return std::make_shared<const LedgerTransactionsLoadedEvent>(readAhead, request, result.value());
    });
    // The loaded copies the ledger did not keep are freed on a worker.
    letGoOnWorker(std::move(readAhead));
    // When the read was taken, the loaded parties give way to the ledger's list. A book the ledger
    // does not hold gives a successful empty list. If the read was not taken, or the user has no
    // record, `result` stays as loaded.
    if (taken && m_ledger->recordOf(request.user)) {
        const auto user = m_ledger->recordOf(request.user);
        const auto book = user ? findById(user->bookList, request.bookId) : nullptr;
        result = AccountPartiesResult::success(book ? book->accountPartyList : AccountPartyList());
    }
    emitNew<AccountPartiesLoadedState>(std::move(result), request);
}

// Follows the same path as onLoad for the transactions alone, but emits no busy state and sends
// the ledger no parties.
QCoro::Task<> AccountPartiesController::onTransactionsLoad(
    std::shared_ptr<const AccountPartiesTransactionsLoadEvent> event) {
    LedgerRequest request = event->request;
    request.partyId.clear();
    if (request.bookId.isEmpty())
        co_return;
    const auto transactions = m_transactions;
    BookTransactionsResult result = BookTransactionsResult::failure(QString());
    if (!m_ledger || !request.user) {
        result = co_await transactions->getBookTransactions(request.bookId);
        emitNew<AccountPartiesTransactionsLoadedState>(std::move(result), request);
        co_return;
    }
    std::shared_ptr<const LoadedTransactions> readAhead;
    const bool taken = co_await m_ledger->read([&]() -> QCoro::Task<LedgerController::EventPtr> {
        result = co_await transactions->getBookTransactions(request.bookId);
        if (result.isFailure())
            co_return LedgerController::EventPtr();
        // Moves the rows out of `result`, which still says success but no longer holds them; the
        // branches after the read fill it again.
        letGoOnWorker(std::exchange(readAhead, co_await readAheadOnWorker(std::move(result.value()))));
        co_return std::make_shared<const LedgerTransactionsLoadedEvent>(readAhead, request);
    });
    // The ledger's rows come first, then the loaded ones. A failure matches neither branch and
    // goes out with its error.
    if (taken && m_ledger->recordOf(request.user))
        result = BookTransactionsResult::success(m_ledger->heldTransactions(request));
    else if (readAhead && result.isSuccess())
        result = BookTransactionsResult::success(readAhead->rows);
    // Must follow the last use of readAhead->rows, since the move leaves the pointer null.
    letGoOnWorker(std::move(readAhead));
    emitNew<AccountPartiesTransactionsLoadedState>(std::move(result), request);
}

QCoro::Task<> AccountPartiesController::onAdd(std::shared_ptr<const AccountPartiesAddEvent> event) {
    // The trimmed name is both checked and sent: "  Ali " is created as "Ali", and a name of
    // spaces alone is refused before the ledger or the repository is called.
    const QString name = event->name.trimmed();
    if (name.isEmpty()) {
        emitNew<AccountPartiesInvalidState>(emptyNameMessage(), event->request);
        co_return;
    }
    emitNew<AccountPartiesBusyState>();
    LedgerRequest request = event->request;
    // The request that beginChange returns replaces the event's own, so the create, the state and
    // the ledger's answer all carry the same one.
    if (m_ledger)
        request = m_ledger->beginChange(request);
    AccountPartyResult result =
        co_await m_parties->createAccountParty(name, toLatinDigits(event->phoneNumber), request.bookId);
    // The ledger takes the answer whether or not the sheet is still open.
    // The page hears the outcome first; the ledger takes the answer at once
    // after, whether or not the page is still open.
    const LedgerController::EventPtr answered = m_ledger ? std::make_shared<const LedgerAccountPartyCreatedEvent>(result.isSuccess() ? result.value() : nullptr, request) : nullptr;
    // `result` is moved away here, so the ledger's event had to be built first. A failed create
    // gives that event a null party, so a begun change gets its answer on failure too.
    emitNew<AccountPartiesAddedState>(std::move(result), request);
    if (answered)
        m_ledger->answer(answered);
}

void AccountPartiesController::onNewPartyRequest(std::shared_ptr<const AccountPartiesNewPartyRequestEvent> event) {
    const bool hasBook = event->book != nullptr;
    emitNew<AccountPartiesNewPartyCheckState>(!hasBook, hasBook);
}

void AccountPartiesController::onTotals(std::shared_ptr<const AccountPartiesTotalsEvent> event) {
    // The clock is read for each event, so the period is measured from the moment of handling. The
    // event keeps the book alive during the call; a null book is passed on as null.
    const BookTotals totals = bookTotals(event->book.get(), event->period, m_clock());
    emitNew<AccountPartiesTotalsState>(totals.netAmount, totals.inSum, totals.outSum, event->period, totals.status);
}

void AccountPartiesController::onBreakdownToggle(std::shared_ptr<const AccountPartiesBreakdownToggleEvent> event) {
    emitNew<AccountPartiesBreakdownState>(event->shown);
}

void AccountPartiesController::onSearch(std::shared_ptr<const AccountPartiesSearchEvent> event) {
    emitNew<AccountPartiesSearchResultState>(searchParties(event->query, event->parties));
}

void AccountPartiesController::onSort(std::shared_ptr<const AccountPartiesSortEvent> event) {
    // Filled by position: sort, clear, creditors, debtors. The three flags are all bool, so a
    // swapped pair would compile and filter by the wrong status.
    const PartySortChoice choice{event->sort, event->showClear, event->showCreditors, event->showDebtors};
    // The sort and flags go back with the list, so the filter chips can be rebuilt from the state
    // alone.
    emitNew<AccountPartiesSortedState>(partySortTitle(event->sort), event->sort,
                                       sortAndFilterParties(choice, event->parties), event->showClear,
                                       event->showCreditors, event->showDebtors);
}
