#include "home/data/TransactionOrder.h"

#include "core/records/FindById.h"

#include <QSet>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr qint64 oldest = std::numeric_limits<qint64>::min();
constexpr qint64 newest = std::numeric_limits<qint64>::max();

// The sort key of a date: milliseconds since the epoch, or `absent` when there
// is no valid date. A sort reads each key once (a date on the local clock
// takes a time-zone step to read).
qint64 dateKey(const std::optional<QDateTime> &date, qint64 absent) {
    if (!date || !date->isValid())
        return absent;
    return date->toMSecsSinceEpoch();
}

qint64 bookKey(const std::shared_ptr<BookTransaction> &transaction) {
    return transaction ? dateKey(transaction->date, oldest) : oldest;
}

qint64 bankKey(const std::shared_ptr<BankTransaction> &record) {
    return record ? dateKey(record->date, newest) : oldest;
}

using KeyedIndex = std::pair<qint64, std::uint32_t>;

bool newerFirst(const KeyedIndex &a, const KeyedIndex &b) {
    return a.first > b.first;
}

// Sorts `list` stably by the keys, given already read. The list is often
// made of two runs that are each in order (a loaded list and a stored one):
// then one merge of the two runs is all the work.
template <typename Record>
void sortByKeys(std::vector<std::shared_ptr<Record>> &list, std::vector<KeyedIndex> &keyed, size_t split) {
    if (std::is_sorted(keyed.begin(), keyed.end(), newerFirst))
        return;
    split = std::min(split, keyed.size());
    const auto middle = keyed.begin() + std::ptrdiff_t(split);
    if (std::is_sorted(keyed.begin(), middle, newerFirst) && std::is_sorted(middle, keyed.end(), newerFirst))
        std::inplace_merge(keyed.begin(), middle, keyed.end(), newerFirst);
    else
        std::stable_sort(keyed.begin(), keyed.end(), newerFirst);
    std::vector<std::shared_ptr<Record>> sorted;
    sorted.reserve(list.size());
    for (const KeyedIndex &entry : keyed)
        sorted.push_back(std::move(list[entry.second]));
    list = std::move(sorted);
}

template <typename Record, typename KeyOf>
void sortList(std::vector<std::shared_ptr<Record>> &list, KeyOf keyOf, size_t split) {
    std::vector<KeyedIndex> keyed;
    keyed.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        keyed.emplace_back(keyOf(list[i]), std::uint32_t(i));
    sortByKeys(list, keyed, split);
}

}  // namespace

void sortNewestFirst(BookTransactionList &transactions) {
    sortList(transactions, bookKey, transactions.size());
}

void sortNewestFirst(TransactionList &transactions) {
    transactions.sortDescending(bookKey);
}

void addNewestFirst(TransactionList &transactions, std::shared_ptr<BookTransaction> transaction) {
    transactions.insertInOrder(std::move(transaction), bookKey);
}

void sortNewestFirst(BankTransactionList &records) {
    sortList(records, bankKey, records.size());
}

std::vector<std::uint32_t> firstOfEachIdNewestFirst(const BookTransactionList &transactions) {
    QSet<QString> seen;
    seen.reserve(qsizetype(transactions.size()));
    std::vector<KeyedIndex> keyed;
    keyed.reserve(transactions.size());
    for (size_t i = 0; i < transactions.size(); ++i) {
        const std::shared_ptr<BookTransaction> &transaction = transactions[i];
        if (!transaction || seen.contains(transaction->id))
            continue;
        seen.insert(transaction->id);
        keyed.emplace_back(bookKey(transaction), std::uint32_t(i));
    }
    std::stable_sort(keyed.begin(), keyed.end(), newerFirst);
    std::vector<std::uint32_t> places;
    places.reserve(keyed.size());
    for (const KeyedIndex &entry : keyed)
        places.push_back(entry.second);
    return places;
}

BookTransactionList mergeNewestFirst(const BookTransactionList &loaded, const BookTransactionList &stored) {
    const size_t total = loaded.size() + stored.size();
    BookTransactionList merged;
    merged.reserve(total);
    // Each record is read once: its id and its date key in the same pass.
    std::vector<KeyedIndex> keyed;
    keyed.reserve(total);
    // Ids already taken, in an open-addressing table at most half full. An
    // entry holds a position in `merged` (0: free) and the upper half of the
    // id's hash, so that a probe rarely has to read another record's id.
    struct Entry {
        std::uint32_t position;
        std::uint32_t hashTag;
    };
    size_t capacity = 16;
    while (capacity < 2 * total)
        capacity *= 2;
    const size_t mask = capacity - 1;
    std::vector<Entry> taken(capacity, Entry{0, 0});
    auto take = [&](const BookTransactionList &list) {
        for (size_t i = 0; i < list.size(); ++i) {
            idscan::prefetch(list, i);
            const std::shared_ptr<BookTransaction> &transaction = list[i];
            if (!transaction)
                continue;
            const quint64 hash = quint64(qHash(transaction->id));
            const auto hashTag = std::uint32_t(hash >> 32);
            size_t slot = size_t(hash) & mask;
            bool seen = false;
            while (const std::uint32_t position = taken[slot].position) {
                if (taken[slot].hashTag == hashTag && sameId(merged[position - 1]->id, transaction->id)) {
                    seen = true;
                    break;
                }
                slot = (slot + 1) & mask;
            }
            if (seen)
                continue;
            keyed.emplace_back(bookKey(transaction), std::uint32_t(merged.size()));
            merged.push_back(transaction);
            taken[slot] = Entry{std::uint32_t(merged.size()), hashTag};
        }
    };
    take(loaded);
    const size_t loadedCount = merged.size();
    take(stored);
    sortByKeys(merged, keyed, loadedCount);
    return merged;
}
