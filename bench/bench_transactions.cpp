// The amounts tab over a book of 10,000 transactions: filtering and sorting
// the list, searching it, and scrolling the tab's list (one frame per step,
// painted at once). Then a book as a busy shop holds it, decoded from the
// record the server sends (24-digit ids, distinct dates, 10,000 parties):
// one search keystroke on the amounts tab over 100,000 transactions, and on
// a party's page over the party's 100,000, each from the typed text to the
// list painted; the same with texts that keep most rows; one transaction
// added, to the party page and the tab painted; the first keystroke after
// such a change. Run from a release build:
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DNIVARO_BUILD_TESTS=OFF
//   ninja -C build-rel bench_transactions && QT_QPA_PLATFORM=offscreen build-rel/bench/bench_transactions

#include "BenchRuns.h"
#include "BenchShared.h"
#include "DevServer.h"
#include "DevState.h"
#include "app/AppWiring.h"
#include "app/RegisterServices.h"
#include "core/AppEnvironment.h"
#include "core/ServiceRegistry.h"
#include "core/net/ApiClient.h"
#include "core/records/User.h"
#include "core/storage/SecretStore.h"
#include "home/data/LedgerController.h"
#include "home/data/TransactionController.h"
#include "home/data/TransactionRules.h"
#include "ledger/AccountPartyPage.h"
#include "ledger/TransactionsPage.h"
#include "ui/AppTheme.h"
#include "ui/SearchField.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QCoro/QCoroTask>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using bench::median;
using bench::PaintWatch;
using bench::settle;
using bench::firstNames;
using bench::lastNames;
using bench::keystrokes;
using bench::serverId;

constexpr int transactionCount = 10'000;
const int runs = bench::runs(31);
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

// A book as a busy shop holds it, built as the server's record and decoded
// as the program decodes it.
constexpr int bigTransactionCount = 100'000;
constexpr int bigPartyCount = 10'000;

// The user record: one book of 10,000 parties and 100,000 transactions,
// each at its own time.
std::shared_ptr<User> bigUser() {
    const QString bookId = serverId('b', 1);
    QJsonArray parties;
    for (int i = 0; i < bigPartyCount; ++i)
        parties.append(QJsonObject{{"id", serverId('p', i)},
                                   {"name", firstNames[i % firstNames.size()] + QLatin1Char(' ') +
                                                lastNames[(i / 10) % lastNames.size()] + QLatin1Char(' ') +
                                                QString::number(i)},
                                   {"book", bookId},
                                   {"phoneNumber", QStringLiteral("0912%1").arg(i, 7, 10, QLatin1Char('0'))},
                                   {"debtSum", qint64(i % 13) * 150000},
                                   {"claimSum", qint64(i % 17) * 990000},
                                   {"updatedAt", DevState::now()}});
    QJsonArray transactions;
    const QDateTime base(QDate(2023, 1, 1), QTime(8, 0), Qt::UTC);
    for (int i = 0; i < bigTransactionCount; ++i) {
        QJsonObject json{{"id", serverId('t', i)},
                         {"cost", qint64(10'000) * ((i * 7919) % 50'000 + 1)},
                         {"accountParty", serverId('p', (i * 31) % bigPartyCount)},
                         {"book", bookId},
                         {"date", base.addSecs(qint64(bigTransactionCount - i) * 317).toString(Qt::ISODateWithMs)},
                         {"ioType", i % 3 ? "out" : "in"},
                         {"haveCommodity", false},
                         {"type", QStringLiteral("کارت به کارت")}};
        if (i % 2)
            json.insert("description", QStringLiteral("بابت خرید شماره %1").arg(i));
        transactions.append(json);
    }
    const QJsonObject record{
        {"id", "u-1"},
        {"name", QStringLiteral("فروشگاه")},
        {"phoneNumber", "09120000000"},
        {"smsCredit", 20},
        {"bookList", QJsonArray{QJsonObject{{"id", bookId},
                                            {"name", QStringLiteral("دفتر فروش")},
                                            {"currency", QStringLiteral("ریال")},
                                            {"debtSum", qint64(0)},
                                            {"claimSum", qint64(0)},
                                            {"accountPartyList", parties},
                                            {"bookTransactions", transactions}}}},
        {"bankList", QJsonArray{}},
        {"wareHouse", QJsonObject{{"id", "w-1"}, {"commodities", QJsonArray{}}}},
    };
    auto user = User::fromJson(QJsonDocument::fromJson(QJsonDocument(record).toJson(QJsonDocument::Compact)).object());
    user->selectActiveBook(bookId);
    return user;
}

// Search texts that keep most of the big book's rows.
QStringList anyTexts() {
    return {QStringLiteral("۱"), QStringLiteral("۱۲"), QStringLiteral("خرید")};
}

// A transaction of the party, newer than every other.
std::shared_ptr<BookTransaction> newTransaction(const QString &partyId, int n) {
    auto transaction = std::make_shared<BookTransaction>();
    transaction->id = serverId('n', n);
    transaction->cost = 120'000 + n;
    transaction->accountParty = partyId;
    transaction->ioType = BookTransActionType::income;
    transaction->date = QDateTime(QDate(2030, 1, 1), QTime(8, 0), Qt::UTC).addSecs(n);
    transaction->description = QStringLiteral("بابت خرید تازه %1").arg(n);
    return transaction;
}

// Runs the event loop until every widget has been painted once.
void waitForPaints(std::vector<PaintWatch *> watches, const QElapsedTimer &timer) {
    const auto allPainted = [&] {
        return std::all_of(watches.begin(), watches.end(), [](const PaintWatch *w) { return w->painted; });
    };
    while (!allPainted() && timer.elapsed() < 5000)
        QApplication::processEvents();
    if (!allPainted())
        std::abort();
}

// The amounts tab over the big book: a search for a party's name.
void transactionsTabKeystroke(const std::shared_ptr<User> &user) {
    auto ledger = makeController<LedgerController>();
    ledger->setUser(user);
    auto controller = makeController<TransactionController>(nullptr, nullptr, nullptr, nullptr);
    HomeTabContext context{user, ledger};
    TransactionsPage page(context, controller);
    page.resize(420, 800);
    page.show();
    settle();
    // A party's last name: no cost or description holds it, so every
    // transaction asks for its party's name.
    {
        QElapsedTimer made;
        made.start();
        const TransactionSearchIndex index(user->activeBook->bookTransactions.records(),
                                           user->activeBook->accountPartyList);
        std::printf("  (the search index made in %.2f ms)\n", made.nsecsElapsed() / 1e6);
        size_t kept = 0;
        std::vector<double> searches;
        for (int run = 0; run < bench::runs(21); ++run) {
            QElapsedTimer timer;
            timer.start();
            kept = index.searchWithPartyNames(QStringLiteral("مرادی"))->size();
            searches.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::printf("  (the search alone: %.2f ms median, %zu kept)\n", median(searches), kept);
    }
    const auto times = keystrokes(page.searchField(), page.listView(),
                                  {QStringLiteral("مرادی"), QStringLiteral("مراد")});
    std::printf("transactions tab: %d transactions, %zu parties, %d rows shown\n", bigTransactionCount,
                user->activeBook->accountPartyList.size(), page.listView()->model()->rowCount());
    std::printf("transactions_search_keystroke_100k: median_ms=%.2f goal_ms=16 load=%.2f\n",
                median(times), bench::loadAverage());
    // Texts that keep most rows: a digit most costs hold, two, and a word of
    // half the descriptions.
    int kept = 0;
    const auto anyText = keystrokes(page.searchField(), page.listView(), anyTexts(), bench::runs(30),
                                    [&](int) { kept = std::max(kept, page.listView()->model()->rowCount()); });
    std::printf("  (up to %d rows kept)\n", kept);
    std::printf("transactions_search_any_text_100k: median_ms=%.2f goal_ms=16 load=%.2f\n",
                median(anyText), bench::loadAverage());
    page.searchField()->clear();
}

// The registry's services over the stand-in server, as the program has
// them when signed in: the pages' controllers take theirs from it.
struct SignedInServices {
    DevServer server;
    QTemporaryDir folder;

    SignedInServices() {
        server.start();
        AppEnvironment &environment = appEnvironment();
        environment.apiBaseUrl = server.baseUrl();
        environment.settingsFile = folder.filePath(QStringLiteral("preferences.ini"));
        const QString documents = folder.filePath(QStringLiteral("documents"));
        QDir().mkpath(documents);
        environment.documentsFolder = [documents] { return documents; };
        DevUser signedIn;
        signedIn.name = QStringLiteral("فروشگاه");
        signedIn.phoneNumber = QStringLiteral("09120000000");
        signedIn.password = QStringLiteral("123456");
        const QString token = server.state().issueToken(server.state().addUser(signedIn).id);
        auto secrets = std::make_shared<MemorySecretStore>();
        secrets->write(QStringLiteral("token"), token);
        environment.secretStoreFactory = [secrets] { return secrets; };
        wireApp();
        QCoro::waitFor(registerServices());
    }

    ~SignedInServices() {
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 3000 && ApiClient::requestsUnderWay() > 0)
            settle();
        serviceRegistry().clear();
    }
};

// A party's page with all 100,000 transactions of the book (the same
// record, each transaction given to the first party): a search for digits
// of the cost.
void partyPageKeystroke(const std::shared_ptr<User> &user) {
    // Every transaction of the book becomes the first party's.
    const QString partyId = user->activeBook->accountPartyList.front()->id;
    for (const auto &transaction : user->activeBook->bookTransactions)
        transaction->accountParty = partyId;
    auto ledger = makeController<LedgerController>();
    ledger->setUser(user);
    AccountPartyPage page(user->activeBook->accountPartyList.front(), ledger);
    page.resize(420, 800);
    page.show();
    // The party's notes come from the stand-in server first.
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 3000 && (ApiClient::requestsUnderWay() > 0 || wait.elapsed() < 200))
        settle();
    const auto times = keystrokes(page.searchField(), page.listView(), {QStringLiteral("۴۵"), QStringLiteral("۴۵۰")});
    std::printf("party page: %zu transactions, %d rows shown\n", page.transactions().size(),
                page.listView()->model()->rowCount());
    std::printf("party_page_search_keystroke_100k: median_ms=%.2f goal_ms=16 load=%.2f\n",
                median(times), bench::loadAverage());
    const auto anyText = keystrokes(page.searchField(), page.listView(), anyTexts(), bench::runs(30));
    std::printf("party_page_search_any_text_100k: median_ms=%.2f goal_ms=16 load=%.2f\n",
                median(anyText), bench::loadAverage());
}

// The party's page and the amounts tab, both in view, over the big book
// whose transactions are the first party's: one transaction added, from its
// event to both lists painted; then, after each such change, the first
// keystroke on the tab, from the typed text to the list painted.
void changesToPainted(const std::shared_ptr<User> &user) {
    const auto party = user->activeBook->accountPartyList.front();
    auto ledger = makeController<LedgerController>();
    ledger->setUser(user);
    AccountPartyPage partyPage(party, ledger);
    partyPage.resize(420, 800);
    partyPage.show();
    auto controller = makeController<TransactionController>(nullptr, nullptr, nullptr, nullptr);
    HomeTabContext context{user, ledger};
    TransactionsPage tab(context, controller);
    tab.resize(420, 800);
    tab.show();
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 3000 && (ApiClient::requestsUnderWay() > 0 || wait.elapsed() < 200))
        settle();
    // Both lists searched once, so each has its index.
    tab.searchField()->setText(QStringLiteral("۱۲"));
    partyPage.searchField()->setText(QStringLiteral("۱۲"));
    settle();
    tab.searchField()->clear();
    partyPage.searchField()->clear();
    settle();

    PaintWatch partyWatch(partyPage.listView()->viewport());
    PaintWatch tabWatch(tab.listView()->viewport());
    std::vector<double> added;
    std::vector<double> firstKeystrokes;
    const QStringList texts = anyTexts();
    for (int run = 0; run < bench::runs(21); ++run) {
        settle();
        partyWatch.painted = false;
        tabWatch.painted = false;
        QElapsedTimer timer;
        timer.start();
        ledger->add<LedgerTransactionAddedEvent>(newTransaction(party->id, run), ledger->request());
        waitForPaints({&partyWatch, &tabWatch}, timer);
        added.push_back(timer.nsecsElapsed() / 1e6);

        settle();
        tabWatch.painted = false;
        QElapsedTimer keystroke;
        keystroke.start();
        tab.searchField()->setText(texts[run % texts.size()]);
        waitForPaints({&tabWatch}, keystroke);
        firstKeystrokes.push_back(keystroke.nsecsElapsed() / 1e6);
        tab.searchField()->clear();
    }
    std::printf("after the changes: %zu transactions in the book, %d rows on the party page\n",
                user->activeBook->bookTransactions.size(), partyPage.listView()->model()->rowCount());
    std::printf("transaction_added_to_painted_100k: median_ms=%.2f goal_ms=10 load=%.2f\n",
                median(added), bench::loadAverage());
    std::printf("first_keystroke_after_change_100k: median_ms=%.2f goal_ms=16 load=%.2f\n",
                median(firstKeystrokes), bench::loadAverage());
}

}  // namespace

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    loadBundledFonts();  // the program's own fonts, as it paints with them
    const auto user = sampleUser();
    const BookTransactionList &list = user->activeBook->bookTransactions.records();

    size_t kept = 0;
    const auto filterTimes = timeRuns([&] {
        kept = sortAndFilterTransactions(list, ListSortType::highestCost, TransactionKinds{true, false, true, false})
                   .size();
    });
    std::printf("filter_sort_10000 (kept %zu): figure: median_ms=%.2f goal_ms=%.0f load=%.2f\n", kept, median(filterTimes),
                frameGoalMs, bench::loadAverage());

    const auto searchTimes = timeRuns([&] {
        kept = searchBookTransactions(QStringLiteral("۱۲"), list, user->activeBook->accountPartyList)
                   .value_or(BookTransactionList{})
                   .size();
    });
    std::printf("search_10000 (kept %zu): figure: median_ms=%.2f goal_ms=%.0f load=%.2f\n", kept, median(searchTimes),
                frameGoalMs, bench::loadAverage());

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
    std::printf("scroll_frame_10000: figure: median_ms=%.2f goal_ms=%.0f load=%.2f\n",
                median(frames), frameGoalMs, bench::loadAverage());
    std::printf("scroll_worst_frame_10000: figure: median_ms=%.2f goal_ms=%.0f load=%.2f\n",
                worst, frameGoalMs, bench::loadAverage());

    // A filter confirmed on the tab: the sorted state's rebuild of the list.
    const auto rebuildTimes = timeRuns([&] {
        controller->add<TransactionSortEvent>(ListSortType::lowestCost, TransactionKinds{}, page.pageList());
        QApplication::processEvents();
        view->viewport()->repaint();
    });
    std::printf("tab_filter_frame_10000: figure: median_ms=%.2f goal_ms=%.0f load=%.2f\n",
                median(rebuildTimes), frameGoalMs, bench::loadAverage());
    const bool allRows = view->model()->rowCount() == transactionCount;
    page.hide();

    std::fflush(stdout);
    SignedInServices services;
    const auto shop = bigUser();
    transactionsTabKeystroke(shop);
    partyPageKeystroke(shop);
    changesToPainted(shop);
    return allRows ? 0 : 1;
}
