#pragma once

// A signed-in user on the stand-in server with a rial book "دفتر" holding
// the party "سارا" (phone 09121111111) and a bank "ملت", and the user's
// record as the home shell would hold it, for the party page and the add
// page.

#include "core/ServiceRegistry.h"
#include "core/SmsCreditCounter.h"
#include "core/records/User.h"
#include "core/storage/Preferences.h"
#include "home/data/LedgerController.h"
#include "warehouse/WarehouseController.h"
#include "support/TestEnvironment.h"
#include "support/TestWindow.h"

#include <QJsonDocument>
#include <memory>

struct PartyPageFixture {
    std::unique_ptr<TestEnvironment> env = std::make_unique<TestEnvironment>();
    DevUser *serverUser = &env->signIn();
    QString bookId;
    QString partyId;
    QString bankId;
    std::shared_ptr<User> user;
    std::shared_ptr<LedgerController> ledger = makeController<LedgerController>();

    explicit PartyPageFixture(const QString &currency = QStringLiteral("ریال"), bool withBank = true,
                              const QString &phone = QStringLiteral("09121111111")) {
        // The controllers hand their answers to the registry's ledger: this
        // one.
        serviceRegistry().put(ledger);
        // The shared warehouse controller takes the ledger when made.
        serviceRegistry().put(makeController<WarehouseController>());
        DevState &state = env->server().state();
        bookId = env->addBook(serverUser->id, QStringLiteral("دفتر"), currency);
        partyId = state.newId();
        state.parties.append(QJsonObject{{"id", partyId}, {"user", serverUser->id}, {"book", bookId},
                                         {"name", QStringLiteral("سارا")}, {"phoneNumber", phone},
                                         {"updatedAt", DevState::now()}});
        if (withBank) {
            bankId = state.newId();
            state.banks.append(QJsonObject{{"id", bankId}, {"user", serverUser->id},
                                           {"name", QStringLiteral("ملت")}, {"balance", QJsonValue(qint64(0))}});
        }
        saveActiveBookId(bookId);
        saveCurrency(currencyFromWord(currency));
        smsCreditCounter::set(serverUser->smsCredit);
        reloadUser();
    }

    // A stored transaction of the party on the stand-in server.
    void addStoredTransaction(qint64 cost, bool in, const QDateTime &date = QDateTime::currentDateTime()) {
        DevState &state = env->server().state();
        state.transactions.append(QJsonObject{{"id", state.newId()}, {"user", serverUser->id}, {"book", bookId},
                                              {"accountParty", partyId}, {"cost", QJsonValue(cost)},
                                              {"ioType", in ? "in" : "out"}, {"haveCommodity", false},
                                              {"date", date.toUTC().toString(Qt::ISODateWithMs)}});
    }

    // The user record as the server sends it now, with the book current; it
    // becomes the ledger's current record (as a refresh makes it).
    void reloadUser() {
        const QJsonObject json = env->server().state().userJson(*serverUser);
        user = User::fromJson(json);
        user->selectActiveBook(bookId);
        ledger->setUser(user);
    }

    std::shared_ptr<AccountParty> party() const {
        for (const auto &p : user->activeBook->accountPartyList)
            if (p->id == partyId)
                return p;
        return nullptr;
    }

    int requests(const char *verb, const char *path) const {
        return int(env->server().requestsTo(QString::fromLatin1(verb), QString::fromLatin1(path)).size());
    }
};
