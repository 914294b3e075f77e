#pragma once

#include "core/Controller.h"
#include "core/records/Enums.h"
#include "home/data/BookRepository.h"

#include <QString>
#include <memory>

struct Book;

struct BookEvent {
    virtual ~BookEvent() = default;
};

struct BookCreateEvent : BookEvent {
    BookCreateEvent(QString name, QString description, BookCurrency currency)
        : name(std::move(name)), description(std::move(description)), currency(currency) {}
    QString name;
    QString description;
    BookCurrency currency;
};

struct BookEditEvent : BookEvent {
    BookEditEvent(std::shared_ptr<Book> book, QString name, QString description, BookCurrency currency)
        : book(std::move(book)), name(std::move(name)), description(std::move(description)), currency(currency) {}
    std::shared_ptr<Book> book;
    QString name;
    QString description;
    BookCurrency currency;
};

struct BookDeleteEvent : BookEvent {
    explicit BookDeleteEvent(QString bookId) : bookId(std::move(bookId)) {}
    QString bookId;
};

struct BookState {
    virtual ~BookState() = default;
};
struct BookInitialState : BookState {};
struct BookBusyState : BookState {};
struct BookInvalidState : BookState {
    explicit BookInvalidState(QString message) : message(std::move(message)) {}
    QString message;
};
struct BookUnchangedState : BookState {};
struct BookCreatedState : BookState {
    explicit BookCreatedState(BookResult result) : result(std::move(result)) {}
    BookResult result;
};
struct BookEditedState : BookState {
    explicit BookEditedState(BookResult result) : result(std::move(result)) {}
    BookResult result;
};
struct BookDeletedState : BookState {
    explicit BookDeletedState(BookResult result) : result(std::move(result)) {}
    BookResult result;
};

// Creates, edits and deletes account books on the server.
class BookController : public Controller<BookEvent, BookState> {
public:
    // Takes the registry's repository.
    BookController();
    explicit BookController(std::shared_ptr<BookRepository> repository);

    static QString emptyNameMessage() { return QStringLiteral("نام دفتر را وارد کنید"); }

private:
    QCoro::Task<> onCreate(std::shared_ptr<const BookCreateEvent> event);
    QCoro::Task<> onEdit(std::shared_ptr<const BookEditEvent> event);
    QCoro::Task<> onDelete(std::shared_ptr<const BookDeleteEvent> event);

    std::shared_ptr<BookRepository> m_repository;
};

// True when an edit would change nothing: the same currency, the same
// description (both trimmed) and the name exactly as stored.
bool isUnchangedBookEdit(const Book &book, const QString &name, const QString &description, BookCurrency currency);
