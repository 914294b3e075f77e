#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>

class ApiClient;
struct Book;

// The requests of account books.
class BookRemoteDataSource {
public:
    explicit BookRemoteDataSource(std::shared_ptr<ApiClient> client);

    // POST "book".
    QCoro::Task<std::shared_ptr<Book>> createBook(QString currencyWord, QString description, QString name);
    // PATCH "book" with the query "id".
    QCoro::Task<std::shared_ptr<Book>> editBook(QString bookId, QString currencyWord, QString description,
                                                QString name);
    // DELETE "book" with the query "id"; the server answers with the deleted book.
    QCoro::Task<std::shared_ptr<Book>> deleteBook(QString bookId);

private:
    std::shared_ptr<ApiClient> m_client;
};
