#pragma once

#include <QStringView>

// True when `text` holds `query` (case as typed), as QString::contains says.
// Made for the searches of long lists with a short query: the query's first
// character is found with Qt's vectorised character search, and only there
// is the rest compared (QStringMatcher's table of skips is slow for Persian
// text, whose characters share their low bytes).
bool containsText(QStringView text, QStringView query);
