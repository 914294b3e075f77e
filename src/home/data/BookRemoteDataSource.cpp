/*
 * Turns a create, edit or delete of an account book into one request to "book" and decodes the
 * reply into a Book. Create and edit share one JSON body; edit and delete name the book in the
 * query instead.
 */
#include "home/data/BookRemoteDataSource.h"

#include "core/records/Book.h"
#include "core/net/RemoteCall.h"

namespace {

// The three texts have one type and the callers take them in another order (currency word first),
// so a swapped pair would still compile.
QJsonObject bookBody(const QString &name, const QString &description, const QString &currencyWord) {
    return QJsonObject{{QStringLiteral("name"), name},
                       {QStringLiteral("description"), description},
                       {QStringLiteral("currency"), currencyWord}};
}

}  // namespace

BookRemoteDataSource::BookRemoteDataSource(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

QCoro::Task<std::shared_ptr<Book>> BookRemoteDataSource::createBook(QString currencyWord, QString description,
                                                                    QString name) {
    return remoteCall(m_client, ApiRequest::post(QStringLiteral("book")).withJson(bookBody(name, description, currencyWord)),
                      decode::object(&Book::fromJson));
}

QCoro::Task<std::shared_ptr<Book>> BookRemoteDataSource::editBook(QString bookId, QString currencyWord,
                                                                  QString description, QString name) {
    // An edit sends name, description and currency together, so the caller passes the unchanged
    // ones too.
    return remoteCall(m_client,
                      ApiRequest::patch(QStringLiteral("book"))
                          .withQuery(QStringLiteral("id"), bookId)
                          .withJson(bookBody(name, description, currencyWord)),
                      decode::object(&Book::fromJson));
}

QCoro::Task<std::shared_ptr<Book>> BookRemoteDataSource::deleteBook(QString bookId) {
    return remoteCall(m_client, ApiRequest::del(QStringLiteral("book")).withQuery(QStringLiteral("id"), bookId),
                      decode::object(&Book::fromJson));
}
