#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

// The order of a book's change answers: for each record id (a party or a
// transaction) the id of the latest request whose answer the ledger took.
// Of two answers about one record, the one to the later request wins: an
// answer that comes after a later request's answer is out of date.
class ChangeLog {
public:
    // The answer to `request` changed (or removed) the record.
    void noteAnswered(const QString &id, quint64 request) {
        quint64 &latest = m_latest[id];
        latest = std::max(latest, request);
    }

    // True when the answer to a request sent after `request` has changed
    // the record already.
    bool hasNewerThan(const QString &id, quint64 request) const { return m_latest.value(id, 0) > request; }
    void clear() { m_latest.clear(); }

private:
    QHash<QString, quint64> m_latest;
};
