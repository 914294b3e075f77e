/*
 * Compares what the open home window holds and shows with a new load of the same account, and
 * describes the first difference in words; an empty string means they agree. The new load is
 * gathered first, then the ledger's record is checked, then the tabs, then the pages on the
 * navigator's stack. Records are turned into text rows and compared row by row. Expected rows go
 * through the program's own sorting and search functions, so this tests whether views are up to
 * date, not whether those rules are right. Callers should let running requests finish before
 * comparing.
 */
#include "support/FreshViews.h"

#include "DevServer.h"
#include "banks/BankListModel.h"
#include "banks/BankListPage.h"
#include "banks/BankPage.h"
#include "banks/BankRecordOrder.h"
#include "banks/BankTexts.h"
#include "banks/BankTransactionModel.h"
#include "banks/LiquidityCard.h"
#include "core/ServiceRegistry.h"
#include "home/data/PartyChanges.h"
#include "core/format/NumberFormat.h"
#include "core/format/PersianDigits.h"
#include "core/format/QuantityText.h"
#include "core/net/ApiClient.h"
#include "core/records/FindById.h"
#include "core/records/StockArithmetic.h"
#include "home/HomeNavigation.h"
#include "home/HomePage.h"
#include "home/data/AccountPartyRepository.h"
#include "home/data/BankRepository.h"
#include "home/data/LedgerController.h"
#include "home/data/TransactionOrder.h"
#include "home/data/TransactionRepository.h"
#include "home/data/TransactionRules.h"
#include "home/data/UserRepository.h"
#include "ledger/AccountPartiesListModel.h"
#include "ledger/AccountPartiesPage.h"
#include "ledger/AccountPartiesQueries.h"
#include "ledger/AccountPartyPage.h"
#include "ledger/BookTransactionsModel.h"
#include "ledger/PartyTransactionsModel.h"
#include "ledger/TransactionsPage.h"
#include "support/Await.h"
#include "support/TestWindow.h"
#include "ui/SearchField.h"
#include "warehouse/CommodityListModel.h"
#include "warehouse/CommodityPage.h"
#include "warehouse/WarehouseInput.h"
#include "warehouse/WarehousePage.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QThreadPool>
#include <algorithm>

namespace {

// The marks make an empty text visible: an empty search reads «» in a report.
QString quoted(const QString &text) {
    return QStringLiteral("«") + text + QStringLiteral("»");
}

// Rows are compared through these descriptions, so a difference in a field that is not printed
// here goes unnoticed. A field that must be kept fresh has to be added to the text.
QString describe(const AccountParty &party) {
    return QStringLiteral("%1 (%2) debt %3 claim %4").arg(party.name, party.id).arg(party.debtSum).arg(party.claimSum);
}

QString describe(const BookTransaction &transaction) {
    // The date is printed in UTC with milliseconds, so one instant held in two time zones gives
    // the same text, while a shift of a millisecond still shows.
    return QStringLiteral("%1 party %2 cost %3 %4 date %5")
        .arg(transaction.id, transaction.accountParty)
        .arg(transaction.cost)
        .arg(transaction.ioType == BookTransActionType::income ? QStringLiteral("in") : QStringLiteral("out"),
             transaction.date ? transaction.date->toUTC().toString(Qt::ISODateWithMs) : QStringLiteral("none"));
}

QString describe(const Commodity &commodity) {
    return QStringLiteral("%1 (%2) stock %3").arg(commodity.name, commodity.id).arg(commodity.amount);
}

QString describe(const Bank &bank) {
    return QStringLiteral("%1 (%2) balance %3").arg(bank.name, bank.id).arg(bank.balance);
}

// Includes the id of the linked book transaction, so a lost or wrong link counts as a difference
// even when cost and direction agree.
QString describe(const BankTransaction &record) {
    return QStringLiteral("%1 cost %2 %3 book transaction %4")
        .arg(record.id)
        .arg(record.cost)
        .arg(record.ioType == BankTransactionType::income ? QStringLiteral("in") : QStringLiteral("out"),
             record.bookTransaction ? record.bookTransaction->id : QStringLiteral("none"));
}

// A null record becomes a row of its own instead of being dropped, which keeps row numbers in step
// with the list and lets a stray null be reported.
template <typename Record>
QStringList described(const std::vector<std::shared_ptr<Record>> &records) {
    QStringList rows;
    for (const auto &record : records)
        rows << (record ? describe(*record) : QStringLiteral("(null)"));
    return rows;
}

// The first row where `shown` and `expected` differ, in order; empty when
// they agree.
QString firstRowDifference(const QString &view, const QStringList &shown, const QStringList &expected) {
    // Checks the shared length first, so a changed row is reported before a difference in length.
    for (qsizetype row = 0; row < std::min(shown.size(), expected.size()); ++row)
        if (shown[row] != expected[row])
            return QStringLiteral("%1, row %2: shows %3, a fresh load shows %4 (%5 rows shown, %6 in a fresh load)")
                .arg(view)
                .arg(row)
                .arg(quoted(shown[row]), quoted(expected[row]))
                .arg(shown.size())
                .arg(expected.size());
    // All shared rows agree at this point. With 5 rows shown and 3 expected, the first extra row
    // is the one at index 3, the size of the shorter list.
    if (shown.size() > expected.size())
        return QStringLiteral("%1: shows %2 rows, a fresh load %3; the first extra row is %4")
            .arg(view)
            .arg(shown.size())
            .arg(expected.size())
            .arg(quoted(shown[expected.size()]));
    // The mirror case: the first row missing from the view is the expected one at the index where
    // the shown rows end.
    if (shown.size() < expected.size())
        return QStringLiteral("%1: shows %2 rows, a fresh load %3; the first missing row is %4")
            .arg(view)
            .arg(shown.size())
            .arg(expected.size())
            .arg(quoted(expected[shown.size()]));
    return {};
}

// The same for lists whose order is the program's own business (what the
// ledger holds): compared by id.
template <typename Record>
QString firstRecordDifference(const QString &view, std::vector<std::shared_ptr<Record>> shown,
                              std::vector<std::shared_ptr<Record>> expected) {
    // A null record sorts as if its id were empty, which avoids reading through it and puts it at
    // the front. Both lists are copies, so sorting does not disturb the ledger's order.
    auto byId = [](const auto &a, const auto &b) { return (a ? a->id : QString()) < (b ? b->id : QString()); };
    std::stable_sort(shown.begin(), shown.end(), byId);
    std::stable_sort(expected.begin(), expected.end(), byId);
    return firstRowDifference(view + QStringLiteral(" (by id)"), described(shown), described(expected));
}

QString differs(const QString &what, const QString &shown, const QString &expected) {
    return QStringLiteral("%1: shows %2, a fresh load %3").arg(what, quoted(shown), quoted(expected));
}

QString differs(const QString &what, qint64 shown, qint64 expected) {
    return differs(what, QString::number(shown), QString::number(expected));
}

// Reads a model through one of its own accessors, not through display data, so the rows hold whole
// records that can be described like the expected ones.
template <typename Model, typename At>
QStringList rowsOf(const Model *model, At at) {
    QStringList rows;
    // No model counts as no rows; the comparison then reports the expected rows as missing instead
    // of crashing.
    if (!model)
        return rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        const auto record = (model->*at)(row);
        rows << (record ? describe(*record) : QStringLiteral("(null)"));
    }
    return rows;
}

// Takes its list by value and sorts that copy, so a caller can pass one built from a const book.
BookTransactionList newestFirst(BookTransactionList list) {
    sortNewestFirst(list);
    return list;
}

QString amountWithWord(const Book &book, const AccountParty &party) {
    // The book's currency chooses both the stored amount and the word after it. The two amounts
    // are separate fields, so nothing is converted here.
    const bool toman = book.bookCurrency == BookCurrency::toman;
    // Grouping runs on the plain digits and the change to Persian digits comes last. For 1234567
    // the digits are grouped, then replaced, then followed by a space and the currency word.
    return toPersianDigits(groupThousands(QString::number(toman ? party.netAmountToman : party.netAmount))) +
           QLatin1Char(' ') + (toman ? QStringLiteral("تومان") : QStringLiteral("ریال"));
}

QString stockValueText(const StockValue &value) {
    // An empty result means the value has no whole number to show. It gets a text of its own so
    // that it can still be compared and reported.
    const std::optional<qint64> whole = value.whole();
    return whole ? formatNumber(*whole) : QStringLiteral("(out of range)");
}

// ---- The ledger's current record ----

QString ledgerDifference(const LedgerController &ledger, const FreshLoad &fresh) {
    // Goes from the broad to the narrow: user, current book, its sums, its lists, then the other
    // books, banks and stock. A wrong book is thus reported as such, not as a long list of wrong
    // rows.
    const std::shared_ptr<User> &user = ledger.user();
    if (!user)
        return QStringLiteral("the ledger holds no user record");
    if (user->name != fresh.user->name)
        return differs(QStringLiteral("the ledger's user name"), user->name, fresh.user->name);
    const Book &expected = *fresh.book;
    const std::shared_ptr<Book> &book = user->activeBook;
    // Must come before the id check, which reads through the pointer.
    if (!book)
        return differs(QStringLiteral("the ledger's current book"), QStringLiteral("none"), expected.id);
    if (book->id != expected.id)
        return differs(QStringLiteral("the ledger's current book"), book->name + QStringLiteral(" ") + book->id,
                       expected.name + QStringLiteral(" ") + expected.id);
    // Sums are compared before the lists: they are stored separately from the rows, so they can be
    // out of date while each row is right.
    if (book->debtSum != expected.debtSum)
        return differs(QStringLiteral("the ledger's current book, debt sum"), book->debtSum, expected.debtSum);
    if (book->claimSum != expected.claimSum)
        return differs(QStringLiteral("the ledger's current book, claim sum"), book->claimSum, expected.claimSum);
    if (QString d = firstRecordDifference(QStringLiteral("the ledger's current book, parties"), book->accountPartyList,
                                          expected.accountPartyList);
        !d.isEmpty())
        return d;
    // The comparison takes plain vectors, so both transaction containers are copied out through
    // their ranges first.
    if (QString d = firstRecordDifference(QStringLiteral("the ledger's current book, transactions"),
                                          BookTransactionList(book->bookTransactions.begin(), book->bookTransactions.end()),
                                          BookTransactionList(expected.bookTransactions.begin(),
                                                              expected.bookTransactions.end()));
        !d.isEmpty())
        return d;

    // Every book's sums.
    QStringList shownBooks, expectedBooks;
    // Covers the books that are not open as well, since a change can affect their stored sums too.
    // Null entries are left out on both sides.
    for (const auto &each : user->bookList)
        if (each)
            shownBooks << QStringLiteral("%1 (%2) debt %3 claim %4").arg(each->name, each->id).arg(each->debtSum).arg(each->claimSum);
    for (const auto &each : fresh.user->bookList)
        if (each)
            expectedBooks << QStringLiteral("%1 (%2) debt %3 claim %4").arg(each->name, each->id).arg(each->debtSum).arg(each->claimSum);
    // Sorted as text on both sides because the order of the books is not under test here; a row
    // number in the report refers to this sorted list.
    shownBooks.sort();
    expectedBooks.sort();
    if (QString d = firstRowDifference(QStringLiteral("the ledger's books and their sums"), shownBooks, expectedBooks);
        !d.isEmpty())
        return d;

    if (QString d = firstRecordDifference(QStringLiteral("the ledger's banks"), user->bankList, fresh.user->bankList);
        !d.isEmpty())
        return d;
    if (user->bankBalanceSum != fresh.user->bankBalanceSum)
        return differs(QStringLiteral("the ledger's bank total"), user->bankBalanceSum, fresh.user->bankBalanceSum);

    // At least one side is null here, so the pointers are equal only when both are. Two missing
    // warehouses agree, and returning at once keeps the lines below from reading through null.
    if (!user->wareHouse || !fresh.user->wareHouse)
        return user->wareHouse == fresh.user->wareHouse ? QString() : QStringLiteral("the ledger's warehouse is missing");
    if (QString d = firstRecordDifference(QStringLiteral("the ledger's commodities"), user->wareHouse->commodities,
                                          fresh.user->wareHouse->commodities);
        !d.isEmpty())
        return d;
    // Compared as the text a user would read, so two values that are both out of range count as
    // equal.
    if (stockValueText(user->wareHouse->stockValue) != stockValueText(fresh.user->wareHouse->stockValue))
        return differs(QStringLiteral("the ledger's stock value"), stockValueText(user->wareHouse->stockValue),
                       stockValueText(fresh.user->wareHouse->stockValue));
    return {};
}

// ---- The tabs ----

QString partyListDifference(AccountPartiesPage *page, const Book &book) {
    // The caller's cast gives null both for an absent tab and for one of another type, and either
    // is reported here.
    if (!page)
        return QStringLiteral("the party list tab is missing");
    // Sorts a copy, because the other checks go on using the same fresh book.
    AccountPartyList parties = book.accountPartyList;
    sortPartiesNewestFirst(parties);
    // The search text still in the field is applied to the fresh list as well, so a test may
    // compare while the tab is filtered.
    const QString query = page->searchField()->text();
    const QString view = QStringLiteral("the party list (search %1)").arg(quoted(query));
    if (QString d = firstRowDifference(view, rowsOf(page->listModel(), &AccountPartiesListModel::partyAt),
                                       described(searchParties(query, parties)));
        !d.isEmpty())
        return d;
    // The totals card shows the chosen period's totals.
    const BookTotals totals = bookTotals(&book, page->period(), QDateTime::currentDateTime());
    // The names do not match word for word: the card's debtValue holds what was received and its
    // claimValue what was paid out.
    if (page->summary().debtValue != totals.inSum)
        return differs(QStringLiteral("the party list's totals card, received"), page->summary().debtValue,
                       totals.inSum);
    if (page->summary().claimValue != totals.outSum)
        return differs(QStringLiteral("the party list's totals card, paid"), page->summary().claimValue,
                       totals.outSum);
    return {};
}

QString partyPageDifference(AccountPartyPage *page, const Book &book) {
    // The page is matched by id, so a page left open for a deleted party is found and reported
    // rather than compared with another one.
    const std::shared_ptr<AccountParty> party = findById(book.accountPartyList, page->partyId());
    if (!party)
        return QStringLiteral("a party page is open for party %1, which a fresh load does not have").arg(page->partyId());
    const QString view = QStringLiteral("the party page of %1").arg(describe(*party));
    if (page->balanceAmount()->text() != amountWithWord(book, *party))
        return differs(view + QStringLiteral(", its card"), page->balanceAmount()->text(), amountWithWord(book, *party));
    BookTransactionList expected;
    // Sorting the whole list before filtering keeps the party's rows newest first without a second
    // sort.
    for (const auto &transaction : newestFirst(BookTransactionList(book.bookTransactions.begin(), book.bookTransactions.end())))
        if (transaction && transaction->accountParty == party->id)
            expected.push_back(transaction);
    const QString query = page->searchField()->text();
    // A query of spaces alone counts as no search, so the full list is expected.
    if (!query.trimmed().isEmpty())
        expected = searchPartyTransactions(query, expected);
    QStringList shown = rowsOf(page->listModel(), &PartyTransactionsModel::transactionAt);
    // An empty list shows a message in the list's place.
    if (expected.empty() && !page->listMessage().isEmpty())
        shown.clear();
    return firstRowDifference(view + QStringLiteral(", rows (search %1)").arg(quoted(query)), shown, described(expected));
}

QString amountsTabDifference(TransactionsPage *page, const Book &book) {
    if (!page)
        return QStringLiteral("the amounts tab is missing");
    const BookTransactionList all =
        newestFirst(BookTransactionList(book.bookTransactions.begin(), book.bookTransactions.end()));
    const QString query = page->searchField()->text();
    // The search returns an optional: no value means there is nothing to filter by and the full
    // list applies, while an empty list means that nothing matched.
    const BookTransactionList expected = searchBookTransactions(query, all, book.accountPartyList).value_or(all);
    return firstRowDifference(QStringLiteral("the amounts tab (search %1)").arg(quoted(query)),
                              rowsOf(static_cast<const PartyTransactionsModel *>(page->listModel()),
                                     &PartyTransactionsModel::transactionAt),
                              described(expected));
}

QString warehouseDifference(WarehousePage *page, const WareHouse &warehouse) {
    if (!page)
        return QStringLiteral("the warehouse tab is missing");
    const QString query = page->searchField()->text();
    // The warehouse list is not sorted: without a search the tab is expected to show the
    // commodities in the order of the loaded record.
    const CommodityList expected =
        query.trimmed().isEmpty() ? warehouse.commodities : searchCommodities(query, warehouse.commodities);
    if (QString d = firstRowDifference(QStringLiteral("the warehouse tab (search %1)").arg(quoted(query)),
                                       rowsOf(page->model(), &CommodityListModel::commodityAt), described(expected));
        !d.isEmpty())
        return d;
    // A separate check, since the label can be out of date even when each row below it is right.
    if (page->stockValueLabel()->text() != stockValueText(warehouse.stockValue))
        return differs(QStringLiteral("the warehouse tab's stock value"), page->stockValueLabel()->text(),
                       stockValueText(warehouse.stockValue));
    return {};
}

QString commodityPageDifference(CommodityPage *page, const WareHouse &warehouse) {
    const auto commodity = findById(warehouse.commodities, page->commodityId());
    if (!commodity)
        return QStringLiteral("a commodity page is open for %1, which a fresh load does not have").arg(page->commodityId());
    // Builds the whole label, prefix and unit included, so a changed unit is caught along with a
    // changed amount.
    const QString expected =
        QStringLiteral("موجودی : ") + quantityShown(commodity->amount) + QLatin1Char(' ') + commodity->unit;
    if (page->stockLabel()->text() != expected)
        return differs(QStringLiteral("the commodity page of %1, its stock").arg(describe(*commodity)),
                       page->stockLabel()->text(), expected);
    return {};
}

QString bankListDifference(BankListPage *page, const User &user) {
    if (!page)
        return QStringLiteral("the bank list tab is missing");
    // Banks are compared in the order of the loaded record, so a view that shows the right banks
    // in another order fails.
    if (QString d = firstRowDifference(QStringLiteral("the bank list"), rowsOf(page->model(), &BankListModel::bankAt),
                                       described(user.bankList));
        !d.isEmpty())
        return d;
    if (page->totalCard()->amountText() != banktexts::groupedMagnitude(user.bankBalanceSum))
        return differs(QStringLiteral("the bank list's total"), page->totalCard()->amountText(),
                       banktexts::groupedMagnitude(user.bankBalanceSum));
    return {};
}

QString bankPageDifference(BankPage *page, const FreshLoad &fresh) {
    const auto bank = findById(fresh.user->bankList, page->bankId());
    if (!bank)
        return QStringLiteral("a bank page is open for %1, which a fresh load does not have").arg(page->bankId());
    const QString view = QStringLiteral("the bank page of %1").arg(describe(*bank));
    if (page->balanceCard()->amountText() != banktexts::groupedMagnitude(bank->balance))
        return differs(view + QStringLiteral(", its balance"), page->balanceCard()->amountText(),
                       banktexts::groupedMagnitude(bank->balance));
    // A bank id that is not in the map gives an empty list, so any row the page shows is then
    // reported as extra.
    BankTransactionList expected = fresh.bankTransactions.value(bank->id);
    sortBankRecordsNewestFirst(expected);
    return firstRowDifference(view + QStringLiteral(", rows"), rowsOf(page->model(), &BankTransactionModel::recordAt),
                              described(expected));
}

}  // namespace

// Returns true once things have stayed quiet for a few polls, and false when the timeout comes
// first, so callers need to check the result. The event loop keeps running between polls, which
// lets answers arrive and their handlers run.
bool waitForAllAnswers(DevServer &server, int timeoutMs) {
    int quietTurns = 0;
    return QTest::qWaitFor(
        [&] {
            // Work on the global pool (a refresh sorts its list there) ends in
            // a continuation that may send more.
            if (ApiClient::requestsUnderWay() != 0 || server.answersPending() != 0 ||
                QThreadPool::globalInstance()->activeThreadCount() != 0) {
                // Any activity starts the count again: after three quiet polls and one busy one,
                // five more quiet polls are needed.
                quietTurns = 0;
                return false;
            }
            // One quiet poll is not enough, because a handler that has just run may send its next
            // request a moment later.
            return ++quietTurns >= 5;
        },
        timeoutMs);
}

// Loads in steps, each needing the one before: the user, then the current book's lists, then each
// bank's records. The first failure is written into the result and ends the load, so the other
// fields count only while the failure text is empty.
FreshLoad freshLoad() {
    FreshLoad fresh;
    // This load also saves the user's name, phone number and SMS credit, as the app's own load
    // does, so those saved values are new afterwards and cannot be compared with older ones here.
    UserResult loaded = awaitTask(serviceRegistry().get<UserRepository>()->getUser());
    if (loaded.isFailure() || !loaded.value()) {
        fresh.failure = QStringLiteral("the user record did not load");
        return fresh;
    }
    fresh.user = loaded.value();
    // The load picks the current book by the saved id and falls back to the first one, so the
    // ledger is held to the book that a restart would open.
    fresh.book = fresh.user->activeBook;
    if (!fresh.book) {
        fresh.failure = QStringLiteral("the user record has no current book");
        return fresh;
    }
    auto parties = awaitTask(serviceRegistry().get<AccountPartyRepository>()->getBookParties(fresh.book->id));
    auto transactions = awaitTask(serviceRegistry().get<TransactionRepository>()->getBookTransactions(fresh.book->id));
    if (parties.isFailure() || transactions.isFailure()) {
        fresh.failure = QStringLiteral("the current book's lists did not load");
        return fresh;
    }
    // Puts the separately loaded lists into the fresh book. It belongs to the fresh record, so the
    // ledger's own book stays untouched.
    fresh.book->accountPartyList = parties.value();
    fresh.book->bookTransactions = TransactionList(transactions.value());
    for (const auto &bank : fresh.user->bankList) {
        if (!bank)
            continue;
        // Waits for each bank's records before asking for the next, so the time grows with the
        // number of banks.
        auto records = awaitTask(serviceRegistry().get<BankRepository>()->getBankTransactions(bank->id));
        if (records.isFailure()) {
            fresh.failure = QStringLiteral("the transactions of bank %1 did not load").arg(bank->id);
            return fresh;
        }
        fresh.bankTransactions.insert(bank->id, records.value());
    }
    return fresh;
}

QString firstViewDifference(const TestWindow &window, HomePage &home, const FreshLoad &fresh) {
    // Has to come first: after a failed load the user or the book may be null, and the checks
    // below read through both.
    if (!fresh.failure.isEmpty())
        return QStringLiteral("the fresh load failed: ") + fresh.failure;
    if (!home.ledger())
        return QStringLiteral("the home shell has no ledger");
    // The ledger is checked before the views, so old data in the shared record is reported at its
    // source and not as a fault of the first tab that shows it.
    if (QString d = ledgerDifference(*home.ledger(), fresh); !d.isEmpty())
        return d;
    const Book &book = *fresh.book;
    // A tab out of view draws its lists when it comes into view: read each
    // as the user would see it on opening it.
    for (const int index : {homenav::partiesPage, homenav::transactionsPage, homenav::warehousePage,
                            homenav::banksPage})
        if (HomeTabPage *tab = home.tabPage(index))
            tab->catchUp();
    if (QString d = partyListDifference(qobject_cast<AccountPartiesPage *>(home.tabPage(homenav::partiesPage)), book);
        !d.isEmpty())
        return d;
    if (QString d = amountsTabDifference(qobject_cast<TransactionsPage *>(home.tabPage(homenav::transactionsPage)), book);
        !d.isEmpty())
        return d;
    // Without a warehouse in the fresh load the tab is skipped; the ledger check above has already
    // made sure that the ledger has none either.
    if (fresh.user->wareHouse) {
        if (QString d = warehouseDifference(qobject_cast<WarehousePage *>(home.tabPage(homenav::warehousePage)),
                                            *fresh.user->wareHouse);
            !d.isEmpty())
            return d;
    }
    if (QString d = bankListDifference(qobject_cast<BankListPage *>(home.tabPage(homenav::banksPage)), *fresh.user);
        !d.isEmpty())
        return d;
    // Every page on the navigator's stack, the top one first.
    QList<Page *> pages = window.navigator()->pages();
    std::reverse(pages.begin(), pages.end());
    for (Page *page : pages) {
        QString d;
        // Pages of other kinds leave the text empty and are passed over. A new page that shows
        // ledger data needs its own branch here to be compared.
        if (auto *partyPage = qobject_cast<AccountPartyPage *>(page))
            d = partyPageDifference(partyPage, book);
        else if (auto *commodityPage = qobject_cast<CommodityPage *>(page); commodityPage && fresh.user->wareHouse)
            d = commodityPageDifference(commodityPage, *fresh.user->wareHouse);
        else if (auto *bankPage = qobject_cast<BankPage *>(page))
            d = bankPageDifference(bankPage, fresh);
        if (!d.isEmpty())
            return d;
    }
    return {};
}

// The load finishes before the comparison begins, but it runs the event loop meanwhile, so the
// window may still change while it is under way. Use the other overload to compare with a load
// made earlier.
QString firstViewDifference(const TestWindow &window, HomePage &home) {
    return firstViewDifference(window, home, freshLoad());
}
