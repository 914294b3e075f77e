#include "DevServer.h"

// Bank and cash accounts. A book transaction that names a bank moves its
// balance (see TransactionRoutes.cpp).

void installBankRoutes(DevServer &server) {
    server.route(QStringLiteral("GET"), QStringLiteral("bank"),
                 DevServer::signedIn([](DevServer &s, const DevRequest &, DevUser &user) {
                     QJsonArray list;
                     for (const QJsonObject &bank : s.state().owned(s.state().banks, user.id))
                         list.append(DevState::publicJson(bank));
                     return DevResponse::json(list);
                 }));
}
