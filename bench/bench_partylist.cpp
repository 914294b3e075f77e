// Time of the party list's own work on a large book: search, sort and
// filter over 10,000 parties, and the book's totals for a period over
// 100,000 transactions. Each runs through the controller's handler (no
// event loop), as a keystroke or a tap runs it; the goal is one frame.
// Run from a release build:
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DNIVARO_BUILD_TESTS=OFF
//   ninja -C build-rel bench_partylist && build-rel/bench/bench_partylist

#include "BenchRuns.h"
#include "BenchShared.h"
#include "core/format/PersianDigits.h"
#include "core/records/JsonReader.h"
#include "ledger/AccountPartiesController.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using bench::firstNames;
using bench::lastNames;

constexpr int partyCount = 10'000;
constexpr int transactionCount = 100'000;
// The run count shared by every timing in this program. It is const rather than constexpr because
// bench::runs supplies it when the program starts.
const int runs = bench::runs(51);
constexpr double goalMs = 16;

// The seed is fixed, so each start draws the same sequence of random numbers. Adding or removing a
// draw shifts every value after it, and figures from before and after are then no longer taken on
// the same list.
AccountPartyList manyParties() {
    QRandomGenerator random(7);
    AccountPartyList parties;
    parties.reserve(partyCount);
    const QDateTime base(QDate(2024, 1, 1), QTime(8, 0));
    for (int i = 0; i < partyCount; ++i) {
        auto party = std::make_shared<AccountParty>();
        party->id = QStringLiteral("p%1").arg(i);
        // The index at the end keeps names distinct even where the first and last names repeat.
        party->name = firstNames[random.bounded(firstNames.size())] + QLatin1Char(' ') +
                      lastNames[random.bounded(lastNames.size())] + QLatin1Char(' ') + QString::number(i);
        // Padding to seven digits keeps each phone at eleven characters: a draw of 42 gives
        // 09120000042.
        party->phoneNumber = QStringLiteral("0912%1").arg(random.bounded(10'000'000), 7, 10, QLatin1Char('0'));
        // About a third of the parties owe nothing, and in about a third the claim is set equal to
        // the debt, so the list holds balanced parties as well as those leaning either way.
        party->debtSum = random.bounded(3) == 0 ? 0 : qint64(random.bounded(1'000'000)) * 1000;
        party->claimSum = random.bounded(3) == 0 ? party->debtSum : qint64(random.bounded(1'000'000)) * 1000;
        // Times fall by a minute per party, from 10,000 minutes after the base down to one. The
        // list therefore starts out newest first, and an oldest-first sort has to turn it round.
        party->updatedAt = base.addSecs(qint64(partyCount - i) * 60);
        party->updateStatus();
        parties.push_back(std::move(party));
    }
    return parties;
}

// A book whose dates are on the local clock (as a form hands them over).
std::shared_ptr<Book> largeBook() {
    QRandomGenerator random(11);
    auto book = std::make_shared<Book>();
    book->id = QStringLiteral("b");
    // Read once, so all offsets count from the same instant. Dates hang on the current time
    // because the today and this-month filters would otherwise match nothing; the share they match
    // varies with the moment of the run.
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < transactionCount; ++i) {
        auto transaction = std::make_shared<BookTransaction>();
        transaction->id = QStringLiteral("t%1").arg(i);
        transaction->cost = qint64(random.bounded(5'000) + 1) * 10'000;
        transaction->ioType = i % 3 ? BookTransActionType::outcome : BookTransActionType::income;
        transaction->accountParty = QStringLiteral("p%1").arg(i % partyCount);
        // Index 0 and each fiftieth after it stay undated, 2,000 in all, so the totals also meet
        // transactions that have no date. The rest lie ten minutes apart and reach back about 694
        // days.
        if (i % 50 != 0)  // a few without a date
            transaction->date = now.addSecs(-qint64(i) * 600);
        book->bookTransactions.push_back(std::move(transaction));
    }
    return book;
}

// The same book with its dates as the decoder makes them (read from the
// server's text, kept in UTC), one every 10 minutes back from now, all
// distinct; ids of 24 digits.
std::shared_ptr<Book> decodedDatesBook() {
    QRandomGenerator random(13);
    auto book = std::make_shared<Book>();
    book->id = QStringLiteral("b%1").arg(0, 23, 16, QLatin1Char('0'));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < transactionCount; ++i) {
        auto transaction = std::make_shared<BookTransaction>();
        // The letter and 23 padded hexadecimal digits make 24 characters: 255 becomes t, 21 zeros,
        // then ff.
        transaction->id = QStringLiteral("t%1").arg(i, 23, 16, QLatin1Char('0'));
        transaction->cost = qint64(random.bounded(5'000) + 1) * 10'000;
        transaction->ioType = i % 3 ? BookTransActionType::outcome : BookTransActionType::income;
        transaction->accountParty = QStringLiteral("p%1").arg(i % partyCount, 23, 16, QLatin1Char('0'));
        // The date goes out to text and back through the JSON reader, so it has the form a decoded
        // record has, which may cost the period filter a different amount of time than a local
        // date.
        transaction->date = json::parseIsoDateTime(now.addSecs(-qint64(i) * 600 - 7).toString(Qt::ISODateWithMs));
        // An unreadable date stops the program, since undated transactions would change the work
        // being timed.
        if (!transaction->date)
            std::abort();
        book->bookTransactions.push_back(std::move(transaction));
    }
    return book;
}

// Times each call on its own and takes the middle of the sorted times, so a few slow runs don't
// move the figure. With 51 runs that is index 25; with an even count it is the upper of the two
// middle values. At least one run is needed. Whatever the work builds inside itself, such as its
// event, is counted.
double medianMs(const std::function<void()> &work) {
    std::vector<double> ms;
    ms.reserve(runs);
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void report(const char *what, double median) {
    std::printf("%s\nfigure: median_ms=%.2f goal_ms=%.0f\n", what, median, goalMs);
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    auto controller = makeController<AccountPartiesController>(nullptr, nullptr);
    const AccountPartyList parties = manyParties();
    const std::shared_ptr<Book> book = largeBook();
    std::size_t shown = 0;
    // Only search and sort results set the count; a state of another type leaves it as it was.
    controller->listen(&app, [&shown](const AccountPartiesController::StatePtr &state) {
        if (const auto *found = stateAs<AccountPartiesSearchResultState>(state))
            shown = found->parties.size();
        else if (const auto *sorted = stateAs<AccountPartiesSortedState>(state))
            shown = sorted->parties.size();
    });
    auto run = [&](std::shared_ptr<const AccountPartiesEvent> event) { controller->dispatch(event); };

    std::printf("search, sort and filter %d parties; totals of %d transactions\n", partyCount, transactionCount);
    report("search by a phone typed in Persian digits", medianMs([&] {
               run(std::make_shared<AccountPartiesSearchEvent>(toPersianDigits(QStringLiteral("9123")), parties));
           }));
    report("search by part of a name", medianMs([&] {
               run(std::make_shared<AccountPartiesSearchEvent>(QStringLiteral("رضا کر"), parties));
           }));
    report("sort alphabetically, debtors and creditors shown", medianMs([&] {
               run(std::make_shared<AccountPartiesSortEvent>(ListSortType::alphabetic, false, true, true, parties));
           }));
    report("sort by the highest amount, all shown", medianMs([&] {
               // With all three flags false no kind of party is singled out, so the whole list is
               // sorted.
               run(std::make_shared<AccountPartiesSortEvent>(ListSortType::highestCost, false, false, false, parties));
           }));
    report("oldest first, settled only", medianMs([&] {
               run(std::make_shared<AccountPartiesSortEvent>(ListSortType::oldest, true, false, false, parties));
           }));
    // Kept in a variable because the closing figure compares it with the times on decoded dates.
    const double localMonth = medianMs([&] {
        run(std::make_shared<AccountPartiesTotalsEvent>(DateFilter::thisMonth, book));
    });
    report("totals of this month (dates on the local clock)", localMonth);
    const double localToday = medianMs([&] {
        run(std::make_shared<AccountPartiesTotalsEvent>(DateFilter::today, book));
    });
    report("totals of today (dates on the local clock)", localToday);
    report("totals of the whole book", medianMs([&] {
               run(std::make_shared<AccountPartiesTotalsEvent>(DateFilter::total, book));
           }));
    {
        const std::shared_ptr<Book> decoded = decodedDatesBook();
        const double month = medianMs([&] {
            run(std::make_shared<AccountPartiesTotalsEvent>(DateFilter::thisMonth, decoded));
        });
        const double today = medianMs([&] {
            run(std::make_shared<AccountPartiesTotalsEvent>(DateFilter::today, decoded));
        });
        std::printf("period totals (today %.2f ms, this month %.2f ms) over %d transactions with dates as the "
                    "decoder makes them (UTC); on the local clock %.2f / %.2f ms; the slowest of the four\n",
                    today, month, transactionCount, localToday, localMonth);
        // The slowest of the four stands for them all: 3, 5, 2 and 4 ms would print 5. Its goal is
        // 8 ms, half of goalMs, so it is printed here and not through report.
        std::printf("party_period_total_100k: median_ms=%.2f goal_ms=8\n",
                    std::max({today, month, localToday, localMonth}));
    }
    std::printf("(last list shown: %zu parties)\n", shown);
    return 0;
}
