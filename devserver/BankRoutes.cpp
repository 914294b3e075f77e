#include "DevServer.h"

// Bank and cash accounts. A bank's balance follows from its deposits and
// withdrawals, among them those made for book transactions that name it
// (DevState::linkBankTransaction).

void installBankRoutes(DevServer &server) {
    server.route(QStringLiteral("GET"), QStringLiteral("bank"),
                 DevServer::signedIn([](DevServer &s, const DevRequest &, DevUser &user) {
                     QJsonArray list;
                     for (const QJsonObject &bank : s.state().owned(s.state().banks, user.id))
                         list.append(s.state().bankJson(bank));
                     return DevResponse::json(list);
                 }));
}
