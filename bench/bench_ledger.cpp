// Time of the ledger's in-memory handlers on a large book: 100,000 and
// 1,000,000 transactions with 2,000 parties. Each event is handed straight to the
// handler (no event loop), as the controller runs it. Run from a release build:
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DNIVARO_SANITIZE=OFF
//   ninja -C build-release bench_ledger && build-release/bench/bench_ledger

#include "BenchRuns.h"
#include "BenchShared.h"
#include "core/ServiceRegistry.h"
#include "core/records/User.h"
#include "core/storage/Preferences.h"
#include "core/storage/SecretStore.h"
#include "home/data/LedgerController.h"
#include "home/data/TransactionOrder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int partyCount = 2'000;
constexpr int commodityCount = 500;
constexpr int bankCount = 10;
constexpr int bankRecordCount = 1'000;
constexpr int loadedCount = 10'000;
const int runs = bench::runs(101);

using bench::serverId;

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

// A user whose current book holds `count` transactions, newest first (as a
// refresh leaves it), one every 10 minutes.
std::shared_ptr<User> largeUser(int count) {
    QJsonArray parties;
    for (int i = 0; i < partyCount; ++i)
        parties.append(QJsonObject{{"id", serverId('p', i)},
                                   {"name", QStringLiteral("طرف حساب %1").arg(i)},
                                   {"book", serverId('b', 0)},
                                   {"updatedAt", isoDate(i)}});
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
                                            {"accountPartyList", parties}}}},
        {"bankList", banks},
        {"wareHouse", QJsonObject{{"id", "w"}, {"commodities", commodities}}},
    };
    auto user = User::fromJson(json);
    user->activeBook = user->bookList.front();
    // The transactions are decoded one by one, as those of the user record
    // are, without one JSON document of them all.
    BookTransactionList transactions;
    transactions.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        transactions.push_back(transactionAt(i, qint64(i) * 10, i % 5 == 0));
    user->activeBook->bookTransactions = std::move(transactions);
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

// Times `event(run)` alone, in milliseconds; `undo(run)`, untimed, puts the
// book back.
double timeEach(const std::function<void(int)> &event, const std::function<void(int)> &undo) {
    std::vector<double> ms;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        event(run);
        ms.push_back(timer.nsecsElapsed() / 1e6);
        undo(run);
    }
    return bench::median(std::move(ms));
}

void printFigure(const QString &what, double medianMs, double goalMs) {
    std::printf("%s\nfigure: median_ms=%.4f goal_ms=%g\n", qPrintable(what), medianMs, goalMs);
    std::fflush(stdout);
}

[[noreturn]] void fail(const char *what) {
    std::fprintf(stderr, "bench_ledger: %s\n", what);
    std::exit(1);
}

// Adds, deletes and edits single transactions in a book of `count`.
void measureBook(int count, double goalMs) {
    auto ledger = makeController<LedgerController>(nullptr, nullptr, nullptr);
    auto send = [&](std::shared_ptr<const LedgerEvent> event) { ledger->dispatch(event); };

    QElapsedTimer setup;
    setup.start();
    const auto user = largeUser(count);
    ledger->setUser(user);
    Book &book = *user->activeBook;
    TransactionList &list = book.bookTransactions;
    std::printf("book: %zu transactions, %zu parties, %zu banks of %d records, %zu commodities (built in %.0f ms)\n",
                list.size(), book.accountPartyList.size(), user->bankList.size(), bankRecordCount,
                user->wareHouse->commodities.size(), double(setup.elapsed()));
    // The load builds the id index, as the decoder does (on its thread).
    setup.restart();
    list.buildIndex();
    std::printf("id index built in %.1f ms (with the load, off the user-interface thread)\n",
                double(setup.nsecsElapsed()) / 1e6);
    {
        // The first change after the load: an edit of a transaction in the
        // middle of the book (one run: only the first is the first).
        const size_t place = list.size() / 2;
        const auto stored = list[place];
        auto edited = std::make_shared<BookTransaction>(*stored);
        edited->cost += 10;
        QElapsedTimer first;
        first.start();
        send(std::make_shared<LedgerTransactionEditedEvent>(ledger->request(), stored, edited));
        const double firstMs = double(first.nsecsElapsed()) / 1e6;
        // The book keeps its object, at the place its date gives it.
        if (list[place] != stored || list.find(stored->id) != stored || stored->cost != edited->cost)
            fail("the first edit did not change the transaction in place");
        std::printf("the first change after the load (an edit), book of %zu: %.3f ms\n", list.size(), firstMs);
        if (count == 1'000'000)
            std::printf("ledger_first_change_after_load_1m: median_ms=%.3f goal_ms=50\n", firstMs);
        // Back as it was (the place did not change).
        stored->cost -= 10;
    }

    const qint64 newest = qint64(count) * 10;
    QRandomGenerator random(5);
    std::vector<std::shared_ptr<BookTransaction>> fresh;
    std::vector<std::shared_ptr<BookTransaction>> middle;
    for (int run = 0; run < runs; ++run) {
        fresh.push_back(transactionAt(qint64(count) + run, newest + run, run % 2 == 0));
        middle.push_back(transactionAt(2 * qint64(count) + run, random.bounded(newest)));
    }
    const QString size = QLocale(QLocale::English).toString(count);

    printFigure(QStringLiteral("add, newest (half invoices, a quarter banks), book of %1").arg(size),
                timeEach([&](int run) { send(std::make_shared<LedgerTransactionAddedEvent>(fresh[run], ledger->request())); },
                         [&](int run) { send(std::make_shared<LedgerTransactionDeletedEvent>(fresh[run], ledger->request())); }),
                goalMs);
    printFigure(QStringLiteral("add, dated anywhere in the book, book of %1").arg(size),
                timeEach([&](int run) { send(std::make_shared<LedgerTransactionAddedEvent>(middle[run], ledger->request())); },
                         [&](int run) { send(std::make_shared<LedgerTransactionDeletedEvent>(middle[run], ledger->request())); }),
                goalMs);
    {
        // Each run deletes a transaction of the book at a random place; the
        // undo puts it back there.
        std::vector<std::shared_ptr<BookTransaction>> deleted(runs);
        std::vector<size_t> places(runs);
        const double deleteMs =
                    timeEach(
                        [&](int run) {
                            places[run] = size_t(random.bounded(int(list.size())));
                            deleted[run] = list[places[run]];
                            const size_t before = list.size();
                            send(std::make_shared<LedgerTransactionDeletedEvent>(deleted[run], ledger->request()));
                            if (list.size() != before - 1 || list.contains(deleted[run]->id))
                                fail("a delete did not remove the transaction");
                        },
                        [&](int run) {
                            list.insert(list.begin() + std::ptrdiff_t(places[run]), deleted[run]);
                            sortNewestFirst(list);
                        });
        printFigure(QStringLiteral("delete, anywhere in the book, book of %1").arg(size), deleteMs, goalMs);
        if (count == 1'000'000)
            std::printf("ledger_delete_1m: median_ms=%.4f goal_ms=2\n", deleteMs);
    }
    {
        // Each run edits a transaction at a random place; the undo puts the
        // stored one back at that place.
        std::vector<std::shared_ptr<BookTransaction>> stored(runs);
        std::vector<size_t> places(runs);
        const double editMs =
                    timeEach(
                        [&](int run) {
                            places[run] = size_t(random.bounded(int(list.size())));
                            stored[run] = list[places[run]];
                            auto edited = std::make_shared<BookTransaction>(*stored[run]);
                            edited->cost += 10;
                            send(std::make_shared<LedgerTransactionEditedEvent>(ledger->request(), stored[run], edited));
                            // The book keeps its object: it takes the edited
                            // fields and stays at its date's place.
                            if (list[places[run]] != stored[run] || list.find(edited->id) != stored[run] ||
                                stored[run]->cost != edited->cost)
                                fail("an edit did not change the transaction in place");
                        },
                        [&](int run) { stored[run]->cost -= 10; });
        printFigure(QStringLiteral("edit, anywhere in the book (cost changed), book of %1").arg(size), editMs, goalMs);
        if (count == 1'000'000)
            std::printf("ledger_edit_1m: median_ms=%.4f goal_ms=2\n", editMs);
    }
    if (list.size() != size_t(count))
        fail("the book did not come back to its size");

    if (count > 100'000)
        return;
    // A loaded list of 10,000, newest first: half are changed copies of the
    // book's newest transactions, half are new and newer still.
    BookTransactionList loaded;
    for (int i = 0; i < loadedCount / 2; ++i)
        loaded.push_back(transactionAt(3 * qint64(count) + loadedCount / 2 - i, newest + 1000 + loadedCount / 2 - i));
    for (int i = 0; i < loadedCount / 2; ++i) {
        auto copy = std::make_shared<BookTransaction>(*list[size_t(i)]);
        copy->cost += 1;
        loaded.push_back(std::move(copy));
    }
    const BookTransactionList original = list;
    std::vector<double> mergeMs;
    for (int run = 0; run < bench::runs(21); ++run) {
        list = original;
        QElapsedTimer timer;
        timer.start();
        send(std::make_shared<LedgerTransactionsLoadedEvent>(loaded, ledger->request()));
        mergeMs.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("merge of 10,000 loaded transactions into a book of %s (result %zu): median %.1f ms (no goal)\n",
                qPrintable(size), list.size(), bench::median(mergeMs));
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // The ledger saves the current book as it takes a record.
    QTemporaryDir folder;
    serviceRegistry().put(std::make_shared<Preferences>(folder.filePath(QStringLiteral("preferences.ini")),
                                                        std::make_shared<MemorySecretStore>()));
    measureBook(100'000, 0.2);
    measureBook(1'000'000, 2.0);
    return 0;
}
