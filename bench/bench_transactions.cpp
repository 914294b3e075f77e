// The amounts tab over a book of 10,000 transactions: filtering and sorting
// the list, searching it, and scrolling the tab's list (one frame per step,
// painted at once). Run from a release build:
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DNIVARO_BUILD_TESTS=OFF
//   ninja -C build-rel bench_transactions && QT_QPA_PLATFORM=offscreen build-rel/bench/bench_transactions

#include "core/records/User.h"
#include "home/data/TransactionController.h"
#include "home/data/TransactionRules.h"
#include "ledger/TransactionsPage.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int transactionCount = 10'000;
constexpr int runs = 31;
constexpr double frameGoalMs = 16;

std::shared_ptr<User> sampleUser() {
    auto user = std::make_shared<User>();
    auto book = std::make_shared<Book>();
    book->id = QStringLiteral("book");
    AccountPartyList parties;
    for (int i = 0; i < 200; ++i) {
        auto party = std::make_shared<AccountParty>();
        party->id = QStringLiteral("p%1").arg(i);
        party->name = QStringLiteral("طرف حساب شماره %1").arg(i);
        parties.push_back(party);
    }
    book->accountPartyList = parties;
    BookTransactionList list;
    list.reserve(transactionCount);
    const QDateTime start(QDate(2024, 1, 1), QTime(9, 0));
    for (int i = 0; i < transactionCount; ++i) {
        auto t = std::make_shared<BookTransaction>();
        t->id = QStringLiteral("t%1").arg(i);
        t->cost = 1000 * ((i * 7919) % 5000 + 1);
        t->costToman = t->cost / 10;
        t->accountParty = parties[size_t(i % 200)]->id;
        t->ioType = i % 2 ? BookTransActionType::income : BookTransActionType::outcome;
        t->haveCommodity = i % 5 == 0;
        t->isInvoice = t->haveCommodity;
        t->date = start.addSecs(qint64(transactionCount - i) * 600);
        t->dateText = QStringLiteral("۱۲ فروردین ۱۴۰۳");
        t->description = QStringLiteral("شرح %1").arg(i);
        list.push_back(t);
    }
    book->bookTransactions.assignOrdered(list);
    user->activeBook = book;
    user->bookList = {book};
    return user;
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

template <typename F>
std::vector<double> timeRuns(F work) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return times;
}

}  // namespace

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    const auto user = sampleUser();
    const BookTransactionList &list = user->activeBook->bookTransactions.records();

    size_t kept = 0;
    const auto filterTimes = timeRuns([&] {
        kept = sortAndFilterTransactions(list, ListSortType::highestCost, TransactionKinds{true, false, true, false})
                   .size();
    });
    std::printf("filter_sort_10000 (kept %zu): figure: median_ms=%.2f goal_ms=%.0f\n", kept, median(filterTimes),
                frameGoalMs);

    const auto searchTimes = timeRuns([&] {
        kept = searchBookTransactions(QStringLiteral("۱۲"), list, user->activeBook->accountPartyList)
                   .value_or(BookTransactionList{})
                   .size();
    });
    std::printf("search_10000 (kept %zu): figure: median_ms=%.2f goal_ms=%.0f\n", kept, median(searchTimes),
                frameGoalMs);

    // The tab itself: a model/view list, painted one frame per scroll step.
    auto controller = makeController<TransactionController>(nullptr, nullptr, nullptr, nullptr);
    HomeTabContext context{user, nullptr};
    TransactionsPage page(context, controller);
    page.resize(420, 800);
    page.show();
    QApplication::processEvents();
    QListView *view = page.listView();
    QScrollBar *bar = view->verticalScrollBar();
    // One frame first: the fonts' glyphs are cached on the first paint.
    QElapsedTimer firstTimer;
    firstTimer.start();
    view->viewport()->repaint();
    std::printf("first frame (glyph cache cold) %.2f ms\n", firstTimer.nsecsElapsed() / 1e6);
    std::vector<double> frames;
    const int step = 64 * 5;
    for (int value = 0; value <= bar->maximum() && frames.size() < 2000; value += step) {
        QElapsedTimer timer;
        timer.start();
        bar->setValue(value);
        view->viewport()->repaint();
        frames.push_back(timer.nsecsElapsed() / 1e6);
    }
    const auto worstAt = std::max_element(frames.begin(), frames.end());
    const double worst = *worstAt;
    std::printf("worst frame at step %td\n", worstAt - frames.begin());
    std::printf("rows %d, frames %zu, worst %.2f ms\n", view->model()->rowCount(), frames.size(), worst);
    std::printf("scroll_frame_10000: figure: median_ms=%.2f goal_ms=%.0f\n", median(frames), frameGoalMs);
    std::printf("scroll_worst_frame_10000: figure: median_ms=%.2f goal_ms=%.0f\n", worst, frameGoalMs);

    // A filter confirmed on the tab: the sorted state's rebuild of the list.
    const auto rebuildTimes = timeRuns([&] {
        controller->add<TransactionSortEvent>(ListSortType::lowestCost, TransactionKinds{}, page.pageList());
        QApplication::processEvents();
        view->viewport()->repaint();
    });
    std::printf("tab_filter_frame_10000: figure: median_ms=%.2f goal_ms=%.0f\n", median(rebuildTimes), frameGoalMs);
    return view->model()->rowCount() == transactionCount ? 0 : 1;
}
