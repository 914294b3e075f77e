/*
 * Turns the events of one party page into states, with coroutines wherever the repository or the
 * statement builder has to be awaited. Input is checked before a request goes out, and a refusal
 * has its own state. Edits and deletes also involve the ledger when there is one: the change is
 * begun before the repository call, the page gets its state when the answer arrives, and the
 * ledger gets the answer last. Notes and statements bypass the ledger.
 */
#include "ledger/AccountPartyController.h"

#include "home/data/LedgerController.h"

#include "core/CommonMessages.h"
#include "core/ServiceRegistry.h"
#include "core/format/IsoDateText.h"
#include "core/format/LocalClock.h"
#include "core/format/PersianDigits.h"
#include "core/records/FindById.h"
#include "home/data/AccountPartyRepository.h"
#include "ledger/PartyStatementPdf.h"

namespace {

// The request is taken by value so that it lives in the coroutine's own frame while the builder is
// awaited; a reference could outlive the caller's object.
QCoro::Task<Result<QString>> writeStatement(PartyStatementRequest request) {
    co_return co_await buildPartyStatementPdf(request.partyName, std::move(request.transactions), request.firstDay,
                                              request.lastDay);
}

}  // namespace

AccountPartyController::AccountPartyController()
    : AccountPartyController(serviceRegistry().get<AccountPartyRepository>(), &writeStatement) {}

AccountPartyController::AccountPartyController(std::shared_ptr<AccountPartyRepository> repository,
                                               PartyStatementPdfBuilder statementPdf)
    : Controller(std::make_shared<AccountPartyInitialState>()), m_repository(std::move(repository)),
      m_statementPdf(std::move(statementPdf)) {
    // The ledger is optional, so each later use of `m_ledger` tests it for null first.
    if (serviceRegistry().has<LedgerController>())
        m_ledger = serviceRegistry().get<LedgerController>();
    on<AccountPartyOpeningBalanceRequestEvent>(&AccountPartyController::onOpeningBalanceRequest);
    on<AccountPartyRefreshEvent>(&AccountPartyController::onRefresh);
    on<AccountPartyDeleteEvent>(&AccountPartyController::onDelete);
    on<AccountPartyNoteAddEvent>(&AccountPartyController::onNoteAdd);
    on<AccountPartyNoteDeleteEvent>(&AccountPartyController::onNoteDelete);
    on<AccountPartyCallEvent>(&AccountPartyController::onCall);
    on<AccountPartyReportEvent>(&AccountPartyController::onReport);
    on<AccountPartyNotesLoadEvent>(&AccountPartyController::onNotesLoad);
    on<AccountPartySmsEvent>(&AccountPartyController::onSms);
    on<AccountPartyInvoiceRequestEvent>(&AccountPartyController::onInvoiceRequest);
    on<AccountPartyEditEvent>(&AccountPartyController::onEdit);
}

std::shared_ptr<AccountPartyController> createAccountPartyController(bool partyJustCreated) {
    auto controller = makeController<AccountPartyController>();
    if (partyJustCreated)
        controller->add<AccountPartyOpeningBalanceRequestEvent>();
    return controller;
}

// One pass finds both ends, skipping null, undated and invalid entries. The first dated
// transaction sets both, so they are either both present or both empty. Dates of 3, 1 and 9 May
// give 1 to 9 May; a single dated entry gives the same moment twice.
std::pair<QDateTime, QDateTime> defaultReportRange(const BookTransactionList &transactions) {
    std::optional<QDateTime> oldest;
    std::optional<QDateTime> newest;
    for (const auto &transaction : transactions) {
        if (!transaction || !transaction->date || !transaction->date->isValid())
            continue;
        if (!oldest || *transaction->date < *oldest)
            oldest = transaction->date;
        if (!newest || *transaction->date > *newest)
            newest = transaction->date;
    }
    // The range's days are the user's own (a record's date is in UTC).
    const QDateTime now = QDateTime::currentDateTime();
    // The conversion can move the day: 22:00 UTC on 1 May is 01:30 on 2 May for a user at
    // UTC+3:30. `now` is read once so that both ends are equal when nothing is dated.
    return {oldest ? onLocalClock(*oldest) : now, newest ? onLocalClock(*newest) : now};
}

// The name is checked first, so when both fields are wrong only its message is returned. The phone
// number is optional and passes when blank; otherwise 10 characters are refused and 11 are
// accepted.
QString partyEditProblem(const QString &name, const QString &phoneNumber) {
    if (name.trimmed().isEmpty())
        return partymessages::nameMissing();
    if (!phoneNumber.trimmed().isEmpty() && phoneNumber.size() < 11)
        return partymessages::phoneInvalid();
    return QString();
}

void AccountPartyController::onOpeningBalanceRequest(std::shared_ptr<const AccountPartyOpeningBalanceRequestEvent>) {
    emitNew<AccountPartyOpeningBalanceState>();
}

QCoro::Task<> AccountPartyController::onRefresh(std::shared_ptr<const AccountPartyRefreshEvent> event) {
    if (!event->party)
        co_return;
    // The party's own book, whichever book is current now: a party missing
    // from another book's list is not a deleted party.
    auto loaded = co_await m_repository->getBookParties(event->bookId);
    // A failed load says nothing about the party, so no state is emitted and the page keeps what
    // it has.
    if (loaded.isFailure())
        co_return;
    // A party missing from a list that did load counts as deleted. That state carries the party
    // from the event and a default request, since no delete of this page is being answered.
    if (auto found = findById(loaded.value(), event->party->id))
        emitNew<AccountPartyRefreshedState>(std::move(found));
    else
        emitNew<AccountPartyDeletedState>(AccountPartyResult::success(event->party));
}

// Without a ledger the request comes back unchanged. One that already names its user keeps its own
// record; otherwise the ledger's current request replaces it, with the party and book given here.
LedgerRequest AccountPartyController::begun(LedgerRequest request, const QString &partyId, const QString &bookId) {
    if (!m_ledger)
        return request;
    if (!request.user) {
        // The id must be saved before the request is overwritten, because the sending form is
        // freed by it. An id of 7 survives the replacement; 0 counts as no id, and the ledger's
        // own stays.
        const quint64 id = request.id;
        request = m_ledger->request(partyId, bookId);
        if (id != 0)
            request.id = id;
    }
    return m_ledger->beginChange(request);
}

QCoro::Task<> AccountPartyController::onDelete(std::shared_ptr<const AccountPartyDeleteEvent> event) {
    emitNew<AccountPartyBusyState>();
    // Begun before the await, so the request names the record that was current when the delete was
    // sent, even if another becomes current during the wait. The event has no book field of its
    // own, so the book comes from its request.
    const LedgerRequest request = begun(event->request, event->partyId, event->request.bookId);
    AccountPartyResult result = co_await m_repository->deleteAccountParty(event->partyId);
    // The ledger takes the answer whether or not the page is still open.
    // The page hears the outcome first; the ledger takes the answer at once
    // after, whether or not the page is still open.
    const LedgerController::EventPtr answered = m_ledger ? std::make_shared<const LedgerAccountPartyDeletedEvent>(result.isSuccess() ? result.value() : nullptr, request) : nullptr;
    // `result` is moved from here, so the ledger's event has to be built beforehand. A failed
    // delete still reaches the ledger, with a null party and the same request.
    emitNew<AccountPartyDeletedState>(std::move(result), request);
    if (answered)
        m_ledger->answer(answered);
}

QCoro::Task<> AccountPartyController::onNoteAdd(std::shared_ptr<const AccountPartyNoteAddEvent> event) {
    // Refused before the busy state, so the page never has to leave a busy state for a missing
    // text.
    if (event->text.trimmed().isEmpty()) {
        emitNew<AccountPartyNoteInvalidState>(partymessages::noteMissing());
        co_return;
    }
    emitNew<AccountPartyNoteBusyState>();
    AccountPartyNoteResult result =
        co_await m_repository->addNote(event->partyId, localIsoText(event->date), event->text.trimmed());
    emitNew<AccountPartyNoteAddedState>(std::move(result));
}

QCoro::Task<> AccountPartyController::onNoteDelete(std::shared_ptr<const AccountPartyNoteDeleteEvent> event) {
    emitNew<AccountPartyNoteBusyState>();
    AccountPartyNoteResult result = co_await m_repository->deleteNote(event->noteId);
    emitNew<AccountPartyNoteDeletedState>(std::move(result));
}

// Only decides whether a call is possible. The state carries no number, so the page has to use the
// one it sent.
void AccountPartyController::onCall(std::shared_ptr<const AccountPartyCallEvent> event) {
    if (event->phoneNumber.isEmpty())
        emitNew<AccountPartyNoPhoneState>();
    else
        emitNew<AccountPartyCallState>();
}

void AccountPartyController::onSms(std::shared_ptr<const AccountPartySmsEvent> event) {
    if (event->phoneNumber.isEmpty())
        emitNew<AccountPartyNoPhoneState>();
    else
        emitNew<AccountPartySmsState>();
}

QCoro::Task<> AccountPartyController::onReport(std::shared_ptr<const AccountPartyReportEvent> event) {
    emitNew<AccountPartyBusyState>();
    // Only the calendar days of start and end are passed on: a start of 5 May 14:00 still takes in
    // a transaction from 09:00 that day.
    BookTransactionList taken =
        transactionsInStatementRange(event->transactions, event->start.date(), event->end.date());
    // Tested before the builder, so an empty range is reported as empty even where no builder was
    // given.
    if (taken.empty()) {
        emitNew<AccountPartyReportEmptyState>();
        co_return;
    }
    if (!m_statementPdf) {
        emitNew<AccountPartyReportFailedState>(messages::unknownError());
        co_return;
    }
    PartyStatementRequest request;
    // A missing party gives the statement an empty name and does not stop it.
    request.partyName = event->party ? event->party->name : QString();
    request.transactions = std::move(taken);
    request.firstDay = event->start.date();
    request.lastDay = event->end.date();
    const Result<QString> file = co_await m_statementPdf(std::move(request));
    // A failure without a text of its own falls back on the general message, so the page is not
    // handed an empty one.
    if (file.isFailure())
        emitNew<AccountPartyReportFailedState>(file.error().isEmpty() ? messages::unknownError() : file.error());
    else
        emitNew<AccountPartyReportReadyState>(file.value());
}

// Emits no busy state; a failure reaches the page inside the result.
QCoro::Task<> AccountPartyController::onNotesLoad(std::shared_ptr<const AccountPartyNotesLoadEvent> event) {
    AccountPartyNoteListResult result = co_await m_repository->getNotes(event->partyId);
    emitNew<AccountPartyNotesLoadedState>(std::move(result));
}

// Both answers carry the direction back, so the page knows whether a purchase or a sale was asked
// for.
void AccountPartyController::onInvoiceRequest(std::shared_ptr<const AccountPartyInvoiceRequestEvent> event) {
    if (event->commodities.empty())
        emitNew<AccountPartyNoCommodityState>(event->direction);
    else
        emitNew<AccountPartyOpenInvoiceState>(event->direction);
}

QCoro::Task<> AccountPartyController::onEdit(std::shared_ptr<const AccountPartyEditEvent> event) {
    const QString problem = partyEditProblem(event->name, event->phoneNumber);
    if (!problem.isEmpty()) {
        // Returns before `begun`, so a refused edit never starts a change in the ledger. The state
        // carries the event's request as it came, which lets the form that sent it recognise the
        // refusal.
        emitNew<AccountPartyInvalidState>(problem, event->request);
        co_return;
    }
    emitNew<AccountPartyBusyState>();
    const LedgerRequest request = begun(event->request, event->partyId, event->bookId);
    // The number is converted only here, after the check, while the name goes out as typed.
    AccountPartyResult result =
        co_await m_repository->editAccountParty(event->partyId, event->name, toLatinDigits(event->phoneNumber),
                                                event->bookId);
    // The page hears the outcome first; the ledger takes the answer at once
    // after, whether or not the page is still open.
    const LedgerController::EventPtr answered = m_ledger ? std::make_shared<const LedgerAccountPartyEditedEvent>(result.isSuccess() ? result.value() : nullptr, request) : nullptr;
    // As with a delete, the ledger's event must exist before `result` is moved into the state; a
    // failed edit gives the ledger a null party.
    emitNew<AccountPartyEditedState>(std::move(result), request);
    if (answered)
        m_ledger->answer(answered);
}
