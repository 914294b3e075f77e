#include "home/data/BookController.h"

#include "core/records/Book.h"
#include "core/storage/Preferences.h"
#include "core/ServiceRegistry.h"
#include "home/data/LedgerController.h"

BookController::BookController()
    : BookController(serviceRegistry().get<BookRepository>(),
                     serviceRegistry().has<LedgerController>() ? serviceRegistry().get<LedgerController>() : nullptr) {}

BookController::BookController(std::shared_ptr<BookRepository> repository, std::shared_ptr<LedgerController> ledger)
    : Controller(std::make_shared<BookInitialState>()), m_repository(std::move(repository)),
      m_ledger(std::move(ledger)) {
    on<BookCreateEvent>(&BookController::onCreate);
    on<BookEditEvent>(&BookController::onEdit);
    on<BookDeleteEvent>(&BookController::onDelete);
}

bool isUnchangedBookEdit(const Book &book, const QString &name, const QString &description, BookCurrency currency) {
    return currency == book.bookCurrency && description.trimmed() == book.description.trimmed() && name == book.name;
}

LedgerRequest BookController::begun(const LedgerRequest &request) {
    if (!m_ledger)
        return request;
    return m_ledger->beginChange(request.isMade() ? request : m_ledger->recordRequest());
}

QCoro::Task<> BookController::onCreate(std::shared_ptr<const BookCreateEvent> event) {
    if (event->name.trimmed().isEmpty()) {
        emitNew<BookInvalidState>(emptyNameMessage(), event->request);
        co_return;
    }
    emitNew<BookBusyState>();
    const LedgerRequest request = begun(event->request);
    BookResult result = co_await m_repository->createBook(currencyWord(event->currency), event->description.trimmed(),
                                                          event->name.trimmed());
    // The page hears the outcome first; the ledger takes the answer at once
    // after, whether or not the page is still open.
    const LedgerController::EventPtr answered = m_ledger ? ledgerAnswer<LedgerBookCreatedEvent>(request.id, result.isSuccess() ? result.value() : nullptr,
                                                           request.user) : nullptr;
    emitNew<BookCreatedState>(std::move(result), request);
    if (answered)
        m_ledger->answer(answered);
}

QCoro::Task<> BookController::onEdit(std::shared_ptr<const BookEditEvent> event) {
    if (!event->book)
        co_return;
    if (isUnchangedBookEdit(*event->book, event->name, event->description, event->currency)) {
        emitNew<BookUnchangedState>(event->request);
        co_return;
    }
    if (event->name.trimmed().isEmpty()) {
        emitNew<BookInvalidState>(emptyNameMessage(), event->request);
        co_return;
    }
    const LedgerRequest request = begun(event->request);
    // No busy state: the edit page keeps its button while the request runs.
    BookResult result = co_await m_repository->editBook(event->book->id, currencyWord(event->currency),
                                                        event->description.trimmed(), event->name.trimmed());
    // The page hears the outcome first; the ledger takes the answer at once
    // after, whether or not the page is still open.
    const LedgerController::EventPtr answered = m_ledger ? ledgerAnswer<LedgerBookEditedEvent>(request.id, result.isSuccess() ? result.value() : nullptr,
                                                          request.user) : nullptr;
    emitNew<BookEditedState>(std::move(result), request);
    if (answered)
        m_ledger->answer(answered);
}

QCoro::Task<> BookController::onDelete(std::shared_ptr<const BookDeleteEvent> event) {
    emitNew<BookBusyState>();
    const LedgerRequest request = begun(event->request);
    BookResult result = co_await m_repository->deleteBook(event->bookId);
    // The page hears the outcome first; the ledger takes the answer at once
    // after, whether or not the page is still open.
    const LedgerController::EventPtr answered = m_ledger ? ledgerAnswer<LedgerBookDeletedEvent>(request.id, request.user,
                                                           result.isSuccess() ? result.value() : nullptr) : nullptr;
    emitNew<BookDeletedState>(std::move(result), request);
    if (answered)
        m_ledger->answer(answered);
}
