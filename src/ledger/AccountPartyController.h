#pragma once

#include "core/Controller.h"
#include "home/data/LedgerRequest.h"
#include "core/net/Result.h"
#include "core/records/AccountParty.h"
#include "core/records/AccountPartyNote.h"
#include "core/records/BookTransaction.h"
#include "core/records/Commodity.h"
#include "core/records/Enums.h"
#include "home/data/DocumentRequests.h"

#include <QDateTime>
#include <QString>
#include <memory>

class AccountPartyRepository;

using AccountPartyResult = Result<std::shared_ptr<AccountParty>>;
using AccountPartyNoteResult = Result<std::shared_ptr<AccountPartyNote>>;
using AccountPartyNoteListResult = Result<AccountPartyNoteList>;

// Events of one party page. Immutable records.

struct AccountPartyEvent {
    virtual ~AccountPartyEvent() = default;
};

struct AccountPartyOpeningBalanceRequestEvent : AccountPartyEvent {};

// Reload the party after a ledger refresh. `bookId` is the book the party
// belongs to.
struct AccountPartyRefreshEvent : AccountPartyEvent {
    AccountPartyRefreshEvent(std::shared_ptr<AccountParty> party, QString bookId)
        : party(std::move(party)), bookId(std::move(bookId)) {}
    const std::shared_ptr<AccountParty> party;
    const QString bookId;
};

// A change names its request: its id frees the form that sent it, and the
// ledger takes the answer for the request's record and book (without a
// record the controller names the ledger's current one, keeping the id).
struct AccountPartyDeleteEvent : AccountPartyEvent {
    explicit AccountPartyDeleteEvent(QString partyId, LedgerRequest request = {})
        : partyId(std::move(partyId)), request(std::move(request)) {}
    const QString partyId;
    const LedgerRequest request;
};

struct AccountPartyNoteAddEvent : AccountPartyEvent {
    AccountPartyNoteAddEvent(QString text, QDateTime date, QString partyId)
        : text(std::move(text)), date(std::move(date)), partyId(std::move(partyId)) {}
    const QString text;
    const QDateTime date;
    const QString partyId;
};

struct AccountPartyNoteDeleteEvent : AccountPartyEvent {
    explicit AccountPartyNoteDeleteEvent(QString noteId) : noteId(std::move(noteId)) {}
    const QString noteId;
};

struct AccountPartyCallEvent : AccountPartyEvent {
    explicit AccountPartyCallEvent(QString phoneNumber) : phoneNumber(std::move(phoneNumber)) {}
    const QString phoneNumber;
};

struct AccountPartySmsEvent : AccountPartyEvent {
    explicit AccountPartySmsEvent(QString phoneNumber) : phoneNumber(std::move(phoneNumber)) {}
    const QString phoneNumber;
};

struct AccountPartyReportEvent : AccountPartyEvent {
    AccountPartyReportEvent(BookTransactionList transactions, std::shared_ptr<AccountParty> party, QDateTime start,
                            QDateTime end)
        : transactions(std::move(transactions)), party(std::move(party)), start(std::move(start)),
          end(std::move(end)) {}
    const BookTransactionList transactions;
    const std::shared_ptr<AccountParty> party;
    const QDateTime start;
    const QDateTime end;
};

struct AccountPartyNotesLoadEvent : AccountPartyEvent {
    explicit AccountPartyNotesLoadEvent(QString partyId) : partyId(std::move(partyId)) {}
    const QString partyId;
};

struct AccountPartyInvoiceRequestEvent : AccountPartyEvent {
    AccountPartyInvoiceRequestEvent(CommodityList commodities, BookTransActionType direction)
        : commodities(std::move(commodities)), direction(direction) {}
    const CommodityList commodities;
    const BookTransActionType direction;  // income: a purchase, outcome: a sale
};

struct AccountPartyEditEvent : AccountPartyEvent {
    AccountPartyEditEvent(QString partyId, QString name, QString phoneNumber, QString bookId,
                          LedgerRequest request = {})
        : partyId(std::move(partyId)), name(std::move(name)), phoneNumber(std::move(phoneNumber)),
          bookId(std::move(bookId)), request(std::move(request)) {}
    const QString partyId;
    const QString name;
    const QString phoneNumber;
    // The party's book.
    const QString bookId;
    const LedgerRequest request;
};

// States of one party page. No value equality: every emission reaches the
// page, also two equal ones in a row.

struct AccountPartyState {
    virtual ~AccountPartyState() = default;
};

struct AccountPartyInitialState : AccountPartyState {};
struct AccountPartyBusyState : AccountPartyState {};
struct AccountPartyInvalidState : AccountPartyState {
    explicit AccountPartyInvalidState(QString message, LedgerRequest request = {})
        : message(std::move(message)), request(std::move(request)) {}
    const QString message;
    const LedgerRequest request;
};
struct AccountPartyEditedState : AccountPartyState {
    explicit AccountPartyEditedState(AccountPartyResult result, LedgerRequest request = {})
        : result(std::move(result)), request(std::move(request)) {}
    const AccountPartyResult result;
    const LedgerRequest request;
};
struct AccountPartyDeletedState : AccountPartyState {
    explicit AccountPartyDeletedState(AccountPartyResult result, LedgerRequest request = {})
        : result(std::move(result)), request(std::move(request)) {}
    const AccountPartyResult result;
    const LedgerRequest request;
};
struct AccountPartyRefreshedState : AccountPartyState {
    explicit AccountPartyRefreshedState(std::shared_ptr<AccountParty> party) : party(std::move(party)) {}
    const std::shared_ptr<AccountParty> party;
};
struct AccountPartyNoteBusyState : AccountPartyState {};
struct AccountPartyNoteInvalidState : AccountPartyState {
    explicit AccountPartyNoteInvalidState(QString message) : message(std::move(message)) {}
    const QString message;
};
struct AccountPartyNoteAddedState : AccountPartyState {
    explicit AccountPartyNoteAddedState(AccountPartyNoteResult result) : result(std::move(result)) {}
    const AccountPartyNoteResult result;
};
struct AccountPartyNoteDeletedState : AccountPartyState {
    explicit AccountPartyNoteDeletedState(AccountPartyNoteResult result) : result(std::move(result)) {}
    const AccountPartyNoteResult result;
};
struct AccountPartyNotesLoadedState : AccountPartyState {
    explicit AccountPartyNotesLoadedState(AccountPartyNoteListResult result) : result(std::move(result)) {}
    const AccountPartyNoteListResult result;
};
struct AccountPartyCallState : AccountPartyState {};
struct AccountPartySmsState : AccountPartyState {};
struct AccountPartyNoPhoneState : AccountPartyState {};
struct AccountPartyReportReadyState : AccountPartyState {
    explicit AccountPartyReportReadyState(QString file) : file(std::move(file)) {}
    const QString file;
};
struct AccountPartyReportEmptyState : AccountPartyState {};
// The statement could not be built or written.
struct AccountPartyReportFailedState : AccountPartyState {
    explicit AccountPartyReportFailedState(QString message) : message(std::move(message)) {}
    const QString message;
};
struct AccountPartyOpenInvoiceState : AccountPartyState {
    explicit AccountPartyOpenInvoiceState(BookTransActionType direction) : direction(direction) {}
    const BookTransActionType direction;
};
struct AccountPartyNoCommodityState : AccountPartyState {
    explicit AccountPartyNoCommodityState(BookTransActionType direction) : direction(direction) {}
    const BookTransActionType direction;
};
struct AccountPartyOpeningBalanceState : AccountPartyState {};

namespace partymessages {
inline QString nameMissing() { return QStringLiteral("نام طرف حساب را وارد کنید"); }
inline QString phoneInvalid() { return QStringLiteral("یک شماره همراه معتبر وارد کنید"); }
inline QString noteMissing() { return QStringLiteral("متن یادداشت را وارد کنید"); }
}  // namespace partymessages

// The controller of one open party page: edits and deletes the party,
// reloads it after a ledger refresh, loads, adds and deletes its notes,
// decides whether it can be called or sent an SMS and whether an invoice can
// be opened, and builds its statement for a range of whole days (from the
// start's day at 00:00 to the end of the end's day, undated ones left out). Made for each
// party page (see createAccountPartyController) and closed with it.
class LedgerController;

class AccountPartyController : public Controller<AccountPartyEvent, AccountPartyState> {
public:
    // Takes the repository from the service registry; the statement is
    // written by buildPartyStatementPdf.
    AccountPartyController();
    AccountPartyController(std::shared_ptr<AccountPartyRepository> repository, PartyStatementPdfBuilder statementPdf);

private:
    void onOpeningBalanceRequest(std::shared_ptr<const AccountPartyOpeningBalanceRequestEvent> event);
    QCoro::Task<> onRefresh(std::shared_ptr<const AccountPartyRefreshEvent> event);
    QCoro::Task<> onDelete(std::shared_ptr<const AccountPartyDeleteEvent> event);
    QCoro::Task<> onNoteAdd(std::shared_ptr<const AccountPartyNoteAddEvent> event);
    QCoro::Task<> onNoteDelete(std::shared_ptr<const AccountPartyNoteDeleteEvent> event);
    void onCall(std::shared_ptr<const AccountPartyCallEvent> event);
    QCoro::Task<> onReport(std::shared_ptr<const AccountPartyReportEvent> event);
    QCoro::Task<> onNotesLoad(std::shared_ptr<const AccountPartyNotesLoadEvent> event);
    void onSms(std::shared_ptr<const AccountPartySmsEvent> event);
    void onInvoiceRequest(std::shared_ptr<const AccountPartyInvoiceRequestEvent> event);
    QCoro::Task<> onEdit(std::shared_ptr<const AccountPartyEditEvent> event);
    // `request` begun with the ledger, named for the current record when it
    // names none.
    LedgerRequest begun(LedgerRequest request, const QString &partyId, const QString &bookId);

    // Null where the registry has none (tests of the controller alone).
    std::shared_ptr<LedgerController> m_ledger;
    std::shared_ptr<AccountPartyRepository> m_repository;
    PartyStatementPdfBuilder m_statementPdf;
};

// A controller for a party page; one opened for a party created a moment
// ago asks the page at once to offer the opening balance.
std::shared_ptr<AccountPartyController> createAccountPartyController(bool partyJustCreated);

// The statement range offered at first: the oldest and the newest date of
// the list (now for both when none has a date).
std::pair<QDateTime, QDateTime> defaultReportRange(const BookTransactionList &transactions);

// The party edit's check: the message that refuses it, or an empty text.
QString partyEditProblem(const QString &name, const QString &phoneNumber);
