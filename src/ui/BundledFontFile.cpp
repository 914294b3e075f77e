/*
 * Rewrites a font file in memory so that its family carries another name, then registers the
 * result. fontFileWithFamily splits the file into its tables, has renamedNameTable rebuild the one
 * with the names, and writes the directory and tables out again with new offsets and checksums.
 * Any check that fails there gives back the input bytes, so registration then goes on with the
 * font under its old name.
 */
#include "ui/BundledFontFile.h"

#include "ui/FontTableBytes.h"

#include <QFontDatabase>
#include <QtEndian>
#include <algorithm>
#include <vector>

namespace {

quint16 u16(const QByteArray &data, qsizetype at) {
    // Font files store numbers with the high byte first. There is no range check here: callers
    // make sure beforehand that the bytes lie inside the data.
    return qFromBigEndian<quint16>(data.constData() + at);
}

quint32 u32(const QByteArray &data, qsizetype at) {
    return qFromBigEndian<quint32>(data.constData() + at);
}

using fonttable::checksum;
using fonttable::putU16;
using fonttable::putU32;

struct Table {
    QByteArray tag;
    QByteArray data;
};

// The names that name the family.
bool namesTheFamily(quint16 nameId) {
    return nameId == 1 || nameId == 3 || nameId == 4 || nameId == 16 || nameId == 18 || nameId == 21;
}

// A name table with the family renamed; empty when it cannot be read.
QByteArray renamedNameTable(const QByteArray &name, const QString &from, const QString &to) {
    if (name.size() < 6)
        return {};
    const quint16 count = u16(name, 2);
    const quint16 storage = u16(name, 4);
    // The header takes 6 bytes and each record 12, so 3 records need at least 42 bytes. Past this
    // check the loop can read any record without a further test.
    if (6 + 12 * qsizetype(count) > name.size() || storage > name.size())
        return {};
    QByteArray records;
    QByteArray strings;
    // Counted apart from i, because left-out records must not appear in the new header's count.
    quint16 kept = 0;
    for (quint16 i = 0; i < count; ++i) {
        const qsizetype record = 6 + 12 * qsizetype(i);
        const quint16 platform = u16(name, record);
        const quint16 encoding = u16(name, record + 2);
        const quint16 language = u16(name, record + 4);
        const quint16 nameId = u16(name, record + 6);
        const quint16 length = u16(name, record + 8);
        const qsizetype offset = qsizetype(storage) + u16(name, record + 10);
        if (offset + length > name.size() || language >= 0x8000)
            continue;  // a broken record, or one in a language-tag table (format 1) left out
        QByteArray text = name.mid(offset, length);
        // Platforms 0 and 3 hold two bytes a character; platform 1 is treated as one byte a
        // character. Reading and writing that one as Latin-1 returns each byte outside the
        // replaced name unchanged, whatever its real encoding.
        const bool utf16 = platform == 0 || platform == 3;
        if (namesTheFamily(nameId) && (utf16 || platform == 1)) {
            QString value;
            if (utf16) {
                for (qsizetype k = 0; k + 1 < text.size(); k += 2)
                    value += QChar(u16(text, k));
            } else {
                value = QString::fromLatin1(text);
            }
            // "Vazirmatn Bold" becomes "Nivaro Vazirmatn Bold", which in UTF-16 grows from 28 to
            // 42 bytes. This is why lengths and offsets are written anew for each record.
            value.replace(from, to);
            text.clear();
            if (utf16) {
                for (const QChar c : std::as_const(value))
                    putU16(text, c.unicode());
            } else {
                text = value.toLatin1();
            }
        }
        // Lengths and offsets are 16-bit fields and would wrap beyond this. The empty result makes
        // the caller keep the original file.
        if (strings.size() + text.size() > 0xFFFF)
            return {};
        putU16(records, platform);
        putU16(records, encoding);
        putU16(records, language);
        putU16(records, nameId);
        putU16(records, quint16(text.size()));
        putU16(records, quint16(strings.size()));
        strings.append(text);
        ++kept;
    }
    QByteArray out;
    putU16(out, 0);
    putU16(out, kept);
    // The strings start right after the kept records: with 10 of them, at byte 126.
    putU16(out, quint16(6 + 12 * kept));
    out.append(records);
    out.append(strings);
    return out;
}

}  // namespace

QString bundledFontFamily() {
    return QStringLiteral("Nivaro Vazirmatn");
}

QByteArray fontFileWithFamily(const QByteArray &file, const QString &from, const QString &to) {
    if (file.size() < 12)
        return file;
    const quint32 version = u32(file, 0);
    if (version != 0x00010000u && version != 0x4F54544Fu && version != 0x74727565u)
        return file;
    const quint16 count = u16(file, 4);
    if (12 + 16 * qsizetype(count) > file.size())
        return file;
    std::vector<Table> tables;
    for (quint16 i = 0; i < count; ++i) {
        const qsizetype entry = 12 + 16 * qsizetype(i);
        const qsizetype offset = u32(file, entry + 8);
        const qsizetype length = u32(file, entry + 12);
        if (offset + length > file.size())
            return file;
        tables.push_back(Table{file.mid(entry, 4), file.mid(offset, length)});
    }
    const auto name = std::find_if(tables.begin(), tables.end(), [](const Table &t) { return t.tag == "name"; });
    const auto head = std::find_if(tables.begin(), tables.end(), [](const Table &t) { return t.tag == "head"; });
    // The field cleared and later filled in the head table covers its bytes 8 to 11, hence the
    // minimum of 12.
    if (name == tables.end() || head == tables.end() || head->data.size() < 12)
        return file;
    name->data = renamedNameTable(name->data, from, to);
    if (name->data.isEmpty())
        return file;
    // Both the head table's checksum and the sum over the whole file are defined with this field
    // at zero, so it must be cleared before either is computed.
    head->data.replace(8, 4, QByteArray(4, '\0'));  // the whole file's checksum, set below

    // Finds the largest power of two not above the table count, for the directory's search fields.
    // With 18 tables, power is 16 and log2 is 4, and the fields written are 256, 4 and 18 * 16 -
    // 256 = 32.
    quint16 power = 1;
    quint16 log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    QByteArray out;
    putU32(out, version);
    putU16(out, count);
    putU16(out, quint16(power * 16));
    putU16(out, log2);
    putU16(out, quint16(count * 16 - power * 16));
    quint32 offset = 12 + 16 * quint32(count);
    QByteArray body;
    qsizetype headAt = -1;
    // Tables keep their order from the input, so the directory stays sorted by tag if it was
    // before.
    for (const Table &table : tables) {
        QByteArray padded = table.data;
        // Tables start on 4-byte boundaries, so each is filled up with zeros. The offset advances
        // by the padded size, while the directory records the true length.
        while (padded.size() % 4)
            padded.append('\0');
        out.append(table.tag);
        putU32(out, checksum(padded));
        putU32(out, offset);
        putU32(out, quint32(table.data.size()));
        if (table.tag == "head")
            headAt = qsizetype(offset);
        body.append(padded);
        offset += quint32(padded.size());
    }
    out.append(body);
    // Chosen so that the finished file sums to 0xB1B0AFBA; unsigned arithmetic makes the
    // wrap-around harmless. It has to come last, since any later change to the bytes would spoil
    // the sum.
    const quint32 adjustment = 0xB1B0AFBAu - checksum(out);
    char bytes[4];
    qToBigEndian(adjustment, bytes);
    out.replace(headAt + 8, 4, QByteArray(bytes, 4));
    return out;
}

QStringList registerBundledFont(const QByteArray &file) {
    const int id = QFontDatabase::addApplicationFontFromData(
        fontFileWithFamily(file, QStringLiteral("Vazirmatn"), bundledFontFamily()));
    // A negative id means the database refused the data.
    return id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
}
