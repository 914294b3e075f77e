#pragma once

#include <QString>

// Moves a file or folder of the program's own that cannot be used out of the
// way: it is renamed to "<path>.unreadable-<yyyyMMdd-HHmmss>" next to where
// it was (a number is added when that name is taken), so nothing is lost and
// a fresh one can take its place. Returns the new path, or the empty text
// when it could not be moved.
QString setAside(const QString &path);
