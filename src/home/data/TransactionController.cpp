/*
 * Runs the page's transaction events as coroutines: each handler asks a repository, then emits a
 * state with the outcome. With a ledger present, loads go through its `read`, which is given a
 * fetch that returns an event for the ledger, or null when there is nothing to take. Changes
 * follow a fixed order: check the amount, `beginChange`, send to the server, emit the state, then
 * `answer` the ledger. Handlers keep their working data in the coroutine's own frame, so what they
 * share is the member repositories and the ledger. Sorting, the bank toggle and the SMS check
 * finish at once, without waiting on anything.
 */
#include "home/data/TransactionController.h"

#include "home/data/BankRepository.h"
#include "core/AppEnvironment.h"
#include "core/LetGoOnWorker.h"
#include "core/CommonMessages.h"
#include "core/ServiceRegistry.h"
#include "core/SmsCreditCounter.h"
#include "core/format/DateFormat.h"
#include "core/format/IsoDateText.h"
#include "core/format/LocalClock.h"
#include "core/format/TypedMoney.h"
#include "core/storage/ImageStore.h"
#include "core/storage/LocalRecordStore.h"
#include "home/data/AccountPartyRepository.h"
#include "home/data/LedgerController.h"
#include "home/data/TransactionChanges.h"
#include "home/data/TransactionForm.h"
#include "home/data/TransactionRepository.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include "core/records/FindById.h"

namespace {

// A missing list and an empty one both give nullopt, so a form holds either no items at all or at
// least one object, never an empty array.
std::optional<QJsonArray> itemObjects(const std::optional<InvoiceItemList> &items) {
    if (!items || items->empty())
        return std::nullopt;
    QJsonArray objects;
    for (const InvoiceItem &item : *items)
        objects.append(invoiceItemToJson(item));
    return objects;
}

// The request's book and unit go with the form.
void fillBook(TransactionForm &form, const LedgerRequest &request) {
    form.bookId = request.bookId;
    form.currency = request.currency;
}

}  // namespace

// Delegates to the constructor below, which also looks up the ledger, so both ways of creating the
// controller find it by the same rule.
TransactionController::TransactionController(InvoicePdfBuilder invoicePdf)
    : TransactionController(serviceRegistry().get<BankRepository>(), serviceRegistry().get<TransactionRepository>(),
                            serviceRegistry().get<AccountPartyRepository>(), serviceRegistry().get<LocalRecordStore>(),
                            std::move(invoicePdf)) {}


TransactionController::TransactionController(std::shared_ptr<BankRepository> banks,
                                             std::shared_ptr<TransactionRepository> transactions,
                                             std::shared_ptr<AccountPartyRepository> parties,
                                             std::shared_ptr<LocalRecordStore> records, InvoicePdfBuilder invoicePdf)
    : Controller(std::make_shared<TransactionInitialState>()), m_banks(std::move(banks)),
      m_transactions(std::move(transactions)), m_parties(std::move(parties)), m_records(std::move(records)),
      m_invoicePdf(std::move(invoicePdf)) {
    // `has` is asked first because the ledger is optional. When it is absent `m_ledger` stays
    // null, and each handler that uses it must test for that: loads then go straight to the
    // repository and changes are neither begun nor answered.
    if (serviceRegistry().has<LedgerController>())
        m_ledger = serviceRegistry().get<LedgerController>();
    // Binds each event type to its handler; a new event needs a line here besides its method.
    on<TransactionPartyLoadEvent>(&TransactionController::onPartyLoad);
    on<TransactionBookLoadEvent>(&TransactionController::onBookLoad);
    on<TransactionBookReloadEvent>(&TransactionController::onBookReload);
    on<TransactionSortEvent>(&TransactionController::onSort);
    on<TransactionAddEvent>(&TransactionController::onAdd);
    on<TransactionEditEvent>(&TransactionController::onEdit);
    on<TransactionDeleteEvent>(&TransactionController::onDelete);
    on<TransactionShareEvent>(&TransactionController::onShare);
    on<TransactionBanksLoadEvent>(&TransactionController::onBanksLoad);
    on<TransactionBankToggleEvent>(&TransactionController::onBankToggle);
    on<TransactionSmsCheckEvent>(&TransactionController::onSmsCheck);
}

// Chooses between three outcomes. Rows come from the ledger when it took the list and still has
// the user's record; otherwise from `loaded` when the fetch succeeded; otherwise the failure in
// `result` passes through. The rows must come from `loaded` and not from `result`, whose list was
// moved out for the read-ahead. `loaded` is a reference that is moved from here, so a caller must
// not read it afterwards.
TransactionListResult TransactionController::takenOrLoaded(bool taken, const LedgerRequest &request,
                                                         const QString &partyId, const TransactionListResult &result,
                                                         std::shared_ptr<const LoadedTransactions> &loaded) const {
    TransactionListResult given = result;
    // Taken: the page shows the ledger's own records; otherwise the list
    // as it came.
    if (taken && m_ledger->recordOf(request.user))
        given = TransactionListResult::success(m_ledger->heldTransactions(request, partyId));
    else if (loaded && result.isSuccess())
        given = TransactionListResult::success(loaded->rows);
    // The loaded copies the ledger did not keep are freed on a worker.
    letGoOnWorker(std::move(loaded));
    return given;
}

// Loads one party's transactions. The fetch leaves its outcome in `result` and `loaded`, which it
// captures by reference; they outlive it because this coroutine waits for `read` to finish.
QCoro::Task<> TransactionController::onPartyLoad(std::shared_ptr<const TransactionPartyLoadEvent> event) {
    emitNew<TransactionBusyState>();
    const LedgerRequest request = event->request;
    const QString partyId = event->partyId;
    const auto transactions = m_transactions;
    // Stands until a fetch sets the real outcome, so the page would be told of a failure, not an
    // empty list, if no fetch ran.
    TransactionListResult result = TransactionListResult::failure(QString());
    if (!m_ledger) {
        result = co_await transactions->getPartyTransactions(partyId, request.bookId);
        emitNew<TransactionPartyLoadedState>(std::move(result), request);
        co_return;
    }
    std::shared_ptr<const LoadedTransactions> loaded;
    const bool taken = co_await m_ledger->read([&]() -> QCoro::Task<LedgerController::EventPtr> {
        result = co_await transactions->getPartyTransactions(partyId, request.bookId);
        if (result.isFailure())
            co_return LedgerController::EventPtr();
        // The ledger's request names the party because this list holds that party's rows alone.
        // Taken as the whole book's list, it would make every other party's rows look deleted. The
        // state below still gets the request as the page sent it.
        LedgerRequest partyRequest = request;
        partyRequest.partyId = partyId;
        // Moves the rows out of `result`, which stays a success but no longer holds them. The
        // exchange stores the new list and hands the previous one to a worker: null on a first
        // run, the older list should the fetch be run again.
        letGoOnWorker(std::exchange(loaded, co_await readAheadOnWorker(std::move(result.value()))));
        co_return std::make_shared<const LedgerTransactionsLoadedEvent>(loaded, partyRequest);
    });
    result = takenOrLoaded(taken, request, partyId, result, loaded);
    emitNew<TransactionPartyLoadedState>(std::move(result), request);
}

// Works as the party load does, but for the whole book; the request without its party goes to the
// ledger's event and to the page's state alike.
QCoro::Task<> TransactionController::onBookLoad(std::shared_ptr<const TransactionBookLoadEvent> event) {
    emitNew<TransactionBusyState>();
    // The whole book's list: it covers every party's rows.
    LedgerRequest request = event->request;
    request.partyId.clear();
    const auto transactions = m_transactions;
    TransactionListResult result = TransactionListResult::failure(QString());
    if (!m_ledger) {
        result = co_await transactions->getBookTransactions(request.bookId);
        emitNew<TransactionBookLoadedState>(std::move(result), request);
        co_return;
    }
    std::shared_ptr<const LoadedTransactions> loaded;
    const bool taken = co_await m_ledger->read([&]() -> QCoro::Task<LedgerController::EventPtr> {
        result = co_await transactions->getBookTransactions(request.bookId);
        if (result.isFailure())
            co_return LedgerController::EventPtr();
        letGoOnWorker(std::exchange(loaded, co_await readAheadOnWorker(std::move(result.value()))));
        co_return std::make_shared<const LedgerTransactionsLoadedEvent>(loaded, request);
    });
    result = takenOrLoaded(taken, request, QString(), result, loaded);
    emitNew<TransactionBookLoadedState>(std::move(result), request);
}

// Reloads a book's transactions, and its parties too unless the event brings them. Both requests
// must succeed: a failure of either one ends in a single failed state and no partial lists.
QCoro::Task<> TransactionController::onBookReload(std::shared_ptr<const TransactionBookReloadEvent> event) {
    emitNew<TransactionBusyState>();
    LedgerRequest request = event->request;
    request.partyId.clear();
    const auto partyRepository = m_parties;
    const auto transactions = m_transactions;
    const std::optional<AccountPartyList> given = event->parties;
    // True when this handler has to fetch the parties itself. An event with three parties gives
    // false and those three are used; no list, or an empty one, gives true.
    const bool partiesLoaded = !given || given->empty();
    std::optional<QString> failure;
    AccountPartyList parties;
    BookTransactionList loadedTransactions;
    std::shared_ptr<const LoadedTransactions> readAhead;
    // Serves both branches below, and reports through the captured locals as well as its return
    // value. It is kept in a named variable because a lambda coroutine reads its captures from the
    // lambda object, which must live until the coroutine ends.
    const auto fetch = [&]() -> QCoro::Task<LedgerController::EventPtr> {
        // Clears the error of an earlier run, so that a later success is not reported as a
        // failure.
        failure.reset();
        if (!partiesLoaded) {
            parties = *given;
        } else {
            auto loadedParties = co_await partyRepository->getBookParties(request.bookId);
            if (loadedParties.isFailure()) {
                failure = loadedParties.error();
                co_return LedgerController::EventPtr();
            }
            parties = std::move(loadedParties.value());
        }
        auto loaded = co_await transactions->getBookTransactions(request.bookId);
        if (loaded.isFailure()) {
            failure = loaded.error();
            co_return LedgerController::EventPtr();
        }
        // Only parties fetched here are offered to the ledger; a list that came with the event is
        // not passed on as freshly loaded. It is a copy, since `parties` is still needed for the
        // page if the ledger does not take the load.
        std::optional<AccountPartyList> takenParties;
        if (partiesLoaded)
            takenParties = parties;
        // Without a ledger nobody needs the read-ahead order, so the rows are kept as they came
        // and the worker is spared.
        if (!m_ledger) {
            loadedTransactions = std::move(loaded.value());
            co_return LedgerController::EventPtr();
        }
        letGoOnWorker(std::exchange(readAhead, co_await readAheadOnWorker(std::move(loaded.value()))));
        co_return std::make_shared<const LedgerTransactionsLoadedEvent>(readAhead, request, std::move(takenParties));
    };
    if (m_ledger) {
        const bool taken = co_await m_ledger->read(fetch);
        // Once taken, the page gets the ledger's rows, and the book's own parties if the book is
        // found. If it is not, the parties set by the fetch remain.
        if (taken && m_ledger->recordOf(request.user)) {
            loadedTransactions = m_ledger->heldTransactions(request);
            const auto user = m_ledger->recordOf(request.user);
            if (const auto book = user ? findById(user->bookList, request.bookId) : nullptr)
                parties = book->accountPartyList;
        } else if (readAhead) {
            loadedTransactions = readAhead->rows;
        }
        // Comes after the rows were copied out above, as the pointer is given up here.
        letGoOnWorker(std::move(readAhead));
    } else {
        // The returned event is null here and is ignored; the rows, parties and failure are
        // already in the locals.
        co_await fetch();
    }
    if (failure) {
        emitNew<TransactionBookReloadFailedState>(*failure);
        co_return;
    }
    emitNew<TransactionBookReloadedState>(std::move(loadedTransactions), std::move(parties), partiesLoaded, request);
}

// Works on the list in the event alone and never asks the ledger or the server, so the result is
// only as fresh as the list the page sent.
void TransactionController::onSort(std::shared_ptr<const TransactionSortEvent> event) {
    emitNew<TransactionSortedState>(sortAndFilterTransactions(event->transactions, event->sort, event->kinds),
                                    event->kinds, sortTitle(event->sort), event->sort);
}

// Emits the refusal itself, so a caller that gets nullopt just stops. The amount returned is in
// the book's unit and not yet in Rial: 500 typed in a toman book comes back as 500, not 5,000.
std::optional<qint64> TransactionController::checkedAmount(const QString &amountText, bool hasItems,
                                                          const LedgerRequest &request) {
    // With items present an empty text is not refused here; whether it counts as an amount is left
    // to the reader below.
    if (amountText.trimmed().isEmpty() && !hasItems) {
        emitNew<TransactionInvalidState>(transactionmessages::amountMissing(), request);
        return std::nullopt;
    }
    // Typed in the unit of the request's book; the repository sends a toman
    // amount in Rial, which the reader checks too.
    const TypedMoney amount = readTypedMoney(amountText, request.currency);
    if (!amount.isAmount()) {
        emitNew<TransactionInvalidState>(transactionmessages::amountInvalid(), request);
        return std::nullopt;
    }
    return amount.typed;
}

// Adds a transaction. The amount is checked before the busy state and before `beginChange`, so a
// refused amount leaves no busy page and no begun change behind.
QCoro::Task<> TransactionController::onAdd(std::shared_ptr<const TransactionAddEvent> event) {
    LedgerRequest request = event->request;
    const auto amount = checkedAmount(event->amountText, event->items.has_value(), request);
    if (!amount)
        co_return;
    emitNew<TransactionBusyState>();
    // The request returned here replaces the page's own, and must be the one used for the form,
    // the state and the answer.
    if (m_ledger)
        request = m_ledger->beginChange(request);
    TransactionForm form;
    form.partyId = event->partyId;
    form.bankId = event->bankId;
    form.items = itemObjects(event->items);
    form.cost = *amount;
    fillBook(form, request);
    form.date = localIsoText(event->date);
    form.description = event->description.trimmed();
    form.imageFile = event->imageFile;
    form.direction = event->direction;
    form.sendNotificationSms = event->sendNotificationSms;
    form.paymentKind = event->paymentKind;
    TransactionResult result = co_await m_transactions->addTransaction(std::move(form));
    // The ledger takes the answer whether or not the form is still open.
    // The page hears the outcome first; the ledger takes the answer at once
    // after, whether or not the page is still open.
    const LedgerController::EventPtr answered = m_ledger ? std::make_shared<const LedgerTransactionAddedEvent>(result.isSuccess() ? result.value() : nullptr, request) : nullptr;
    // `answered` has to be built before this line, because `result` is moved from here. A failed
    // add is answered too, with a null transaction, so the change that was begun does not stay
    // open.
    emitNew<TransactionAddedState>(std::move(result), request);
    if (answered)
        m_ledger->answer(answered);
}

// Follows the same steps as an add, with the id of an existing transaction, and also removes the
// invoice's stored PDF.
QCoro::Task<> TransactionController::onEdit(std::shared_ptr<const TransactionEditEvent> event) {
    LedgerRequest request = event->request;
    const auto amount = checkedAmount(event->amountText, event->items.has_value(), request);
    if (!amount)
        co_return;
    emitNew<TransactionBusyState>();
    if (m_ledger)
        request = m_ledger->beginChange(request);
    TransactionForm form;
    form.partyId = event->partyId;
    form.bankId = event->bankId;
    form.items = itemObjects(event->items);
    form.cost = *amount;
    fillBook(form, request);
    // The date is optional in an edit; without one the form's date is left unset.
    if (event->date)
        form.date = localIsoText(*event->date);
    form.description = event->description.trimmed();
    form.imageFile = event->imageFile;
    form.direction = event->direction;
    TransactionResult result = co_await m_transactions->editTransaction(event->transactionId, std::move(form));
    // An edited invoice's stored document is out of date: the next share
    // builds it anew. Its name comes from the server, so only a plain id.
    if (result.isSuccess() && event->items && isValidImageId(event->transactionId)) {
        // `onShare` reuses whatever non-empty PDF it finds, so a file left here would be shared
        // with the old lines. An invoice that was never shared has no file, and the remove then
        // simply returns false.
        const QString folder = documentsFolder();
        if (!folder.isEmpty())
            QFile::remove(QDir(folder).filePath(event->transactionId + QStringLiteral(".pdf")));
    }
    LedgerController::EventPtr answered;
    if (m_ledger) {
        // Carries the id and nothing else: it tells which transaction was edited, and its other
        // fields are defaults that must not be read as the old values.
        auto stored = std::make_shared<BookTransaction>();
        stored->id = event->transactionId;
        answered = std::make_shared<const LedgerTransactionEditedEvent>(request, std::move(stored),
                                                                      result.isSuccess() ? result.value() : nullptr);
    }
    // The page hears the outcome first; the ledger takes the answer at once
    // after, whether or not the page is still open.
    emitNew<TransactionEditedState>(std::move(result), request);
    if (answered)
        m_ledger->answer(answered);
}

// Deletes on the server first and cleans up the local SMS records only after that has succeeded.
QCoro::Task<> TransactionController::onDelete(std::shared_ptr<const TransactionDeleteEvent> event) {
    emitNew<TransactionBusyState>();
    LedgerRequest request = event->request;
    if (m_ledger)
        request = m_ledger->beginChange(request);
    TransactionResult result = co_await m_transactions->deleteTransaction(event->transactionId, request.bookId);
    // The page hears the outcome first; the ledger takes the answer at once
    // after, whether or not the page is still open.
    const LedgerController::EventPtr answered =
        m_ledger ? std::make_shared<const LedgerTransactionDeletedEvent>(result.isSuccess() ? result.value() : nullptr,
                                                                         request)
                 : nullptr;
    // Leaves before the cleanup: the transaction was not deleted, so its local records must stay,
    // and the code below reads `result.value()`, which needs a success.
    if (result.isFailure()) {
        emitNew<TransactionDeletedState>(std::move(result), request);
        if (answered)
            m_ledger->answer(answered);
        co_return;
    }
    // The transaction is gone from the server: the pages must learn that even
    // when its local SMS records cannot be removed.
    std::optional<QString> cleanupFailure;
    try {
        // Throwing sends a missing store down the same path as a delete that fails.
        if (!m_records)
            throw LocalRecordStore::StoreError("no local record store");
        // Must run before the state is emitted, since the id is read from `result`, which is moved
        // from there.
        m_records->deleteWhereBookTransactionIdEquals(result.value()->id);
    } catch (const std::exception &) {
        cleanupFailure = messages::unknownError();
    }
    emitNew<TransactionDeletedState>(std::move(result), request);
    if (answered)
        m_ledger->answer(answered);
    // Sent last, so the page has already heard of the deletion; a failed cleanup thus gives two
    // states, deleted and then this one.
    if (cleanupFailure)
        emitNew<TransactionLocalCleanupFailedState>(*cleanupFailure);
}

// Shares a plain transaction as text and an invoice as a PDF. The ready state carries either a
// file path or a text, never both.
QCoro::Task<> TransactionController::onShare(std::shared_ptr<const TransactionShareEvent> event) {
    emitNew<TransactionBusyState>();
    // A reference into the event stays valid across the wait below, because the coroutine holds
    // the event's shared pointer.
    const auto &transaction = event->transaction;
    if (!transaction) {
        emitNew<TransactionShareFailedState>(messages::unknownError());
        co_return;
    }
    const QString partyName = event->party ? event->party->name : QString();
    if (!transaction->haveCommodity) {
        emitNew<TransactionShareReadyState>(std::nullopt, transactionShareText(*transaction, partyName));
        co_return;
    }
    // The id comes from the server and names a file: only a plain id may.
    const QString folder = documentsFolder();
    if (!isValidImageId(transaction->id) || folder.isEmpty()) {
        emitNew<TransactionShareFailedState>(messages::unknownError());
        co_return;
    }
    const QFileInfo stored(QDir(folder).filePath(transaction->id + QStringLiteral(".pdf")));
    // An empty file counts as absent and the PDF is built again. This test comes before the one
    // for the builder, so an invoice already stored can be shared without a builder.
    if (stored.exists() && stored.size() > 0) {
        emitNew<TransactionShareReadyState>(stored.filePath(), std::nullopt);
        co_return;
    }
    if (!m_invoicePdf) {
        emitNew<TransactionShareFailedState>(messages::unknownError());
        co_return;
    }
    InvoicePdfRequest request;
    request.party = event->party;
    // Goes to the local clock before the day is taken, as the two can differ: 21:30 UTC is already
    // 01:00 of the next day at UTC+03:30.
    request.dateText = transaction->date ? formatShortJalaliDate(onLocalClock(*transaction->date).date()) : QString();
    request.fileName = transaction->id;
    // Null movements are skipped, so the PDF may list fewer lines than the transaction holds
    // entries.
    for (const auto &movement : transaction->commodities)
        if (movement)
            request.items.push_back(invoiceItemFromMovement(*movement, event->commodities));
    request.direction = transaction->ioType;
    const Result<QString> file = co_await m_invoicePdf(std::move(request));
    // An error without text is replaced by the general message, so the page does not show an empty
    // one.
    if (file.isFailure())
        emitNew<TransactionShareFailedState>(file.error().isEmpty() ? messages::unknownError() : file.error());
    else
        emitNew<TransactionShareReadyState>(file.value(), std::nullopt);
}

// Does not involve the ledger; a failure reaches the page inside the same loaded state as a
// success.
QCoro::Task<> TransactionController::onBanksLoad(std::shared_ptr<const TransactionBanksLoadEvent>) {
    emitNew<TransactionBusyState>();
    BankListResult result = co_await m_banks->getBanks();
    emitNew<TransactionBanksLoadedState>(std::move(result));
}

// With no banks the wish to turn the choice on or off is dropped, and the page hears only that
// there is none to choose.
void TransactionController::onBankToggle(std::shared_ptr<const TransactionBankToggleEvent> event) {
    if (event->banks.empty())
        emitNew<TransactionNoBankState>();
    else
        emitNew<TransactionBankToggledState>(event->on);
}

// Credit is tested before the phone number, so with 0 credits and no number the page is told about
// the credit.
void TransactionController::onSmsCheck(std::shared_ptr<const TransactionSmsCheckEvent> event) {
    if (smsCreditCounter::value() <= 0)
        emitNew<TransactionSmsUnavailableState>(transactionmessages::noSmsCredit());
    else if (!event->phoneNumber.trimmed().isEmpty())
        emitNew<TransactionSmsAvailableState>();
    else
        emitNew<TransactionSmsUnavailableState>(transactionmessages::noPartyPhone());
}
