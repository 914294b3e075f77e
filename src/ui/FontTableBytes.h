#pragma once

#include <QByteArray>
#include <QtEndian>

// Big-endian numbers and checksums of an OpenType font file's tables, for
// the code that writes such a file again.
namespace fonttable {

inline void putU16(QByteArray &out, quint16 value) {
    char bytes[2];
    qToBigEndian(value, bytes);
    out.append(bytes, 2);
}

inline void putU32(QByteArray &out, quint32 value) {
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

// The checksum of a table padded to a multiple of four bytes.
inline quint32 checksum(const QByteArray &padded) {
    quint32 sum = 0;
    for (qsizetype i = 0; i + 4 <= padded.size(); i += 4)
        sum += qFromBigEndian<quint32>(padded.constData() + i);
    return sum;
}

}  // namespace fonttable
