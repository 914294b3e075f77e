#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

// What changed in a book since a moment: for each record id (a party or a
// transaction) the last change the ledger made to it and when, counted by
// the ledger's change count. A list answer is reconciled with it: a row
// deleted since its request was sent stays deleted, a row added or edited
// since keeps its newer state.
class ChangeLog {
public:
    enum class Kind { none, removed, written };

    // The ledger's count of changes so far (0 before the first).
    quint64 count() const { return m_count; }
    // Notes a change of the record; returns the new count.
    // `request`: the id of the request whose answer made the change (0 for
    // none).
    quint64 noteWritten(const QString &id, quint64 request = 0) { return note(id, Kind::written, request); }
    quint64 noteRemoved(const QString &id, quint64 request = 0) { return note(id, Kind::removed, request); }

    // The last change to the record after `since` (none when it was not
    // changed after it).
    Kind changedSince(const QString &id, quint64 since) const {
        const auto found = m_changes.constFind(id);
        if (found == m_changes.constEnd() || found->at <= since)
            return Kind::none;
        return found->kind;
    }
    // True when the answer to a request sent after `request` has changed
    // the record already: the older answer is out of date.
    bool hasNewerThan(const QString &id, quint64 request) const {
        const auto found = m_changes.constFind(id);
        return found != m_changes.constEnd() && found->request > request;
    }
    void clear() { m_changes.clear(); }

private:
    struct Change {
        quint64 at = 0;
        Kind kind = Kind::none;
        quint64 request = 0;
    };
    quint64 note(const QString &id, Kind kind, quint64 request) {
        const auto found = m_changes.constFind(id);
        if (found != m_changes.constEnd() && found->request > request)
            request = found->request;
        m_changes.insert(id, Change{++m_count, kind, request});
        return m_count;
    }

    quint64 m_count = 0;
    QHash<QString, Change> m_changes;
};
