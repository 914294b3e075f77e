#pragma once

#include "core/records/AccountParty.h"
#include "core/records/Book.h"
#include "core/records/Enums.h"

#include <QDateTime>
#include <QString>

// The pure rules behind the party list: the book's totals for a period,
// the search, and the sort and filter. None of them changes the list it is
// given; every result is a new list of the same records.

struct BookTotals {
    qint64 netAmount = 0;
    qint64 inSum = 0;   // Rial, money received
    qint64 outSum = 0;  // Rial, money paid
    BookStatus status = BookStatus::clear;
};

// The totals of the book's transactions in `period`, measured at `now`:
// today keeps the transactions of the same calendar day, thisMonth those of
// the same Gregorian month and year (local time), total keeps all. A
// transaction without a date counts only for total. More received than paid
// makes the book a debtor, more paid than received a creditor.
BookTotals bookTotals(const Book *book, DateFilter period, const QDateTime &now);

// The parties whose phone number holds the query (its Persian and
// Arabic-Indic digits read as Latin digits) or whose name holds the query as
// typed, in list order; every party when the query is blank.
AccountPartyList searchParties(const QString &query, const AccountPartyList &parties);

// What the sort and filter sheet asks for.
struct PartySortChoice {
    ListSortType sort = ListSortType::newest;
    bool showClear = false;
    bool showCreditors = false;
    bool showDebtors = false;
};

// The parties of the selected statuses (all of them when all three flags or
// none are set), ordered by the sort.
AccountPartyList sortAndFilterParties(const PartySortChoice &choice, const AccountPartyList &parties);

// The name of a sort as the list's chip shows it.
QString partySortTitle(ListSortType sort);

// The first character (grapheme cluster) of a name; the alphabetic sort
// compares these by UTF-16 code units, a shorter one first on a tie.
QString firstCharacter(const QString &name);


