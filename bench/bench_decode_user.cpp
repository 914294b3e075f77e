// Decoding time of a large user record: 10,000 transactions, 1,000 parties
// and 500 commodities; then, as the program decodes it (the fast reader),
// 10,000 and 100,000 transactions with 10,000 parties, and the first decode
// of 100,000 in a fresh process. Run from a release build:
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DNIVARO_SANITIZE=OFF
//   ninja -C build-release bench_decode_user && build-release/bench/bench_decode_user

#include "BenchRuns.h"
#include "BenchShared.h"
#include "core/records/User.h"
#include "home/data/UserRemoteDataSource.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Builds a made-up user record as JSON text, then times turning that text back into a User by two
// routes: Qt's reader with User::fromJson, and UserRemoteDataSource::decodeUser. The builders take
// their sizes from two globals, so these must hold the wanted values before userJson() runs.
// main() picks a mode from the first argument. With no mode given it prints the warm medians and
// starts this same executable again for the cold ones, reading the one number each child prints.
constexpr int bookCount = 2;
constexpr int commodityCount = 500;
constexpr int bankCount = 10;
const int runs = bench::runs(15);

// The size of the record: set before each userJson().
int partiesPerBook = 500;
// Counted per book: with two books the default record holds 10,000 transactions and 1,000 parties.
int transactionsPerBook = 5000;

using bench::serverId;

// Dates in the server's form, all distinct: a record's place in its book
// and the book's own offset of a few seconds.
QString isoDate(int index, int book = 0) {
    const QDateTime base(QDate(2020, 1, 1), QTime(8, 0), Qt::UTC);
    // The book's offset of 7 seconds is far below the step of 3137, so dates of different books
    // never meet: book 0 starts at 08:00:00, book 1 at 08:00:07, and the next date of book 0 is
    // 08:52:17.
    return base.addSecs(qint64(index) * 3137 + book * 7).toString(Qt::ISODateWithMs);
}

QJsonObject movement(int book, int transaction, int line) {
    return QJsonObject{
        {"id", serverId('i', (qint64(book) * transactionsPerBook + transaction) * 3 + line)},
        {"commodity", serverId('c', (transaction + line) % commodityCount)},
        {"amount", 0.25 * (line + 1) + transaction % 7},
        {"price", 1000 + (transaction * 13 + line) % 90000},
        {"date", isoDate(transaction, book)},
        {"type", transaction % 2 ? "in" : "out"},
        {"unit", QStringLiteral("کیلوگرم")},
        {"accountPartyName", QStringLiteral("طرف حساب %1").arg(transaction % partiesPerBook)},
        {"bookName", QStringLiteral("دفتر %1").arg(book)},
    };
}

// Ids run on from one book to the next, and the party is taken from the same book's range, so each
// reference matches a record that party() makes. With 500 parties per book, transaction 1203 of
// book 1 belongs to party 500 + 203 = 703.
QJsonObject transaction(int book, int index) {
    QJsonObject json{
        {"id", serverId('t', qint64(book) * transactionsPerBook + index)},
        {"cost", qint64(10000) * (index % 5000 + 1)},
        {"accountParty", serverId('p', book * partiesPerBook + index % partiesPerBook)},
        {"book", serverId('b', book)},
        {"date", isoDate(index, book)},
        {"ioType", index % 3 ? "out" : "in"},
        {"haveCommodity", index % 5 == 0},
        {"description", QStringLiteral("بابت خرید شماره %1").arg(index)},
        {"type", QStringLiteral("کارت به کارت")},
    };
    // Multiples of 4 modulo 10 give 0, 4, 8, 2 and 6, so just the five even-numbered banks are
    // referred to.
    if (index % 4 == 0)
        json.insert("bank", serverId('k', index % bankCount));
    // Must stay the same condition as haveCommodity above, or the flag and the lines would
    // disagree. At the default size it gives 1,000 invoices per book, 6,000 lines in the whole
    // record.
    if (index % 5 == 0) {
        QJsonArray lines;
        for (int line = 0; line < 3; ++line)
            lines.append(movement(book, index, line));
        json.insert("commodities", lines);
    }
    return json;
}

// The index is padded to seven digits, so 42 becomes 09120000042. Only the ids and the book differ
// between the two books: parties with the same index share their name, phone number, sums and
// date.
QJsonObject party(int book, int index) {
    return QJsonObject{
        {"id", serverId('p', book * partiesPerBook + index)},
        {"name", QStringLiteral("طرف حساب %1").arg(index)},
        {"book", serverId('b', book)},
        {"phoneNumber", QStringLiteral("0912%1").arg(index, 7, 10, QLatin1Char('0'))},
        {"debtSum", qint64(index) * 150000},
        {"claimSum", qint64(index % 17) * 990000},
        {"updatedAt", isoDate(index)},
    };
}

// Here the ids that the transactions refer to get their records: banks 0 to 9 and commodities 0 to
// 499, the same limits as the modulo in transaction() and movement(). Changing a count therefore
// keeps the references valid.
QByteArray userJson() {
    QJsonArray books;
    for (int book = 0; book < bookCount; ++book) {
        QJsonArray parties;
        for (int index = 0; index < partiesPerBook; ++index)
            parties.append(party(book, index));
        QJsonArray transactions;
        for (int index = 0; index < transactionsPerBook; ++index)
            transactions.append(transaction(book, index));
        books.append(QJsonObject{
            {"id", serverId('b', book)},
            {"name", QStringLiteral("دفتر %1").arg(book)},
            {"currency", book % 2 ? "تومان" : "ریال"},
            {"debtSum", qint64(123456789)},
            {"claimSum", qint64(98765432)},
            {"accountPartyList", parties},
            {"bookTransactions", transactions},
        });
    }
    // Balances start at -3,000,000 and reach zero at index 3, so the record has negative, zero and
    // positive amounts.
    QJsonArray banks;
    for (int index = 0; index < bankCount; ++index)
        banks.append(QJsonObject{{"id", serverId('k', index)},
                                 {"name", QStringLiteral("بانک %1").arg(index)},
                                 {"balance", qint64(index) * 1000000 - 3000000}});
    QJsonArray commodities;
    for (int index = 0; index < commodityCount; ++index)
        commodities.append(QJsonObject{{"id", serverId('c', index)},
                                       {"name", QStringLiteral("کالا %1").arg(index)},
                                       {"unit", QStringLiteral("عدد")},
                                       {"amount", index * 1.237},
                                       {"buyPrice", 1000 + index},
                                       {"sellPrice", 1500 + index}});
    const QJsonObject user{
        {"id", "u-1"},
        {"name", QStringLiteral("کاربر آزمایشی")},
        {"phoneNumber", "09120000000"},
        {"smsCredit", 20},
        {"cardNumber", "6037991234567890"},
        {"bookList", books},
        {"bankList", banks},
        {"wareHouse", QJsonObject{{"id", "w-1"}, {"commodities", commodities}}},
    };
    return QJsonDocument(user).toJson(QJsonDocument::Compact);
}

// The median time of several runs, in ms. What the work returns is freed
// after the clock stops: freeing the previous record is not part of
// decoding.
template <typename Work>
double medianMilliseconds(Work work) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        // Lives until the end of the loop body, after the clock has been read. The work must
        // return something that tests as true on success, such as a smart pointer; a null result
        // ends the program instead of giving a figure.
        const auto result = work();
        times.push_back(timer.nsecsElapsed() / 1e6);
        if (!result)
            std::abort();
    }
    std::sort(times.begin(), times.end());
    // With 15 runs this is index 7, the eighth of the sorted times; for an even number it is the
    // upper of the two middle ones.
    return times[times.size() / 2];
}

// Text that Qt cannot parse becomes an empty object here, so User::fromJson is called in that case
// too.
std::shared_ptr<User> parseAndDecode(const QByteArray &body) {
    return User::fromJson(QJsonDocument::fromJson(body).object());
}

// The program's own road: UserRemoteDataSource::getUser() decodes the body
// so on its worker thread.
std::shared_ptr<User> programDecode(const QByteArray &body) {
    return UserRemoteDataSource::decodeUser(body);
}

// The load average of the last minute, printed beside each figure.
double loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    // -1 marks a load that could not be read, as on systems without /proc.
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().split(' ').value(0).toDouble();
}

size_t transactionCountOf(const User &user) {
    size_t count = 0;
    for (const auto &book : user.bookList)
        count += book->bookTransactions.size();
    return count;
}

// The program's decode of a record of `perBook` transactions in each of the
// two books and `parties` parties in each.
void measureProgramDecode(const char *name, int perBook, int parties, double goalMs) {
    // These values stay set after the call, so a later userJson() would build a record of this
    // size.
    transactionsPerBook = perBook;
    partiesPerBook = parties;
    const QByteArray body = userJson();
    const auto check = programDecode(body);
    // Checked before timing, since a decode that lost transactions would give a meaningless time.
    if (!check || transactionCountOf(*check) != size_t(bookCount) * size_t(perBook))
        std::abort();
    std::printf("user record: %.1f KiB of JSON, %zu transactions, %d parties; parse + decode as the program "
                "does (the fast reader), warm\n",
                body.size() / 1024.0, transactionCountOf(*check), bookCount * parties);
    const double median = medianMilliseconds([&] { return programDecode(body); });
    std::printf("%s: median_ms=%.2f goal_ms=%g load_average=%.2f\n", name, median, goalMs, loadAverage());
    std::fflush(stdout);
}

// The program's first decode of the record of 100,000 transactions in a
// fresh process (this program started again with --first-100k), median of
// several processes.
void measureFirstProgramDecode(double goalMs) {
    std::vector<double> fresh;
    for (int run = 0; run < bench::runs(7); ++run) {
        QProcess once;
        once.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first-100k")});
        // False also when the child fails to start or runs past two minutes. The exit code carries
        // the child's own check of the transaction count.
        if (!once.waitForFinished(120000) || once.exitCode() != 0)
            std::abort();
        // The child must print nothing but its time on standard output, or this conversion fails.
        fresh.push_back(once.readAllStandardOutput().trimmed().toDouble());
    }
    std::sort(fresh.begin(), fresh.end());
    std::printf("decode_user_100k_first: median_ms=%.2f goal_ms=%g load_average=%.2f\n", fresh[fresh.size() / 2],
                goalMs, loadAverage());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // A fresh process: the program's first decode of 100,000 transactions
    // (the record is made first, by Qt's writer).
    if (argc > 1 && QByteArray(argv[1]) == "--first-100k") {
        transactionsPerBook = 50'000;
        partiesPerBook = 5'000;
        const QByteArray large = userJson();
        QElapsedTimer timer;
        timer.start();
        // The clock starts after userJson(), so building the record is not counted.
        const auto user = programDecode(large);
        std::printf("%.3f\n", timer.nsecsElapsed() / 1e6);
        return user && transactionCountOf(*user) == 100'000 ? 0 : 1;
    }
    // A record of 100,000 (or 10,000) transactions written to a file, and
    // that file decoded again and again (for a profiler).
    if (argc > 2 && (QByteArray(argv[1]) == "--write-100k" || QByteArray(argv[1]) == "--write-10k")) {
        const bool large = QByteArray(argv[1]) == "--write-100k";
        transactionsPerBook = large ? 50'000 : 5'000;
        partiesPerBook = large ? 5'000 : 500;
        QFile out(QString::fromLocal8Bit(argv[2]));
        return out.open(QIODevice::WriteOnly) && out.write(userJson()) > 0 ? 0 : 1;
    }
    if (argc > 3 && QByteArray(argv[1]) == "--decode-file") {
        QFile in(QString::fromLocal8Bit(argv[2]));
        if (!in.open(QIODevice::ReadOnly))
            return 1;
        QByteArray text = in.readAll();
        // Adds spare capacity without changing the text's size. Any reallocation for it happens
        // here, before the clock starts.
        text.reserve(text.size() + 64);
        // A count that is not a number becomes 0, so nothing is decoded and the exit code is 0.
        for (int run = 0, n = QByteArray(argv[3]).toInt(); run < n; ++run) {
            QElapsedTimer timer;
            timer.start();
            timespec cpuBefore{}, cpuAfter{};
            // Counts the CPU time of all threads of the process: a figure above the elapsed time
            // means work in parallel, one below it means waiting.
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuBefore);
            const auto user = programDecode(text);
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuAfter);
            // The nanosecond difference may be negative, and the seconds make up for it: from 1.9
            // s to 2.1 s is 1000 - 800 = 200 ms.
            std::printf("%.2f (cpu %.2f)\n", timer.nsecsElapsed() / 1e6,
                        (cpuAfter.tv_sec - cpuBefore.tv_sec) * 1e3 + (cpuAfter.tv_nsec - cpuBefore.tv_nsec) / 1e6);
            if (!user)
                return 1;
        }
        return 0;
    }
    const QByteArray body = userJson();
    // A fresh process: the first parse and decode, with nothing warmed up.
    if (argc > 1 && QByteArray(argv[1]) == "--once") {
        QElapsedTimer timer;
        timer.start();
        const auto user = parseAndDecode(body);
        std::printf("%.3f\n", timer.nsecsElapsed() / 1e6);
        return user ? 0 : 1;
    }
    // Parsed once outside the clock, so that the User::fromJson figure below leaves out the
    // parsing.
    const QJsonObject parsed = QJsonDocument::fromJson(body).object();

    size_t transactions = 0;
    const auto check = User::fromJson(parsed);
    for (const auto &book : check->bookList)
        transactions += book->bookTransactions.size();
    std::printf("user record: %.1f KiB of JSON, %zu books, %zu transactions, %d parties, %zu commodities\n",
                body.size() / 1024.0, check->bookList.size(), transactions, bookCount * partiesPerBook,
                check->wareHouse->commodities.size());

    // The pointer gives medianMilliseconds() a result it can test, and keeps the document alive
    // until the clock has been read.
    const double parseOnly = medianMilliseconds([&] {
        return std::make_unique<QJsonDocument>(QJsonDocument::fromJson(body));
    });
    const double decodeOnly = medianMilliseconds([&] { return User::fromJson(parsed); });
    std::printf("medians of %d runs: parse only %.2f ms, User::fromJson only %.2f ms\n", runs, parseOnly, decodeOnly);

    std::vector<double> fresh;
    // Each process gives one sample, because only its first decode is cold.
    for (int run = 0; run < bench::runs(7); ++run) {
        QProcess once;
        once.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--once")});
        if (!once.waitForFinished(60000) || once.exitCode() != 0)
            return 1;
        fresh.push_back(once.readAllStandardOutput().trimmed().toDouble());
    }
    std::sort(fresh.begin(), fresh.end());
    std::printf("parse + decode, the first in a fresh process (median of 7 processes): %.1f ms (no goal)\n",
                fresh[fresh.size() / 2]);

    std::printf("parse + decode of the user record (Qt's reader), warm\nfigure: median_ms=%.2f goal_ms=30\n",
                medianMilliseconds([&] { return parseAndDecode(body); }));
    // The measurements below may call std::abort(), which need not write out buffered output.
    std::fflush(stdout);

    // Sizes are per book, so these are 10,000 and 100,000 transactions with 1,000 and 10,000
    // parties. They replace the global sizes, so they come after the figures of the default
    // record.
    measureProgramDecode("decode_user_10k", 5'000, 500, 10);
    measureProgramDecode("decode_user_100k", 50'000, 5'000, 90);
    // The children set their own sizes under --first-100k; the globals of this process do not
    // reach them.
    measureFirstProgramDecode(150);
    return 0;
}
