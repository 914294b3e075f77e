/*
 * Creates, changes and deletes a signed-in user's books, and lists the parties and transactions
 * that belong to one. Parties and transactions live in their own DevState lists and point to their
 * book by a "book" field, so nothing is nested inside the book record. Deleting a book therefore
 * has to clear those lists too, and in a fixed order: answer, stock, transactions, parties, book.
 */
#include "DevServer.h"

// Account books, and the lists of one book.

namespace {

const QString idKey = QStringLiteral("id");

// An exact comparison within this user's books. exceptId leaves out the book being changed, so it
// can keep its name; a new book passes an empty id.
bool nameTaken(DevState &state, const QString &userId, const QString &name, const QString &exceptId) {
    for (const QJsonObject &book : state.owned(state.books, userId))
        if (book.value(QLatin1String("name")).toString() == name && book.value(idKey).toString() != exceptId)
            return true;
    return false;
}

// A refused book change carries no message: the program shows its own text.
DevResponse refused(int status) {
    return DevResponse::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("refused")}}, status);
}

}  // namespace

void installBookRoutes(DevServer &server) {
    server.route(QStringLiteral("POST"), QStringLiteral("book"),
                 DevServer::signedIn([](DevServer &s, const DevRequest &request, DevUser &user) {
                     const QJsonObject body = request.json();
                     const QString name = body.value(QLatin1String("name")).toString();
                     // The name is used as sent, without trimming, so "Shop" and "Shop " count as
                     // two names. An empty name gets the same 409 as a taken one.
                     if (name.isEmpty() || nameTaken(s.state(), user.id, name, {}))
                         return refused(409);
                     const QJsonObject &book =
                         s.state().addBook(user.id, name, body.value(QLatin1String("description")).toString(),
                                           body.value(QLatin1String("currency")).toString());
                     return DevResponse::json(s.state().bookJson(book, true));
                 }));

    server.route(QStringLiteral("PATCH"), QStringLiteral("book"),
                 DevServer::signedIn([](DevServer &s, const DevRequest &request, DevUser &user) {
                     const QString id = request.query.queryItemValue(idKey);
                     QJsonObject *book = s.state().find(s.state().books, user.id, id);
                     if (!book)
                         return DevResponse::message(404, QStringLiteral("دفتر پیدا نشد"));
                     const QJsonObject body = request.json();
                     const QString name = body.value(QLatin1String("name")).toString();
                     if (name.isEmpty() || nameTaken(s.state(), user.id, name, id))
                         return refused(409);
                     // All three fields are overwritten in the stored book. A key missing from the
                     // body reads as empty text, so a caller that wants to keep the currency or
                     // the description must send it again.
                     book->insert(QStringLiteral("name"), name);
                     book->insert(QStringLiteral("description"), body.value(QLatin1String("description")).toString());
                     book->insert(QStringLiteral("currency"), body.value(QLatin1String("currency")).toString());
                     return DevResponse::json(s.state().bookJson(*book, true));
                 }));

    server.route(QStringLiteral("DELETE"), QStringLiteral("book"),
                 DevServer::signedIn([](DevServer &s, const DevRequest &request, DevUser &user) {
                     const QString id = request.query.queryItemValue(idKey);
                     QJsonObject *found = s.state().find(s.state().books, user.id, id);
                     // Here an unknown book gets the body without a message, unlike the PATCH
                     // route, which sends a text with its 404.
                     if (!found)
                         return refused(404);
                     // Built while the book and its contents are still in the state; after the
                     // removals below, found no longer points to this book.
                     const QJsonObject answer = s.state().bookJson(*found, true);
                     // One test serves both transactions and parties, since both carry the book's
                     // id under "book". The book itself is matched by its own "id" further down.
                     auto inBook = [id](const QJsonObject &record) {
                         return record.value(QLatin1String("book")).toString() == id;
                     };
                     // The book's invoices give their lines back to the stock.
                     for (const QJsonObject &transaction :
                          s.state().owned(s.state().transactions, user.id, QStringLiteral("book"), id))
                         s.state().moveInvoiceStock(transaction, true);
                     s.state().removeWhere(s.state().transactions, inBook);
                     s.state().removeWhere(s.state().parties, inBook);
                     // Matches by id alone; that the book belongs to the user was settled by
                     // find() above.
                     s.state().removeWhere(s.state().books, [id](const QJsonObject &book) {
                         return book.value(QLatin1String("id")).toString() == id;
                     });
                     return DevResponse::json(answer);
                 }));

    server.route(QStringLiteral("GET"), QStringLiteral("book/ap"),
                 DevServer::signedIn([](DevServer &s, const DevRequest &request, DevUser &user) {
                     QJsonArray list;
                     const QString bookId = request.query.queryItemValue(idKey);
                     // The book id is not looked up first, so an unknown or missing id gives an
                     // empty array with status 200 and not a 404. The transaction list below
                     // behaves the same way.
                     for (const QJsonObject &party : s.state().owned(s.state().parties, user.id, QStringLiteral("book"), bookId))
                         list.append(s.state().partyJson(party));
                     return DevResponse::json(list);
                 }));

    server.route(QStringLiteral("GET"), QStringLiteral("book/transactions"),
                 DevServer::signedIn([](DevServer &s, const DevRequest &request, DevUser &user) {
                     QJsonArray list;
                     const QString bookId = request.query.queryItemValue(idKey);
                     for (const QJsonObject &transaction :
                          s.state().owned(s.state().transactions, user.id, QStringLiteral("book"), bookId))
                         list.append(DevState::publicJson(transaction));
                     return DevResponse::json(list);
                 }));
}
