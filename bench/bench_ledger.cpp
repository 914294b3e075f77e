// Time of the ledger's in-memory handlers on a large book: 100,000
// transactions and 2,000 parties. Each event is handed straight to the
// handler (no event loop), as the controller runs it. Run from a release build:
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DNIVARO_SANITIZE=OFF
//   ninja -C build-release bench_ledger && build-release/bench/bench_ledger

#include "core/records/User.h"
#include "home/data/LedgerController.h"
#include "home/data/TransactionOrder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int transactionCount = 100'000;
constexpr int partyCount = 2'000;
constexpr int commodityCount = 500;
constexpr int bankCount = 10;
constexpr int bankRecordCount = 1'000;
constexpr int loadedCount = 10'000;
constexpr int runs = 101;

// Ids as the server makes them: 24 hexadecimal digits.
QString serverId(char kind, qint64 n) {
    return QStringLiteral("%1%2").arg(QLatin1Char(kind)).arg(n, 23, 16, QLatin1Char('0'));
}

QString isoDate(qint64 minutes) {
    static const QDateTime base(QDate(2020, 1, 1), QTime(8, 0), Qt::UTC);
    return base.addSecs(minutes * 60).toString(Qt::ISODateWithMs);
}

QJsonObject transactionJson(qint64 index, qint64 minutes, bool withLines) {
    QJsonObject json{
        {"id", serverId('t', index)},
        {"cost", qint64(10'000) * (index % 5'000 + 1)},
        {"accountParty", serverId('p', index % partyCount)},
        {"book", serverId('b', 0)},
        {"date", isoDate(minutes)},
        {"ioType", index % 3 ? "out" : "in"},
        {"description", QStringLiteral("بابت خرید شماره %1").arg(index)},
        {"type", QStringLiteral("کارت به کارت")},
    };
    if (index % 4 == 0) {
        json.insert("bank", serverId('k', index % bankCount));
        json.insert("bankTransaction", serverId('r', index));
    }
    if (withLines) {
        QJsonArray lines;
        for (int line = 0; line < 3; ++line)
            lines.append(QJsonObject{{"id", serverId('i', index * 3 + line)},
                                     {"commodity", serverId('c', (index + line) % commodityCount)},
                                     {"amount", 0.25 * (line + 1)},
                                     {"price", 1000 + line},
                                     {"date", isoDate(minutes)},
                                     {"type", index % 2 ? "in" : "out"}});
        json.insert("commodities", lines);
    }
    return json;
}

std::shared_ptr<BookTransaction> transactionAt(qint64 index, qint64 minutes, bool withLines = false) {
    return BookTransaction::fromJson(transactionJson(index, minutes, withLines));
}

// A user whose current book holds 100,000 transactions, newest first (as a
// refresh leaves it), one every 10 minutes.
std::shared_ptr<User> largeUser() {
    QJsonArray parties;
    for (int i = 0; i < partyCount; ++i)
        parties.append(QJsonObject{{"id", serverId('p', i)},
                                   {"name", QStringLiteral("طرف حساب %1").arg(i)},
                                   {"book", serverId('b', 0)},
                                   {"updatedAt", isoDate(i)}});
    QJsonArray transactions;
    for (int i = 0; i < transactionCount; ++i)
        transactions.append(transactionJson(i, qint64(i) * 10, i % 5 == 0));
    QJsonArray banks;
    for (int i = 0; i < bankCount; ++i)
        banks.append(QJsonObject{{"id", serverId('k', i)}, {"name", QStringLiteral("بانک %1").arg(i)},
                                 {"balance", qint64(1'000'000'000)}});
    QJsonArray commodities;
    for (int i = 0; i < commodityCount; ++i)
        commodities.append(QJsonObject{{"id", serverId('c', i)},
                                       {"name", QStringLiteral("کالا %1").arg(i)},
                                       {"unit", QStringLiteral("عدد")},
                                       {"amount", 1000 + i * 1.25},
                                       {"buyPrice", 1000 + i},
                                       {"sellPrice", 1500 + i}});
    const QJsonObject json{
        {"id", "u"},
        {"name", QStringLiteral("کاربر")},
        {"phoneNumber", "09120000000"},
        {"bookList", QJsonArray{QJsonObject{{"id", serverId('b', 0)},
                                            {"name", QStringLiteral("دفتر")},
                                            {"currency", QStringLiteral("ریال")},
                                            {"accountPartyList", parties},
                                            {"bookTransactions", transactions}}}},
        {"bankList", banks},
        {"wareHouse", QJsonObject{{"id", "w"}, {"commodities", commodities}}},
    };
    auto user = User::fromJson(json);
    user->activeBook = user->bookList.front();
    sortNewestFirst(user->activeBook->bookTransactions);
    // The bank pages have loaded each bank's records.
    for (const auto &bank : user->bankList)
        for (int i = 0; i < bankRecordCount; ++i) {
            auto record = std::make_shared<BankTransaction>();
            record->id = serverId('s', i);
            record->bank = bank->id;
            bank->bankTransactions.push_back(std::move(record));
        }
    return user;
}

struct Figures {
    double median = 0;
    double worst = 0;
};

Figures summarise(std::vector<double> micros) {
    std::sort(micros.begin(), micros.end());
    return {micros[micros.size() / 2], micros.back()};
}

void print(const char *what, const Figures &figures) {
    std::printf("  %-46s median %9.1f us   worst %9.1f us\n", what, figures.median, figures.worst);
}

// Times `event(run)` alone; `undo(run)`, untimed, puts the book back.
Figures timeEach(const std::function<void(int)> &event, const std::function<void(int)> &undo) {
    std::vector<double> micros;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        event(run);
        micros.push_back(timer.nsecsElapsed() / 1e3);
        undo(run);
    }
    return summarise(std::move(micros));
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    auto ledger = makeController<LedgerController>(nullptr, nullptr, nullptr);
    auto send = [&](std::shared_ptr<const LedgerEvent> event) { ledger->dispatch(event); };

    QElapsedTimer setup;
    setup.start();
    const auto user = largeUser();
    Book &book = *user->activeBook;
    std::printf("book: %zu transactions, %zu parties, %zu banks of %d records, %zu commodities (built in %.0f ms)\n",
                book.bookTransactions.size(), book.accountPartyList.size(), user->bankList.size(), bankRecordCount,
                user->wareHouse->commodities.size(), double(setup.elapsed()));

    const qint64 newest = qint64(transactionCount) * 10;
    QRandomGenerator random(5);
    std::vector<std::shared_ptr<BookTransaction>> fresh;
    for (int run = 0; run < runs; ++run)
        fresh.push_back(transactionAt(transactionCount + run, newest + run, run % 2 == 0));
    std::vector<std::shared_ptr<BookTransaction>> middle;
    for (int run = 0; run < runs; ++run)
        middle.push_back(transactionAt(2 * transactionCount + run, random.bounded(newest)));

    std::printf("one event each, %d runs (goal: under 1 ms per event):\n", runs);
    print("add (newest; half invoices, a quarter banks)",
          timeEach([&](int run) { send(std::make_shared<LedgerTransactionAddedEvent>(fresh[run], user)); },
                   [&](int run) { send(std::make_shared<LedgerTransactionDeletedEvent>(fresh[run], user)); }));
    print("add (date anywhere in the book)",
          timeEach([&](int run) { send(std::make_shared<LedgerTransactionAddedEvent>(middle[run], user)); },
                   [&](int run) { send(std::make_shared<LedgerTransactionDeletedEvent>(middle[run], user)); }));
    print("delete (anywhere in the book)",
          timeEach(
              [&](int run) { send(std::make_shared<LedgerTransactionDeletedEvent>(middle[run], user)); },
              [&](int run) { send(std::make_shared<LedgerTransactionAddedEvent>(middle[run], user)); }));
    {
        // Each run edits a transaction at a random place; the undo puts it
        // back at that place.
        std::vector<std::shared_ptr<BookTransaction>> stored(runs);
        std::vector<size_t> places(runs);
        print("edit (anywhere in the book, cost changed)",
              timeEach(
                  [&](int run) {
                      places[run] = size_t(random.bounded(int(book.bookTransactions.size())));
                      stored[run] = book.bookTransactions[places[run]];
                      auto edited = std::make_shared<BookTransaction>(*stored[run]);
                      edited->cost += 10;
                      send(std::make_shared<LedgerTransactionEditedEvent>(user, stored[run], edited));
                  },
                  [&](int run) {
                      auto &list = book.bookTransactions;
                      list.erase(list.begin());
                      list.insert(list.begin() + std::ptrdiff_t(places[run]), stored[run]);
                  }));
    }

    // A loaded list of 10,000, newest first: half are changed copies of the
    // book's newest transactions, half are new and newer still.
    BookTransactionList loaded;
    for (int i = 0; i < loadedCount / 2; ++i)
        loaded.push_back(transactionAt(3 * transactionCount + loadedCount / 2 - i, newest + 1000 + loadedCount / 2 - i));
    for (int i = 0; i < loadedCount / 2; ++i) {
        auto copy = std::make_shared<BookTransaction>(*book.bookTransactions[size_t(i)]);
        copy->cost += 1;
        loaded.push_back(std::move(copy));
    }
    const BookTransactionList original = book.bookTransactions;
    std::vector<double> mergeMicros;
    for (int run = 0; run < 21; ++run) {
        book.bookTransactions = original;
        QElapsedTimer timer;
        timer.start();
        send(std::make_shared<LedgerTransactionsLoadedEvent>(loaded, user));
        mergeMicros.push_back(timer.nsecsElapsed() / 1e3);
    }
    std::printf("merge of a loaded list, 21 runs (result %zu transactions):\n", book.bookTransactions.size());
    print("merge of 10,000 loaded transactions", summarise(mergeMicros));
    return 0;
}
