#pragma once
// A signed-in user on the stand-in server, as the start-up benchmarks need
// it: one book of many transactions and parties, the user record made once.

#include "BenchShared.h"

#include "DevServer.h"
#include "DevState.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <vector>

namespace bench {

inline const QString bookName = QStringLiteral("دفتر فروش");

// A signed-in user on the stand-in server and the bodies of its answers:
// the user record, its book's party list and transaction list, made once.
struct SeededUser {
    QString token;
    QString bookId;
    QByteArray userBody;
    QByteArray partiesBody;
    QByteArray transactionsBody;
};

// The stand-in server's signed-in user: one book of `transactionCount`
// transactions (dates distinct, 24-digit ids) with `partyCount` parties,
// transaction i in party partyOf(i).
template <typename PartyOf>
SeededUser seedUser(DevServer &server, int transactionCount, int partyCount, PartyOf partyOf) {
    DevState &state = server.state();
    DevUser user;
    user.name = QStringLiteral("فروشگاه");
    user.phoneNumber = QStringLiteral("09120000000");
    user.password = QStringLiteral("123456");
    const DevUser &added = state.addUser(user);
    SeededUser seeded;
    seeded.bookId = state.addBook(added.id, bookName, QString(), QStringLiteral("ریال"))
                        .value(QLatin1String("id"))
                        .toString();
    // The record as the stand-in server writes it (publicJson: no "user";
    // a party's sums and the book's from its transactions), with the sums
    // added up here in one pass: the server's own way reads every
    // transaction for every party.
    QJsonObject record = state.userJson(added);
    QJsonArray partyList;
    QJsonArray transactionList;
    std::vector<qint64> partyDebt(size_t(partyCount), 0);
    std::vector<qint64> partyClaim(size_t(partyCount), 0);
    qint64 bookDebt = 0;
    qint64 bookClaim = 0;
    const QDateTime base(QDate(2024, 1, 1), QTime(8, 0), Qt::UTC);
    for (int i = 0; i < transactionCount; ++i) {
        const bool in = i % 3 == 0;
        const qint64 cost = qint64(10'000) * (i % 500 + 1);
        const int party = partyOf(i);
        const QJsonObject transaction{{"id", serverId('t', i)},
                                      {"book", seeded.bookId},
                                      {"accountParty", serverId('p', party)},
                                      {"cost", cost},
                                      {"ioType", in ? "in" : "out"},
                                      {"description", QStringLiteral("بابت خرید شماره %1").arg(i)},
                                      {"type", QStringLiteral("کارت به کارت")},
                                      {"date", base.addSecs(qint64(i) * 600).toString(Qt::ISODateWithMs)}};
        transactionList.append(transaction);
        QJsonObject stored = transaction;
        stored.insert(QStringLiteral("user"), added.id);
        state.transactions.append(stored);
        // A book counts money received as debt, a party the other way round.
        (in ? bookDebt : bookClaim) += cost;
        (in ? partyClaim : partyDebt)[size_t(party)] += cost;
    }
    const QString now = DevState::now();
    for (int i = 0; i < partyCount; ++i) {
        const QJsonObject party{{"id", serverId('p', i)},
                                {"book", seeded.bookId},
                                {"name", QStringLiteral("طرف حساب %1").arg(i)},
                                {"updatedAt", now}};
        QJsonObject stored = party;
        stored.insert(QStringLiteral("user"), added.id);
        state.parties.append(stored);
        QJsonObject listed = party;
        listed.insert(QStringLiteral("debtSum"), partyDebt[size_t(i)]);
        listed.insert(QStringLiteral("claimSum"), partyClaim[size_t(i)]);
        partyList.append(listed);
    }
    QJsonArray books = record.value(QLatin1String("bookList")).toArray();
    QJsonObject bookJson = books.at(0).toObject();
    bookJson.insert(QStringLiteral("debtSum"), bookDebt);
    bookJson.insert(QStringLiteral("claimSum"), bookClaim);
    bookJson.insert(QStringLiteral("accountPartyList"), partyList);
    bookJson.insert(QStringLiteral("bookTransactions"), transactionList);
    books.replace(0, bookJson);
    record.insert(QStringLiteral("bookList"), books);
    seeded.userBody = QJsonDocument(record).toJson(QJsonDocument::Compact);
    seeded.partiesBody = QJsonDocument(partyList).toJson(QJsonDocument::Compact);
    seeded.transactionsBody = QJsonDocument(transactionList).toJson(QJsonDocument::Compact);
    seeded.token = state.issueToken(added.id);
    return seeded;
}

// A route that answers a signed-in request with `body`. The bodies are made
// once and kept, as a real server's cache or database would give them at
// once: the figure is the program's time, not the stand-in server's.
inline DevServer::Handler answerWith(QByteArray body) {
    return [body](DevServer &self, const DevRequest &request) {
        if (!self.authenticate(request))
            return DevResponse::message(401, QStringLiteral("signed out"));
        return DevResponse::raw(200, body, "application/json");
    };
}

// The signed-in user of seedUser(), its parties taken in turn; the stand-in
// server answers its user record. Gives the session token.
inline QString seed(DevServer &server, int transactionCount, int partyCount) {
    const SeededUser seeded = seedUser(server, transactionCount, partyCount, [partyCount](int i) { return i % partyCount; });
    server.route(QStringLiteral("GET"), QStringLiteral("users"), answerWith(seeded.userBody));
    return seeded.token;
}

}  // namespace bench
