#include "ledger/AccountPartiesQueries.h"

#include "core/format/PersianDigits.h"
#include "core/records/MoneyUnits.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace {

constexpr qint64 msecsPerDay = 86'400'000;

// A wall-clock reading as one number: milliseconds since the start of the
// Julian day count.
qint64 wallClockMsecs(const QDate &date, const QTime &time) {
    return date.toJulianDay() * msecsPerDay + time.msecsSinceStartOfDay();
}

// Whether a record's date falls in [from, until) of the local clock. A date
// on the local clock is placed by its own fields (its local day), a date on
// any other clock by its instant: neither takes a time-zone step per date,
// which for a date on the local clock (a form's, a test's) would cost a
// zone look-up each.
struct Period {
    qint64 fromInstant = 0;
    qint64 untilInstant = 0;
    qint64 fromWallClock = 0;
    qint64 untilWallClock = 0;

    bool holds(const QDateTime &date) const {
        if (date.timeSpec() == Qt::LocalTime) {
            const qint64 wall = wallClockMsecs(date.date(), date.time());
            return wall >= fromWallClock && wall < untilWallClock;
        }
        const qint64 instant = date.toMSecsSinceEpoch();
        return instant >= fromInstant && instant < untilInstant;
    }
};

}  // namespace

BookTotals bookTotals(const Book *book, DateFilter period, const QDateTime &now) {
    BookTotals totals;
    if (!book || book->bookTransactions.empty())
        return totals;
    // The period as two instants, [from, until): the local day or month of
    // `now`. A date is in it when its instant is: the same as its local day
    // being that day or in that month.
    const QDate today = now.toLocalTime().date();
    const QDate first = period == DateFilter::today ? today : QDate(today.year(), today.month(), 1);
    const QDate next = period == DateFilter::today ? today.addDays(1) : first.addMonths(1);
    const Period range{first.startOfDay().toMSecsSinceEpoch(), next.startOfDay().toMSecsSinceEpoch(),
                       wallClockMsecs(first, QTime(0, 0)), wallClockMsecs(next, QTime(0, 0))};
    for (const auto &transaction : book->bookTransactions) {
        if (!transaction)
            continue;
        if (period != DateFilter::total) {
            const std::optional<QDateTime> &date = transaction->date;
            if (!date || !date->isValid() || !range.holds(*date))
                continue;
        }
        if (transaction->ioType == BookTransActionType::income)
            totals.inSum = addMoney(totals.inSum, transaction->cost);
        else
            totals.outSum = addMoney(totals.outSum, transaction->cost);
    }
    if (totals.outSum < totals.inSum) {
        totals.status = BookStatus::debtor;
        totals.netAmount = subtractMoney(totals.inSum, totals.outSum);
    } else if (totals.inSum < totals.outSum) {
        totals.status = BookStatus::creditor;
        totals.netAmount = subtractMoney(totals.outSum, totals.inSum);
    }
    return totals;
}

AccountPartyList searchParties(const QString &query, const AccountPartyList &parties) {
    if (query.trimmed().isEmpty())
        return parties;
    const QString digits = toLatinDigits(query);
    AccountPartyList found;
    for (const auto &party : parties)
        if (party && (party->phoneNumber.contains(digits) || party->name.contains(query)))
            found.push_back(party);
    return found;
}

QString partySortTitle(ListSortType sort) {
    switch (sort) {
    case ListSortType::newest:
        break;
    case ListSortType::oldest:
        return QStringLiteral("قدیمی ترین");
    case ListSortType::alphabetic:
        return QStringLiteral("حروف الفبا(آ-ی)");
    case ListSortType::lowestCost:
        return QStringLiteral("کمترین مبلغ");
    case ListSortType::highestCost:
        return QStringLiteral("بیشترین مبلغ");
    }
    return QStringLiteral("جدیدترین");
}

QString firstCharacter(const QString &name) {
    if (name.isEmpty())
        return name;
    // A grapheme cluster is a few code units; looking at the start of the
    // name is enough and keeps long names cheap.
    const QString head = name.left(32);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, head);
    const qsizetype end = finder.toNextBoundary();
    return end > 0 ? head.left(end) : head.left(1);
}

namespace {

bool keptByStatus(const PartySortChoice &choice, AccountPartyStatus status) {
    const int selected = int(choice.showClear) + int(choice.showCreditors) + int(choice.showDebtors);
    if (selected == 0 || selected == 3)
        return true;
    switch (status) {
    case AccountPartyStatus::clear:
        return choice.showClear;
    case AccountPartyStatus::creditor:
        return choice.showCreditors;
    case AccountPartyStatus::debtor:
        return choice.showDebtors;
    }
    return false;
}

void sortAlphabetically(AccountPartyList &parties) {
    // Each key is worked out once, not at every comparison.
    std::vector<std::pair<QString, std::shared_ptr<AccountParty>>> keyed;
    keyed.reserve(parties.size());
    for (auto &party : parties)
        keyed.emplace_back(firstCharacter(party->name), std::move(party));
    // By UTF-16 code units (not code points), a prefix first.
    std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        return std::lexicographical_compare(a.first.utf16(), a.first.utf16() + a.first.size(), b.first.utf16(),
                                            b.first.utf16() + b.first.size());
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        parties[i] = std::move(keyed[i].second);
}

}  // namespace

AccountPartyList sortAndFilterParties(const PartySortChoice &choice, const AccountPartyList &parties) {
    AccountPartyList result;
    result.reserve(parties.size());
    for (const auto &party : parties)
        if (party && keptByStatus(choice, party->status))
            result.push_back(party);
    switch (choice.sort) {
    case ListSortType::newest:
        break;
    case ListSortType::oldest:
        std::reverse(result.begin(), result.end());
        break;
    case ListSortType::alphabetic:
        sortAlphabetically(result);
        break;
    case ListSortType::lowestCost:
        std::sort(result.begin(), result.end(),
                  [](const auto &a, const auto &b) { return a->netAmount < b->netAmount; });
        break;
    case ListSortType::highestCost:
        std::sort(result.begin(), result.end(),
                  [](const auto &a, const auto &b) { return a->netAmount > b->netAmount; });
        break;
    }
    return result;
}


