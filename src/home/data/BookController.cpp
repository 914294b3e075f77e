#include "home/data/BookController.h"

#include "core/records/Book.h"
#include "core/storage/Preferences.h"
#include "core/ServiceRegistry.h"

BookController::BookController() : BookController(serviceRegistry().get<BookRepository>()) {}

BookController::BookController(std::shared_ptr<BookRepository> repository)
    : Controller(std::make_shared<BookInitialState>()), m_repository(std::move(repository)) {
    on<BookCreateEvent>(&BookController::onCreate);
    on<BookEditEvent>(&BookController::onEdit);
    on<BookDeleteEvent>(&BookController::onDelete);
}

bool isUnchangedBookEdit(const Book &book, const QString &name, const QString &description, BookCurrency currency) {
    return currency == book.bookCurrency && description.trimmed() == book.description.trimmed() && name == book.name;
}

QCoro::Task<> BookController::onCreate(std::shared_ptr<const BookCreateEvent> event) {
    if (event->name.trimmed().isEmpty()) {
        emitNew<BookInvalidState>(emptyNameMessage());
        co_return;
    }
    emitNew<BookBusyState>();
    BookResult result = co_await m_repository->createBook(currencyWord(event->currency), event->description.trimmed(),
                                                          event->name.trimmed());
    emitNew<BookCreatedState>(std::move(result));
}

QCoro::Task<> BookController::onEdit(std::shared_ptr<const BookEditEvent> event) {
    if (!event->book)
        co_return;
    if (isUnchangedBookEdit(*event->book, event->name, event->description, event->currency)) {
        emitNew<BookUnchangedState>();
        co_return;
    }
    if (event->name.trimmed().isEmpty()) {
        emitNew<BookInvalidState>(emptyNameMessage());
        co_return;
    }
    // No busy state: the edit page keeps its button while the request runs.
    BookResult result = co_await m_repository->editBook(event->book->id, currencyWord(event->currency),
                                                        event->description.trimmed(), event->name.trimmed());
    emitNew<BookEditedState>(std::move(result));
}

QCoro::Task<> BookController::onDelete(std::shared_ptr<const BookDeleteEvent> event) {
    emitNew<BookBusyState>();
    BookResult result = co_await m_repository->deleteBook(event->bookId);
    emitNew<BookDeletedState>(std::move(result));
}
