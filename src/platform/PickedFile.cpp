/*
 * Opens the path at the system level first and hands the descriptor to the QFile only after its
 * type and size pass.
 */
#include "platform/PickedFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool openPickedFile(QFile &file, const QString &path, qint64 largest) {
    // Opening a pipe without O_NONBLOCK waits for its writer.
    const QByteArray native = QFile::encodeName(path);
    const int descriptor = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return false;
    struct stat info {};
    // The open descriptor is examined, not the path, so the file checked is the file read.
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > largest ||
        !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return false;
    }
    return true;
}
