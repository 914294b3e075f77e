#pragma once

#include "core/records/BookTransaction.h"

#include <QHash>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// A book's transactions in the order the pages show them, with an index from
// id to record kept beside them. Both live in this one object and change only
// through it, so they never disagree: reading gives the records, never a
// writable place in the list.
//
// - Lookups by id (find, contains, countOf) take constant time and give the
//   first record of that id in list order (the server may send an id twice).
// - A removal finds the record's place by comparing record addresses along
//   the list, without reading the records themselves.
// - The index is built on the first lookup, or at once by buildIndex() (the
//   decoder builds it on its own thread, so that the first change after a
//   load does not wait for it).
// - The list knows from which place on it is in descending key order
//   (orderedFrom()), so a few records put in front (an added or edited
//   transaction) are placed without sorting the whole list again.
class TransactionList {
public:
    using value_type = std::shared_ptr<BookTransaction>;
    using const_iterator = BookTransactionList::const_iterator;
    using iterator = const_iterator;
    using size_type = size_t;

    TransactionList() = default;
    TransactionList(BookTransactionList records);
    TransactionList(std::initializer_list<value_type> records);

    // ---- Reading, as of a vector ----
    size_t size() const { return m_records.size(); }
    bool empty() const { return m_records.empty(); }
    const value_type &operator[](size_t index) const { return m_records[index]; }
    const value_type &at(size_t index) const { return m_records.at(index); }
    const value_type &front() const { return m_records.front(); }
    const value_type &back() const { return m_records.back(); }
    const_iterator begin() const { return m_records.cbegin(); }
    const_iterator end() const { return m_records.cend(); }
    const_iterator cbegin() const { return m_records.cbegin(); }
    const_iterator cend() const { return m_records.cend(); }
    const BookTransactionList &records() const { return m_records; }
    operator const BookTransactionList &() const { return m_records; }

    // ---- By id ----
    // The first record with the id; null when there is none.
    value_type find(const QString &id) const;
    bool contains(const QString &id) const { return find(id) != nullptr; }
    int countOf(const QString &id) const;
    // The place of the first record with the id; size() when there is none.
    size_t indexOf(const QString &id) const;

    // Builds the id index now, if it is not built.
    void buildIndex() const { ensureIndex(); }
    // True when some id is held by more than one record.
    bool hasRepeatedIds() const {
        ensureIndex();
        return m_duplicated != 0;
    }

    // ---- Changing ----
    const_iterator insert(const_iterator place, value_type record);
    void push_back(value_type record) { insert(end(), std::move(record)); }
    const_iterator erase(const_iterator place);
    // Removes every record with the id, keeping the order of the others;
    // returns the first one removed (null when there was none).
    value_type removeAll(const QString &id);
    // Removes every record for which `remove` is true; returns how many.
    template <typename Predicate>
    size_t removeIf(Predicate remove);
    // What removeAll(id) then an insert of `record` in front give, moving
    // only the records in front of the removed one.
    void replaceToFront(const QString &id, value_type record);
    void clear();
    void reserve(size_t count) { m_records.reserve(count); }

    // ---- Order ----
    // The records from this place on are known to be in descending key order
    // (of the key last given to sortDescending); those before it are in no
    // known order. size() when nothing is known.
    size_t orderedFrom() const { return m_orderedFrom; }
    // Puts the list in descending order of `keyOf` (a qint64 per record),
    // stably: records with equal keys keep their order. The records before
    // orderedFrom() are placed one by one (by a binary search) when they are
    // few; otherwise the whole list is sorted.
    template <typename KeyOf>
    void sortDescending(KeyOf keyOf);
    // What an insert of `record` in front, then sortDescending(keyOf), give:
    // in a list already in order, the record goes straight to its place.
    template <typename KeyOf>
    void insertInOrder(value_type record, KeyOf keyOf);
    // Takes a list that is already in descending key order.
    void assignOrdered(BookTransactionList records);

private:
    struct Entry {
        value_type first;
        int copies = 0;
    };

    void ensureIndex() const;
    void indexAdded(const value_type &record, size_t place);
    void indexRemoved(const value_type &record, size_t place);
    // After records changed places: the first record of each id given more
    // than once is the first in the new order.
    void refreshFirsts();
    // The place of the record (compared by address); size() when it is not
    // in the list. In the ordered part it is looked for by its key first (a
    // binary search), then along the list.
    size_t placeOf(const value_type &record) const;
    size_t scanFor(const BookTransaction *record) const;
    template <typename KeyOf>
    void sortWhole(KeyOf keyOf);

    BookTransactionList m_records;
    mutable QHash<QString, Entry> m_index;
    mutable bool m_indexed = false;
    // While indexed: how many ids have more than one record.
    mutable size_t m_duplicated = 0;
    size_t m_orderedFrom = 0;
    // The key of the order (the last one given to sortDescending() or
    // insertInOrder(), when it is a plain function); null when none is known.
    using KeyFunction = qint64 (*)(const value_type &);
    KeyFunction m_keyOf = nullptr;

    template <typename KeyOf>
    void noteKey(KeyOf keyOf) {
        if constexpr (std::is_convertible_v<KeyOf, KeyFunction>)
            m_keyOf = keyOf;
        else
            m_keyOf = nullptr;
    }
};

template <typename Predicate>
size_t TransactionList::removeIf(Predicate remove) {
    size_t kept = 0;
    const size_t before = m_records.size();
    size_t orderedFrom = m_orderedFrom;
    for (size_t i = 0; i < before; ++i) {
        if (remove(std::as_const(m_records[i]))) {
            if (i < m_orderedFrom)
                --orderedFrom;
            continue;
        }
        if (kept != i)
            m_records[kept] = std::move(m_records[i]);
        ++kept;
    }
    m_records.resize(kept);
    m_orderedFrom = std::min(orderedFrom, kept);
    if (kept != before) {
        m_index.clear();
        m_indexed = false;
    }
    return before - kept;
}

template <typename KeyOf>
void TransactionList::sortDescending(KeyOf keyOf) {
    noteKey(keyOf);
    // The records in front are few (an add puts one there, an edit one): each
    // goes to its place in the ordered rest, the last first, so that records
    // of equal keys end in the order a stable sort gives.
    constexpr size_t fewInFront = 16;
    const size_t unordered = std::min(m_orderedFrom, m_records.size());
    if (unordered > fewInFront) {
        sortWhole(keyOf);
        return;
    }
    for (size_t i = unordered; i-- > 0;) {
        const qint64 key = keyOf(m_records[i]);
        // Those strictly above the key stay ahead of the record; it goes
        // before all others, as a stable sort keeps it before equal ones
        // that followed it.
        const auto rest = m_records.begin() + std::ptrdiff_t(i) + 1;
        const auto place =
            std::partition_point(rest, m_records.end(), [&](const value_type &other) { return keyOf(other) > key; });
        std::rotate(m_records.begin() + std::ptrdiff_t(i), rest, place);
    }
    m_orderedFrom = 0;
    refreshFirsts();
}

template <typename KeyOf>
void TransactionList::insertInOrder(value_type record, KeyOf keyOf) {
    noteKey(keyOf);
    if (m_orderedFrom != 0) {
        insert(begin(), std::move(record));
        sortDescending(keyOf);
        return;
    }
    const qint64 key = keyOf(record);
    const auto place =
        std::partition_point(m_records.begin(), m_records.end(), [&](const value_type &other) { return keyOf(other) > key; });
    const size_t at = size_t(place - m_records.begin());
    const auto inserted = m_records.insert(place, std::move(record));
    indexAdded(*inserted, at);
}

template <typename KeyOf>
void TransactionList::sortWhole(KeyOf keyOf) {
    // Each key is read once (a key may cost more than a comparison).
    std::vector<std::pair<qint64, std::uint32_t>> keyed;
    keyed.reserve(m_records.size());
    for (size_t i = 0; i < m_records.size(); ++i)
        keyed.emplace_back(keyOf(m_records[i]), std::uint32_t(i));
    auto higherFirst = [](const auto &a, const auto &b) { return a.first > b.first; };
    auto lowerFirst = [](const auto &a, const auto &b) { return a.first < b.first; };
    // Oldest first, no two of one key (a list as servers often send it):
    // the order is the list turned round.
    if (keyed.size() > 1 && std::adjacent_find(keyed.begin(), keyed.end(), [&](const auto &a, const auto &b) {
                                return !lowerFirst(a, b);
                            }) == keyed.end()) {
        std::reverse(m_records.begin(), m_records.end());
        refreshFirsts();
    } else if (!std::is_sorted(keyed.begin(), keyed.end(), higherFirst)) {
        std::stable_sort(keyed.begin(), keyed.end(), higherFirst);
        BookTransactionList sorted;
        sorted.reserve(m_records.size());
        for (const auto &entry : keyed)
            sorted.push_back(std::move(m_records[entry.second]));
        m_records = std::move(sorted);
        refreshFirsts();
    }
    m_orderedFrom = 0;
}
