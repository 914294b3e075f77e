#include "core/records/TransactionList.h"

#include <algorithm>

namespace {

// Nothing is known of the order of a list made elsewhere, except that a list
// of at most one record is in order.
size_t unknownOrderOf(const BookTransactionList &records) {
    return records.size() <= 1 ? 0 : records.size();
}

}  // namespace

TransactionList::TransactionList(BookTransactionList records)
    : m_records(std::move(records)), m_orderedFrom(unknownOrderOf(m_records)) {}

TransactionList::TransactionList(std::initializer_list<value_type> records)
    : TransactionList(BookTransactionList(records)) {}

void TransactionList::assignOrdered(BookTransactionList records) {
    m_records = std::move(records);
    m_index.clear();
    m_indexed = false;
    m_orderedFrom = 0;
}

void TransactionList::clear() {
    m_records.clear();
    m_index.clear();
    m_indexed = false;
    m_orderedFrom = 0;
}

void TransactionList::ensureIndex() const {
    if (m_indexed)
        return;
    m_index.clear();
    m_duplicated = 0;
    m_index.reserve(qsizetype(m_records.size()));
    // The records and their ids lie apart in memory: they are asked for a
    // few places ahead, so their reads overlap instead of waiting in turn.
    constexpr size_t recordAhead = 16;
    constexpr size_t idAhead = 8;
    const size_t count = m_records.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + recordAhead < count && m_records[i + recordAhead])
            __builtin_prefetch(m_records[i + recordAhead].get());
        if (i + idAhead < count && m_records[i + idAhead])
            __builtin_prefetch(m_records[i + idAhead]->id.constData());
        const value_type &record = m_records[i];
        if (!record)
            continue;
        Entry &entry = m_index[record->id];
        if (entry.copies++ == 0)
            entry.first = record;
        else if (entry.copies == 2)
            ++m_duplicated;
    }
    m_indexed = true;
}

void TransactionList::refreshFirsts() {
    if (!m_indexed || m_duplicated == 0)
        return;
    for (auto entry = m_index.begin(); entry != m_index.end(); ++entry)
        if (entry->copies > 1)
            entry->first = nullptr;
    for (const value_type &record : m_records) {
        if (!record)
            continue;
        const auto found = m_index.find(record->id);
        if (found != m_index.end() && !found->first)
            found->first = record;
    }
}

size_t TransactionList::scanFor(const BookTransaction *record) const {
    for (size_t i = 0; i < m_records.size(); ++i)
        if (m_records[i].get() == record)
            return i;
    return m_records.size();
}

size_t TransactionList::placeOf(const value_type &record) const {
    const size_t size = m_records.size();
    const size_t ordered = std::min(m_orderedFrom, size);
    // A long list in a known order: the records in front (few), then the
    // run of the record's key in the ordered rest. A record whose key has
    // changed since it took its place is found by the scan after.
    if (m_keyOf && record && size - ordered > 64) {
        for (size_t i = 0; i < ordered; ++i)
            if (m_records[i] == record)
                return i;
        const qint64 key = m_keyOf(record);
        const auto rest = m_records.begin() + std::ptrdiff_t(ordered);
        auto at = std::partition_point(rest, m_records.end(),
                                       [this, key](const value_type &other) { return m_keyOf(other) > key; });
        for (; at != m_records.end() && m_keyOf(*at) == key; ++at)
            if (*at == record)
                return size_t(at - m_records.begin());
    }
    return scanFor(record.get());
}

TransactionList::value_type TransactionList::find(const QString &id) const {
    ensureIndex();
    const auto found = m_index.constFind(id);
    return found == m_index.constEnd() ? nullptr : found->first;
}

int TransactionList::countOf(const QString &id) const {
    ensureIndex();
    const auto found = m_index.constFind(id);
    return found == m_index.constEnd() ? 0 : found->copies;
}

size_t TransactionList::indexOf(const QString &id) const {
    const value_type first = find(id);
    return first ? placeOf(first) : m_records.size();
}

void TransactionList::indexAdded(const value_type &record, size_t place) {
    if (!m_indexed || !record)
        return;
    Entry &entry = m_index[record->id];
    // With copies of the id already there, the new record is the first when
    // it stands before the present first one.
    if (entry.copies == 1)
        ++m_duplicated;
    if (entry.copies++ == 0 || place <= placeOf(entry.first))
        entry.first = record;
}

void TransactionList::indexRemoved(const value_type &record, size_t) {
    if (!m_indexed || !record)
        return;
    const auto found = m_index.find(record->id);
    if (found == m_index.end())
        return;
    if (--found->copies == 1)
        --m_duplicated;
    if (found->copies == 0) {
        m_index.erase(found);
        return;
    }
    if (found->first != record)
        return;
    // The first of several copies left: the next one in list order (read by
    // id, which only happens when the server sent an id twice).
    for (const value_type &other : m_records)
        if (other && other->id == record->id) {
            found->first = other;
            return;
        }
}

TransactionList::const_iterator TransactionList::insert(const_iterator place, value_type record) {
    const size_t at = size_t(place - m_records.cbegin());
    if (at <= m_orderedFrom)
        ++m_orderedFrom;
    else
        m_orderedFrom = at + 1;
    const auto inserted = m_records.insert(place, std::move(record));
    indexAdded(*inserted, at);
    return inserted;
}

TransactionList::const_iterator TransactionList::erase(const_iterator place) {
    const size_t at = size_t(place - m_records.cbegin());
    if (at < m_orderedFrom)
        --m_orderedFrom;
    value_type removed = std::move(m_records[at]);
    const auto next = m_records.erase(place);
    indexRemoved(removed, at);
    return next;
}

void TransactionList::replaceToFront(const QString &id, value_type record) {
    ensureIndex();
    const auto found = m_index.constFind(id);
    if (found == m_index.constEnd() || found->copies != 1) {
        removeAll(id);
        insert(begin(), std::move(record));
        return;
    }
    const value_type removed = found->first;
    const size_t at = placeOf(removed);
    if (at >= m_orderedFrom)
        ++m_orderedFrom;
    // The records in front of the removed one move one place on; the new
    // one takes the first place.
    std::move_backward(m_records.begin(), m_records.begin() + std::ptrdiff_t(at),
                       m_records.begin() + std::ptrdiff_t(at) + 1);
    m_records.front() = std::move(record);
    indexRemoved(removed, 0);
    indexAdded(m_records.front(), 0);
}

TransactionList::value_type TransactionList::removeAll(const QString &id) {
    ensureIndex();
    const auto found = m_index.constFind(id);
    if (found == m_index.constEnd())
        return nullptr;
    value_type first = found->first;
    if (found->copies == 1) {
        erase(m_records.cbegin() + std::ptrdiff_t(placeOf(first)));
        return first;
    }
    removeIf([&id](const value_type &record) { return record && record->id == id; });
    return first;
}
