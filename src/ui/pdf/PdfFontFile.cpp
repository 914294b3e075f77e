/*
 * Gathers the listed tables that a font in use can supply and writes them out again as one font
 * file: a header, a directory sorted by tag, then the table data padded to four bytes. The result
 * is empty unless head, maxp and either glyf with loca or CFF are present.
 */
#include "ui/pdf/PdfFontFile.h"

#include "ui/FontTableBytes.h"

#include <QtEndian>
#include <algorithm>
#include <vector>

namespace {

// The tables a PDF writer needs to draw, measure, name and subset a font;
// the layout tables stay out (the glyphs are already chosen).
constexpr const char *tableTags[] = {"cmap", "head", "hhea", "hmtx", "maxp", "name", "OS/2", "post", "cvt ",
                                     "fpgm", "glyf", "loca", "prep", "gasp", "CFF ", "vhea", "vmtx"};

using fonttable::putU16;
using fonttable::putU32;

}  // namespace

QByteArray pdfFontFile(const QRawFont &font) {
    struct Table {
        QByteArray tag;
        QByteArray data;
    };
    std::vector<Table> tables;
    for (const char *tag : tableTags) {
        const QByteArray data = font.fontTable(tag);
        if (!data.isEmpty())
            tables.push_back(Table{QByteArray(tag), data});
    }
    const auto has = [&](const char *tag) {
        return std::any_of(tables.begin(), tables.end(), [&](const Table &table) { return table.tag == tag; });
    };
    const bool trueType = has("glyf") && has("loca");
    if (!has("head") || !has("maxp") || !(trueType || has("CFF ")))
        return {};
    // The directory must ascend by tag, byte by byte, so "OS/2" comes before "cmap".
    std::sort(tables.begin(), tables.end(), [](const Table &a, const Table &b) { return a.tag < b.tag; });

    const auto count = quint16(tables.size());
    // Search fields of the header: 13 tables give a power of 8 and a log2 of 3, written as 128, 3
    // and 208 - 128 = 80.
    quint16 power = 1;
    quint16 log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    QByteArray out;
    putU32(out, trueType ? 0x00010000u : 0x4F54544Fu);  // 'OTTO' for CFF outlines
    putU16(out, count);
    putU16(out, quint16(power * 16));
    putU16(out, log2);
    putU16(out, quint16(count * 16 - power * 16));
    quint32 offset = 12 + 16 * quint32(count);
    QByteArray body;
    for (const Table &table : tables) {
        QByteArray padded = table.data;
        while (padded.size() % 4)
            padded.append('\0');
        out.append(table.tag);
        putU32(out, fonttable::checksum(padded));
        putU32(out, offset);
        // The directory takes the unpadded length, while the offset moves on by the padded one.
        putU32(out, quint32(table.data.size()));
        body.append(padded);
        offset += quint32(padded.size());
    }
    out.append(body);
    return out;
}
