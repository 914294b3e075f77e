#pragma once

#include "core/Controller.h"
#include "core/records/Enums.h"
#include "home/data/BookRepository.h"
#include "home/data/LedgerRequest.h"

#include <QString>
#include <memory>

struct Book;

struct BookEvent {
    virtual ~BookEvent() = default;
};

// Each change names its request (LedgerController::recordRequest): the
// record it acts on and the id its answer carries. Without one, the
// controller makes one for the ledger's current record.
struct BookCreateEvent : BookEvent {
    BookCreateEvent(QString name, QString description, BookCurrency currency, LedgerRequest request = {})
        : name(std::move(name)), description(std::move(description)), currency(currency),
          request(std::move(request)) {}
    QString name;
    QString description;
    BookCurrency currency;
    LedgerRequest request;
};

struct BookEditEvent : BookEvent {
    BookEditEvent(std::shared_ptr<Book> book, QString name, QString description, BookCurrency currency,
                  LedgerRequest request = {})
        : book(std::move(book)), name(std::move(name)), description(std::move(description)), currency(currency),
          request(std::move(request)) {}
    std::shared_ptr<Book> book;
    QString name;
    QString description;
    BookCurrency currency;
    LedgerRequest request;
};

struct BookDeleteEvent : BookEvent {
    explicit BookDeleteEvent(QString bookId, LedgerRequest request = {})
        : bookId(std::move(bookId)), request(std::move(request)) {}
    QString bookId;
    LedgerRequest request;
};

struct BookState {
    virtual ~BookState() = default;
};
struct BookInitialState : BookState {};
struct BookBusyState : BookState {};
// Every answer carries the request it answers (a form is freed only by its
// own).
struct BookInvalidState : BookState {
    explicit BookInvalidState(QString message, LedgerRequest request = {})
        : message(std::move(message)), request(std::move(request)) {}
    QString message;
    LedgerRequest request;
};
struct BookUnchangedState : BookState {
    explicit BookUnchangedState(LedgerRequest request = {}) : request(std::move(request)) {}
    LedgerRequest request;
};
struct BookCreatedState : BookState {
    explicit BookCreatedState(BookResult result, LedgerRequest request = {})
        : result(std::move(result)), request(std::move(request)) {}
    BookResult result;
    LedgerRequest request;
};
struct BookEditedState : BookState {
    explicit BookEditedState(BookResult result, LedgerRequest request = {})
        : result(std::move(result)), request(std::move(request)) {}
    BookResult result;
    LedgerRequest request;
};
struct BookDeletedState : BookState {
    explicit BookDeletedState(BookResult result, LedgerRequest request = {})
        : result(std::move(result)), request(std::move(request)) {}
    BookResult result;
    LedgerRequest request;
};

class LedgerController;

// Creates, edits and deletes account books on the server. Each change is
// begun with the ledger (from the service registry) and its answer handed
// to it, also after the page that asked has closed.
class BookController : public Controller<BookEvent, BookState> {
public:
    // Takes the registry's repository.
    BookController();
    explicit BookController(std::shared_ptr<BookRepository> repository,
                            std::shared_ptr<LedgerController> ledger = nullptr);

    static QString emptyNameMessage() { return QStringLiteral("نام دفتر را وارد کنید"); }

private:
    QCoro::Task<> onCreate(std::shared_ptr<const BookCreateEvent> event);
    QCoro::Task<> onEdit(std::shared_ptr<const BookEditEvent> event);
    QCoro::Task<> onDelete(std::shared_ptr<const BookDeleteEvent> event);
    // The request of a change, begun with the ledger.
    LedgerRequest begun(const LedgerRequest &request);

    std::shared_ptr<BookRepository> m_repository;
    std::shared_ptr<LedgerController> m_ledger;
};

// True when an edit would change nothing: the same currency, the same
// description (both trimmed) and the name exactly as stored.
bool isUnchangedBookEdit(const Book &book, const QString &name, const QString &description, BookCurrency currency);
