#pragma once

// What every open view of the program must show once all answers are in: a
// fresh load (a new decode of the server's user record and of the current
// book's, the banks' and the lists'), and the comparison of each open view
// with it, named by its first difference.

#include "core/records/Bank.h"
#include "core/records/BankTransaction.h"
#include "core/records/Book.h"
#include "core/records/User.h"

#include <QHash>
#include <QString>
#include <memory>

class DevServer;
class HomePage;
struct TestWindow;

// Waits until every answer is in: no request of the program under way, no
// answer waiting at the server and no work on the global thread pool, on
// several turns of the event loop in a row (an answer may send the next
// request). False after `timeoutMs`.
bool waitForAllAnswers(DevServer &server, int timeoutMs = 60'000);

struct FreshLoad {
    std::shared_ptr<User> user;
    // The user record's current book (the one "activeBook" names), with the
    // parties and transactions its own lists give.
    std::shared_ptr<Book> book;
    // Each bank's transactions as its list gives them, by bank id.
    QHash<QString, BankTransactionList> bankTransactions;
    // Why the load failed; empty when it did not.
    QString failure;
};

// Loads through the program's repositories, as a start and a refresh do;
// changes nothing the program holds. Clear the server's answer delays first
// when a route is held.
FreshLoad freshLoad();

// The first way an open view differs from `fresh`, as a sentence naming the
// view, the row and both values; empty when every view agrees. Views: the
// ledger's current record (book, its sums, parties and transactions in
// order, every book's sums, banks, stock value), the party list (rows in
// order under its search, and its totals card), every open party page
// (card and rows in order), the amounts tab (rows in order under its
// search), the warehouse tab (rows under its search, stock value) and every
// open commodity page, the bank list and its total, every open bank page
// (balance and rows in order).
QString firstViewDifference(const TestWindow &window, HomePage &home, const FreshLoad &fresh);

// Both steps: a fresh load, then the comparison.
QString firstViewDifference(const TestWindow &window, HomePage &home);
