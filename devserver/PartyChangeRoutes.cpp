/*
 * Registers the routes that edit or delete a party and that list, add or delete its notes. The
 * handlers run for a signed-in user and find records through that user's id, so another user's
 * record is answered like a missing one. Deleting a party also undoes its effect on banks and
 * stock, which has to happen while its transactions still exist. Handlers that delete build their
 * answer first, because the record is gone afterwards.
 */
#include "DevServer.h"

// Editing and deleting an account party, and the party's notes.

namespace {

const QString idKey = QStringLiteral("id");

}  // namespace

void installPartyChangeRoutes(DevServer &server) {
    server.route(QStringLiteral("PATCH"), QStringLiteral("accountParty"),
                 DevServer::signedIn([](DevServer &s, const DevRequest &request, DevUser &user) {
                     QJsonObject *party = s.state().find(s.state().parties, user.id, request.query.queryItemValue(idKey));
                     if (!party)
                         return DevResponse::message(404, QStringLiteral("طرف حساب پیدا نشد"));
                     const QJsonObject body = request.json();
                     const QString name = body.value(QLatin1String("name")).toString();
                     // The trimmed text is used for the test alone; the name is stored as sent,
                     // outer spaces included. The name is required even when just the phone number
                     // is to change.
                     if (name.trimmed().isEmpty())
                         return DevResponse::message(400, QStringLiteral("نام طرف حساب را وارد کنید"));
                     party->insert(QStringLiteral("name"), name);
                     // Written whether or not the body has the field, so leaving it out clears the
                     // stored number.
                     party->insert(QStringLiteral("phoneNumber"), body.value(QLatin1String("phoneNumber")).toString());
                     party->insert(QStringLiteral("updatedAt"), DevState::now());
                     return DevResponse::json(s.state().partyJson(*party));
                 }));

    server.route(QStringLiteral("DELETE"), QStringLiteral("accountParty"),
                 DevServer::signedIn([](DevServer &s, const DevRequest &request, DevUser &user) {
                     const QString id = request.query.queryItemValue(idKey);
                     QJsonObject *party = s.state().find(s.state().parties, user.id, id);
                     if (!party)
                         return DevResponse::message(404, QStringLiteral("طرف حساب پیدا نشد"));
                     // Built before anything is removed: the sums come from the party's
                     // transactions, and party points into the list that shrinks below. The client
                     // thus gets the totals as they were before the deletion.
                     const QJsonObject answer = s.state().partyJson(*party);
                     // The party's money leaves the banks it went through, its invoices'
                     // lines the stock.
                     for (const QJsonObject &transaction :
                          s.state().owned(s.state().transactions, user.id, QStringLiteral("accountParty"), id)) {
                         s.state().unlinkBankTransaction(transaction);
                         // Reverting gives the goods back: an "out" line of 3 adds 3 to the stock,
                         // and an "in" line of 3 takes 3 away.
                         s.state().moveInvoiceStock(transaction, true);
                     }
                     // Serves both transactions and notes, which name the party under the same
                     // key. It doesn't test the owner, as the find above has already shown that
                     // the party belongs to this user.
                     auto ofParty = [id](const QJsonObject &record) {
                         return record.value(QLatin1String("accountParty")).toString() == id;
                     };
                     s.state().removeWhere(s.state().transactions, ofParty);
                     s.state().removeWhere(s.state().notes, ofParty);
                     s.state().removeWhere(s.state().parties, [id](const QJsonObject &record) {
                         return record.value(QLatin1String("id")).toString() == id;
                     });
                     return DevResponse::json(answer);
                 }));

    server.route(QStringLiteral("GET"), QStringLiteral("accountParty/note"),
                 DevServer::signedIn([](DevServer &s, const DevRequest &request, DevUser &user) {
                     QJsonArray list;
                     // The party itself isn't looked up, so an unknown id gives an empty list and
                     // not a 404. Notes come in the order they were added.
                     for (const QJsonObject &note : s.state().owned(s.state().notes, user.id, QStringLiteral("accountParty"),
                                                                    request.query.queryItemValue(idKey)))
                         list.append(DevState::publicJson(note));
                     return DevResponse::json(list);
                 }));

    server.route(QStringLiteral("POST"), QStringLiteral("accountParty/note"),
                 DevServer::signedIn([](DevServer &s, const DevRequest &request, DevUser &user) {
                     const QJsonObject body = request.json();
                     const QString partyId = body.value(QLatin1String("accountParty")).toString();
                     // Checked before the text, so a note can't be attached to a missing party or
                     // to another user's.
                     if (!s.state().find(s.state().parties, user.id, partyId))
                         return DevResponse::message(404, QStringLiteral("طرف حساب پیدا نشد"));
                     const QString text = body.value(QLatin1String("text")).toString();
                     if (text.trimmed().isEmpty())
                         return DevResponse::message(400, QStringLiteral("متن یادداشت را وارد کنید"));
                     QString date = body.value(QLatin1String("date")).toString();
                     // A date sent by the client is stored as it is; the server's time fills in
                     // when there is none.
                     if (date.isEmpty())
                         date = DevState::now();
                     s.state().notes.append(QJsonObject{{idKey, s.state().newId()},
                                                        {QStringLiteral("user"), user.id},
                                                        {QStringLiteral("accountParty"), partyId},
                                                        {QStringLiteral("text"), text},
                                                        {QStringLiteral("date"), date}});
                     // last() is the note just appended, so the answer includes the id made for
                     // it.
                     return DevResponse::json(DevState::publicJson(s.state().notes.last()));
                 }));

    server.route(QStringLiteral("DELETE"), QStringLiteral("accountParty/note"),
                 DevServer::signedIn([](DevServer &s, const DevRequest &request, DevUser &user) {
                     const QString id = request.query.queryItemValue(idKey);
                     QJsonObject *note = s.state().find(s.state().notes, user.id, id);
                     if (!note)
                         return DevResponse::message(404, QStringLiteral("یادداشت پیدا نشد"));
                     // Copied before the removal below, which leaves the note pointer invalid.
                     const QJsonObject answer = DevState::publicJson(*note);
                     s.state().removeWhere(s.state().notes, [id](const QJsonObject &record) {
                         return record.value(QLatin1String("id")).toString() == id;
                     });
                     return DevResponse::json(answer);
                 }));
}
