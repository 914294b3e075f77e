/*
 * Jumps between occurrences of the query's first character and compares the remainder at each.
 */
#include "core/format/TextSearch.h"

bool containsText(QStringView text, QStringView query) {
    if (query.isEmpty())
        return true;
    const QChar first = query.front();
    const QStringView rest = query.mid(1);
    qsizetype at = 0;
    // The last start that leaves room for the query; negative when the query is longer, so the
    // loop is skipped.
    const qsizetype last = text.size() - query.size();
    while (at <= last) {
        at = text.indexOf(first, at);
        if (at < 0 || at > last)
            return false;
        if (text.mid(at + 1, rest.size()) == rest)
            return true;
        ++at;
    }
    return false;
}
