/*
 * Wraps the data source's book requests in repositoryCall, which gives the caller a BookResult.
 * Create and edit hand over the duplicate-name message, delete its own message.
 */
#include "home/data/BookRepository.h"

#include "core/records/Book.h"
#include "core/storage/Preferences.h"
#include "core/net/RepositoryCall.h"
#include "home/data/BookRemoteDataSource.h"

BookRepository::BookRepository(std::shared_ptr<BookRemoteDataSource> dataSource)
    : m_dataSource(std::move(dataSource)) {}

QString BookRepository::duplicateNameMessage() {
    return QStringLiteral("دفتری با این نام قبلا ثبت شده، نام دیگری انتخاب کنید");
}

QString BookRepository::deleteFailedMessage() {
    return QStringLiteral("خطایی در حذف دفتر پیش آمده است");
}

QCoro::Task<BookResult> BookRepository::createBook(QString currencyWord, QString description, QString name) {
    // The lambda captures this copy of the pointer and not `this`, so the source stays alive for
    // the request without relying on the repository.
    auto source = m_dataSource;
    return repositoryCall(
        [source, currencyWord, description, name]() -> QCoro::Task<std::shared_ptr<Book>> {
            // The ledger makes it the current book (and saves that) when it
            // takes the answer.
            co_return co_await source->createBook(currencyWord, description, name);
        },
        duplicateNameMessage());
}

QCoro::Task<BookResult> BookRepository::editBook(QString bookId, QString currencyWord, QString description,
                                                 QString name) {
    // The arguments are captured by value as well: the lambda may not point into this function's
    // parameters once it has returned.
    auto source = m_dataSource;
    return repositoryCall(
        [source, bookId, currencyWord, description, name] {
            return source->editBook(bookId, currencyWord, description, name);
        },
        duplicateNameMessage());
}

QCoro::Task<BookResult> BookRepository::deleteBook(QString bookId) {
    auto source = m_dataSource;
    // A delete sends no name, so the duplicate-name message would not fit here.
    return repositoryCall([source, bookId] { return source->deleteBook(bookId); }, deleteFailedMessage());
}
