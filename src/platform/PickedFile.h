#pragma once

#include <QString>

class QFile;

// Opens a file the user picked for reading without waiting for it: only a
// regular file is taken (a named pipe, a device or a socket could keep a
// read waiting for ever), of at most `largest` bytes. False when the file
// is refused or cannot be opened; `file` is then closed.
bool openPickedFile(QFile &file, const QString &path, qint64 largest);
