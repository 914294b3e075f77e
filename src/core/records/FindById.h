#pragma once

#include <QString>
#include <cstring>
#include <memory>
#include <vector>

// Finding and removing records by id. Lookups go front to back and take the
// first match. Lists can be long (a book may hold 100,000 transactions) and
// each record and its id text live in heap blocks of their own, so a plain
// scan waits on memory for every element: these scans ask for the records a
// few steps ahead, and compare ids with one memcmp.

inline bool sameId(const QString &a, const QString &b) {
    const qsizetype size = a.size();
    return size == b.size() && std::memcmp(a.constData(), b.constData(), size_t(size) * sizeof(QChar)) == 0;
}

namespace idscan {

constexpr size_t ahead = 32;

// Loads the record 2 x `ahead` places on, and the id text of the one `ahead`
// places on (whose record has arrived by now).
template <typename Record>
inline void prefetch(const std::vector<std::shared_ptr<Record>> &list, size_t index) {
    if (index + 2 * ahead < list.size())
        __builtin_prefetch(list[index + 2 * ahead].get());
    if (index + ahead < list.size()) {
        if (const Record *record = list[index + ahead].get())
            __builtin_prefetch(record->id.constData());
    }
}

}  // namespace idscan

// The index of the first record from `from` on whose id is `id`; the list's
// size when there is none.
template <typename Record>
size_t indexOfId(const std::vector<std::shared_ptr<Record>> &list, const QString &id, size_t from = 0) {
    for (size_t i = from; i < list.size(); ++i) {
        idscan::prefetch(list, i);
        const Record *record = list[i].get();
        if (record && sameId(record->id, id))
            return i;
    }
    return list.size();
}

// The first record of the list whose id equals `id`; null when there is none.
template <typename Record>
std::shared_ptr<Record> findById(const std::vector<std::shared_ptr<Record>> &list, const QString &id) {
    const size_t index = indexOfId(list, id);
    return index < list.size() ? list[index] : nullptr;
}

// Removes every record from `from` on whose id is `id`, keeping the order of
// the others.
template <typename Record>
void removeAllById(std::vector<std::shared_ptr<Record>> &list, const QString &id, size_t from = 0) {
    size_t kept = from;
    for (size_t i = from; i < list.size(); ++i) {
        idscan::prefetch(list, i);
        const Record *record = list[i].get();
        if (record && sameId(record->id, id))
            continue;
        if (kept != i)
            list[kept] = std::move(list[i]);
        ++kept;
    }
    list.resize(kept);
}
