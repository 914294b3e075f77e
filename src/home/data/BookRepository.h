#pragma once

#include "core/records/Enums.h"
#include "core/net/Result.h"

#include <QCoro/QCoroTask>
#include <memory>

class BookRemoteDataSource;
struct Book;

using BookResult = Result<std::shared_ptr<Book>>;

// Account books on the server. Never raises.
class BookRepository {
public:
    explicit BookRepository(std::shared_ptr<BookRemoteDataSource> dataSource);

    // On success the new book becomes the current one in the preferences.
    QCoro::Task<BookResult> createBook(QString currencyWord, QString description, QString name);
    QCoro::Task<BookResult> editBook(QString bookId, QString currencyWord, QString description, QString name);
    QCoro::Task<BookResult> deleteBook(QString bookId);

    static QString duplicateNameMessage();
    static QString deleteFailedMessage();

private:
    std::shared_ptr<BookRemoteDataSource> m_dataSource;
};
