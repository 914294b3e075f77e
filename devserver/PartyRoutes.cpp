/*
 * Registers the one route that adds an account party, checking the name and the book before it
 * appends the party to the server's state and answers with that party as partyJson renders it.
 */
#include "DevServer.h"

// Account parties of a book.

void installPartyRoutes(DevServer &server) {
    // A new party of one of the user's books. Its sums start at 0 and follow
    // the party's transactions from then on.
    server.route(QStringLiteral("POST"), QStringLiteral("accountParty"),
                 DevServer::signedIn([](DevServer &s, const DevRequest &request, DevUser &user) {
                     const QJsonObject body = request.json();
                     const QString name = body.value(QLatin1String("name")).toString();
                     const QString bookId = body.value(QLatin1String("bookId")).toString();
                     // The trimmed text serves only this check: a name of blanks is refused, while
                     // "  Ali " is stored with its spaces as sent.
                     if (name.trimmed().isEmpty())
                         return DevResponse::message(400, QStringLiteral("نام طرف حساب را وارد کنید"));
                     // The lookup goes by the user's id as well as the book's, so a party can't be
                     // hung on another user's book.
                     if (!s.state().find(s.state().books, user.id, bookId))
                         return DevResponse::message(404, QStringLiteral("دفتر پیدا نشد"));
                     // A missing or null phone number, or one sent as a JSON number, is stored as
                     // an empty string.
                     const QJsonValue phone = body.value(QLatin1String("phoneNumber"));
                     QJsonObject party{{QStringLiteral("id"), s.state().newId()},
                                       {QStringLiteral("user"), user.id},
                                       {QStringLiteral("book"), bookId},
                                       {QStringLiteral("name"), name},
                                       {QStringLiteral("phoneNumber"), phone.isString() ? phone.toString() : QString()},
                                       {QStringLiteral("updatedAt"), DevState::now()}};
                     s.state().parties.append(party);
                     return DevResponse::json(s.state().partyJson(party));
                 }));
}
