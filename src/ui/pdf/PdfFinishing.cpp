#include "ui/pdf/PdfFinishing.h"

#include <QHash>
#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

struct Edit {
    qsizetype at = 0;
    qsizetype length = 0;
    QByteArray text;
};

// The classic cross-reference table cairo writes: where it starts and the
// offset of every object in use.
struct CrossReference {
    qsizetype start = -1;
    QHash<int, qsizetype> objects;
};

CrossReference readCrossReference(const QByteArray &pdf) {
    CrossReference table;
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    if (startxref < 0)
        return table;
    bool ok = false;
    const qsizetype start = pdf.mid(startxref + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || start < 0 || start >= pdf.size() || !pdf.mid(start, 4).startsWith("xref"))
        return table;
    qsizetype pos = pdf.indexOf('\n', start) + 1;
    while (pos > 0 && pos < pdf.size() && !pdf.mid(pos, 7).startsWith("trailer")) {
        const qsizetype lineEnd = pdf.indexOf('\n', pos);
        if (lineEnd < 0)
            return {};
        const QList<QByteArray> header = pdf.mid(pos, lineEnd - pos).trimmed().split(' ');
        const int first = header.value(0).toInt();
        const int count = header.value(1).toInt();
        pos = lineEnd + 1;
        for (int n = 0; n < count; ++n, pos += 20) {
            if (pos + 20 > pdf.size())
                return {};
            if (pdf.at(pos + 17) == 'n')
                table.objects.insert(first + n, pdf.mid(pos, 10).toLongLong());
        }
    }
    table.start = start;
    return table;
}

// Applies the edits (none overlapping) and moves every offset of the
// cross-reference table, and the table's own, by what was inserted before it.
QByteArray applyEdits(const QByteArray &pdf, const CrossReference &table, std::vector<Edit> edits) {
    if (edits.empty() || table.start < 0)
        return pdf;
    std::sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) { return a.at < b.at; });
    const auto moved = [&](qsizetype offset) {
        qsizetype shift = 0;
        for (const Edit &edit : edits)
            if (edit.at < offset)
                shift += edit.text.size() - edit.length;
        return offset + shift;
    };
    QByteArray out;
    out.reserve(pdf.size() + 1024);
    qsizetype from = 0;
    for (const Edit &edit : edits) {
        out.append(pdf.constData() + from, edit.at - from);
        out.append(edit.text);
        from = edit.at + edit.length;
    }
    out.append(pdf.constData() + from, pdf.size() - from);

    const qsizetype newStart = moved(table.start);
    qsizetype pos = out.indexOf('\n', newStart) + 1;
    while (pos > 0 && pos < out.size() && !out.mid(pos, 7).startsWith("trailer")) {
        const qsizetype lineEnd = out.indexOf('\n', pos);
        const int count = out.mid(pos, lineEnd - pos).trimmed().split(' ').value(1).toInt();
        pos = lineEnd + 1;
        for (int n = 0; n < count; ++n, pos += 20) {
            if (out.at(pos + 17) != 'n')
                continue;
            const qsizetype offset = out.mid(pos, 10).toLongLong();
            out.replace(pos, 10, QByteArray::number(moved(offset)).rightJustified(10, '0'));
        }
    }
    const qsizetype startxref = out.lastIndexOf("startxref");
    const qsizetype numberEnd = out.indexOf("%%EOF", startxref);
    if (startxref >= 0 && numberEnd > startxref)
        out.replace(startxref, numberEnd - startxref, "startxref\n" + QByteArray::number(newStart) + '\n');
    return out;
}

QByteArray objectText(const QByteArray &pdf, const CrossReference &table, int number) {
    const qsizetype at = table.objects.value(number, -1);
    if (at < 0)
        return {};
    const qsizetype end = pdf.indexOf("endobj", at);
    return end < 0 ? QByteArray() : pdf.mid(at, end - at);
}

int reference(const QByteArray &object, const char *key) {
    const QRegularExpression pattern(QLatin1String(key) + QStringLiteral("\\s+(\\d+)\\s+0\\s+R"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(object));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The font file of a font descriptor's /FontFile2 stream, inflated.
QByteArray embeddedFontFile(const QByteArray &pdf, const CrossReference &table, int descriptor) {
    const int fileObject = reference(objectText(pdf, table, descriptor), "/FontFile2");
    const QByteArray object = objectText(pdf, table, fileObject);
    const qsizetype dataStart = object.indexOf("stream\n");
    const qsizetype dataEnd = object.lastIndexOf("endstream");
    const QRegularExpressionMatch length =
        QRegularExpression(QStringLiteral("/Length1\\s+(\\d+)")).match(QString::fromLatin1(object.left(dataStart)));
    if (dataStart < 0 || dataEnd < dataStart || !length.hasMatch())
        return {};
    QByteArray data = object.mid(dataStart + 7, dataEnd - dataStart - 7);
    if (!object.left(dataStart).contains("/FlateDecode"))
        return data;
    const quint32 size = length.captured(1).toUInt();
    char header[4];
    qToBigEndian(size, header);
    data.prepend(header, 4);
    return qUncompress(data);
}

// What a reader needs of a TrueType font to know its glyph advances, and to
// find the glyph of a character.
class TrueTypeMetrics {
public:
    explicit TrueTypeMetrics(QByteArray file) : m_file(std::move(file)) {
        if (m_file.size() < 12)
            return;
        const int count = u16(4);
        for (int i = 0; i < count; ++i) {
            const int entry = 12 + 16 * i;
            if (entry + 16 > m_file.size())
                return;
            m_tables.insert(m_file.mid(entry, 4), {qsizetype(u32(entry + 8)), qsizetype(u32(entry + 12))});
        }
        const auto head = m_tables.value("head");
        const auto hhea = m_tables.value("hhea");
        const auto hmtx = m_tables.value("hmtx");
        if (head.second < 54 || hhea.second < 36 || !inFile(head) || !inFile(hhea) || !inFile(hmtx))
            return;
        m_unitsPerEm = u16(head.first + 18);
        const int metrics = u16(hhea.first + 34);
        for (int i = 0; i < metrics && 4 * qsizetype(i) + 4 <= hmtx.second; ++i)
            m_advances.push_back(u16(hmtx.first + 4 * i));
    }

    bool isValid() const { return m_unitsPerEm > 0 && !m_advances.empty(); }

    // The advance in thousandths of the em, as a PDF width.
    double width(int glyph) const {
        const int advance = m_advances[size_t(std::clamp(glyph, 0, int(m_advances.size()) - 1))];
        return double(advance) * 1000.0 / double(m_unitsPerEm);
    }

    // The glyph of a character by the (3,1) character map (format 4).
    std::optional<int> glyphOf(quint16 character) const {
        const auto cmap = m_tables.value("cmap");
        if (!inFile(cmap) || cmap.second < 4)
            return std::nullopt;
        const int count = u16(cmap.first + 2);
        for (int i = 0; i < count; ++i) {
            const qsizetype record = cmap.first + 4 + 8 * i;
            if (record + 8 > cmap.first + cmap.second)
                break;
            if (u16(record) != 3 || u16(record + 2) != 1)
                continue;
            const qsizetype sub = cmap.first + qsizetype(u32(record + 4));
            if (sub + 14 > m_file.size() || u16(sub) != 4)
                continue;
            const int segments = u16(sub + 6) / 2;
            const qsizetype ends = sub + 14;
            const qsizetype starts = ends + 2 * segments + 2;
            const qsizetype deltas = starts + 2 * segments;
            const qsizetype ranges = deltas + 2 * segments;
            if (ranges + 2 * segments > m_file.size())
                continue;
            for (int s = 0; s < segments; ++s) {
                if (character > u16(ends + 2 * s) || character < u16(starts + 2 * s))
                    continue;
                const quint16 delta = u16(deltas + 2 * s);
                const quint16 range = u16(ranges + 2 * s);
                if (range == 0)
                    return quint16(character + delta);
                const qsizetype at = ranges + 2 * s + range + 2 * (character - u16(starts + 2 * s));
                if (at + 2 > m_file.size())
                    return std::nullopt;
                const quint16 glyph = u16(at);
                return glyph == 0 ? 0 : quint16(glyph + delta);
            }
        }
        return std::nullopt;
    }

private:
    bool inFile(const std::pair<qsizetype, qsizetype> &table) const {
        return table.second > 0 && table.first >= 0 && table.first + table.second <= m_file.size();
    }
    quint16 u16(qsizetype at) const { return qFromBigEndian<quint16>(m_file.constData() + at); }
    quint32 u32(qsizetype at) const { return qFromBigEndian<quint32>(m_file.constData() + at); }

    QByteArray m_file;
    QHash<QByteArray, std::pair<qsizetype, qsizetype>> m_tables;
    int m_unitsPerEm = 0;
    std::vector<int> m_advances;
};

QByteArray widthText(double width) {
    QByteArray text = QByteArray::number(width, 'f', 4);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text;
}

// The WinAnsi code of a simple font as a character (the codes 0x80 to 0x9f
// are other characters, which keep their widths).
std::optional<quint16> winAnsiCharacter(int code) {
    if (code < 0x80 || code >= 0xa0)
        return quint16(code);
    return std::nullopt;
}

// "/W [0 [ w0 w1 ... ]]" of a CID font, each width exact.
void exactCidWidths(const QByteArray &pdf, const CrossReference &table, qsizetype objectAt, const QByteArray &object,
                    std::vector<Edit> &edits) {
    const qsizetype list = object.indexOf("/W [0 [");
    const qsizetype listEnd = object.indexOf("]]", list);
    if (list < 0 || listEnd < 0)
        return;
    const TrueTypeMetrics metrics(embeddedFontFile(pdf, table, reference(object, "/FontDescriptor")));
    if (!metrics.isValid())
        return;
    const qsizetype from = list + 7;
    const int count = int(object.mid(from, listEnd - from).simplified().split(' ').size());
    QByteArray widths;
    for (int glyph = 0; glyph < count; ++glyph)
        widths += ' ' + widthText(metrics.width(glyph));
    edits.push_back(Edit{objectAt + from, listEnd - from, widths + ' '});
}

// "/Widths [ ... ]" of a simple TrueType font, each width exact.
void exactSimpleWidths(const QByteArray &pdf, const CrossReference &table, qsizetype objectAt,
                       const QByteArray &object, std::vector<Edit> &edits) {
    const QRegularExpressionMatch first =
        QRegularExpression(QStringLiteral("/FirstChar\\s+(\\d+)")).match(QString::fromLatin1(object));
    const qsizetype list = object.indexOf("/Widths [");
    const qsizetype listEnd = object.indexOf(']', list);
    if (!first.hasMatch() || list < 0 || listEnd < 0)
        return;
    const TrueTypeMetrics metrics(embeddedFontFile(pdf, table, reference(object, "/FontDescriptor")));
    if (!metrics.isValid())
        return;
    const qsizetype from = list + 9;
    const QList<QByteArray> old = object.mid(from, listEnd - from).simplified().split(' ');
    const int firstCode = first.captured(1).toInt();
    QByteArray widths;
    for (int i = 0; i < old.size(); ++i) {
        const std::optional<quint16> character = winAnsiCharacter(firstCode + i);
        const std::optional<int> glyph = character && old[i] != "0" ? metrics.glyphOf(*character) : std::nullopt;
        widths += ' ' + (glyph && *glyph > 0 ? widthText(metrics.width(*glyph)) : old[i]);
    }
    edits.push_back(Edit{objectAt + from, listEnd - from, widths + ' '});
}

bool isPresentationForm(char32_t c) {
    return (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

QString fromUtf16BE(const QByteArray &bytes) {
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(qFromBigEndian<quint16>(bytes.constData() + i));
    return text;
}

QByteArray toUtf16BEHex(const QString &text) {
    QByteArray bytes;
    for (const QChar c : text) {
        char unit[2];
        qToBigEndian(c.unicode(), unit);
        bytes.append(unit, 2);
    }
    return bytes.toHex().toUpper();
}

// The letters of a presentation form. The program writes a right-to-left
// word's glyphs left to right as they are seen, for readers that reverse
// them; a ligature's letters (lam-alef, the ligature of Allah) are written in
// that order too, so that they read back in theirs.
QString plainLetters(const QString &forms) {
    QList<uint> letters = forms.normalized(QString::NormalizationForm_KC).toUcs4();
    const bool rightToLeft = std::all_of(letters.begin(), letters.end(), [](uint c) {
        return QChar::direction(c) == QChar::DirAL || QChar::direction(c) == QChar::DirR;
    });
    if (rightToLeft)
        std::reverse(letters.begin(), letters.end());
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(letters.constData()), letters.size());
}

// A stream's data, inflated when its dictionary says it is compressed.
QByteArray streamData(const QByteArray &dictionary, QByteArray data) {
    if (!dictionary.contains("/FlateDecode"))
        return data;
    // The size is not known; qUncompress grows its buffer as needed.
    char header[4];
    qToBigEndian(quint32(data.size() * 4 + 4096), header);
    data.prepend(header, 4);
    return qUncompress(data);
}

QByteArray objectStream(const QByteArray &pdf, const CrossReference &table, int number) {
    const QByteArray object = objectText(pdf, table, number);
    const qsizetype dataStart = object.indexOf("stream\n");
    const qsizetype dataEnd = object.lastIndexOf("endstream");
    if (dataStart < 0 || dataEnd < dataStart)
        return {};
    return streamData(object.left(dataStart), object.mid(dataStart + 7, dataEnd - dataStart - 7));
}

// The "<code> <text>" entries of a ToUnicode map's bfchar sections, each
// text as plain letters.
QHash<quint32, QString> toUnicodeEntries(const QByteArray &map) {
    static const QRegularExpression entry(QStringLiteral("^<([0-9A-Fa-f]+)>\\s+<([0-9A-Fa-f]*)>\\s*$"),
                                          QRegularExpression::MultilineOption);
    QHash<quint32, QString> entries;
    for (auto it = entry.globalMatch(QString::fromLatin1(map)); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        entries.insert(match.captured(1).toUInt(nullptr, 16),
                       fromUtf16BE(QByteArray::fromHex(match.captured(2).toLatin1()))
                           .normalized(QString::NormalizationForm_KC));
    }
    return entries;
}

bool isDelimiter(char c) {
    switch (c) {
    case '(': case ')': case '<': case '>': case '[': case ']': case '{': case '}': case '/': case '%':
    case ' ': case '\n': case '\r': case '\t':
        return true;
    default:
        return false;
    }
}

bool isDirectionMark(char32_t c) {
    return c == 0x200E || c == 0x200F;
}

// The texts of glyphs that the fonts' ToUnicode maps give as U+FFFD: the
// writer finds no text of its own for a glyph drawn only inside a span that
// carries its text whole (/ActualText), such as one glyph for two marks or
// a letter's form the font's character map does not list. Such a span's
// text, less the texts of its other glyphs, is the text of its one unknown
// glyph. By font object, by code.
QHash<int, QHash<quint32, QString>> unknownGlyphTexts(const QByteArray &pdf, const CrossReference &table,
                                                      const QHash<int, QHash<quint32, QString>> &maps) {
    QHash<int, QHash<quint32, QString>> found;
    struct Span {
        int font = -1;
        std::vector<quint32> codes;
        QString text;
    };
    std::vector<Span> spans;
    // The fonts by their resource names (the writer names each font once
    // for the whole document).
    QHash<QByteArray, int> fonts;
    static const QRegularExpression fontName(QStringLiteral("/(f-[0-9]+-[0-9]+)\\s+([0-9]+)\\s+0\\s+R"));
    for (auto it = fontName.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        fonts.insert(match.captured(1).toLatin1(), match.captured(2).toInt());
    }
    static const QRegularExpression contents(QStringLiteral("/Contents\\s+([0-9]+)\\s+0\\s+R"));
    for (auto page = contents.globalMatch(QString::fromLatin1(pdf)); page.hasNext();) {
        const QByteArray content = objectStream(pdf, table, page.next().captured(1).toInt());
        int font = -1;
        QByteArray lastName;
        QString spanText;
        bool inSpan = false;
        std::vector<quint32> spanCodes;
        int spanFont = -1;
        for (qsizetype i = 0; i < content.size();) {
            const char c = content.at(i);
            if (c == '/') {
                qsizetype end = i + 1;
                while (end < content.size() && !isDelimiter(content.at(end)))
                    ++end;
                lastName = content.mid(i + 1, end - i - 1);
                if (lastName == "ActualText" && inSpan == false) {
                    const qsizetype open = content.indexOf('<', end);
                    const qsizetype close = content.indexOf('>', open);
                    if (open > 0 && close > open)
                        spanText = fromUtf16BE(QByteArray::fromHex(content.mid(open + 1, close - open - 1)).mid(2));
                }
                i = end;
            } else if (c == '(') {
                // A string of a simple font: skipped, with its escapes.
                int depth = 0;
                for (; i < content.size(); ++i) {
                    if (content.at(i) == '\\') {
                        ++i;
                        continue;
                    }
                    if (content.at(i) == '(')
                        ++depth;
                    else if (content.at(i) == ')' && --depth == 0)
                        break;
                }
                ++i;
            } else if (c == '<' && (i + 1 >= content.size() || content.at(i + 1) != '<')) {
                const qsizetype close = content.indexOf('>', i);
                if (close < 0)
                    break;
                if (inSpan && font >= 0) {
                    const QByteArray codes = QByteArray::fromHex(content.mid(i + 1, close - i - 1));
                    for (qsizetype k = 0; k + 1 < codes.size(); k += 2) {
                        spanCodes.push_back(qFromBigEndian<quint16>(codes.constData() + k));
                        spanFont = spanFont < 0 || spanFont == font ? font : -2;
                    }
                }
                i = close + 1;
            } else if ((c == '<' || c == '>') && i + 1 < content.size() && content.at(i + 1) == c) {
                i += 2;
            } else if (isDelimiter(c)) {
                ++i;
            } else {
                qsizetype end = i;
                while (end < content.size() && !isDelimiter(content.at(end)))
                    ++end;
                const QByteArray word = content.mid(i, end - i);
                if (word == "Tf") {
                    font = fonts.value(lastName, -1);
                } else if (word == "BDC") {
                    inSpan = !spanText.isEmpty();
                    spanCodes.clear();
                    spanFont = -1;
                } else if (word == "EMC" && inSpan) {
                    inSpan = false;
                    if (spanFont >= 0)
                        spans.push_back(Span{spanFont, spanCodes, spanText});
                    spanText.clear();
                }
                i = std::max(end, i + 1);
            }
        }
    }
    // A span whose glyphs' texts are all known but one's gives that one its
    // text; a glyph so found is known in the other spans: over and over,
    // while one is found.
    const auto textOf = [&](int font, quint32 code) {
        const QString known = maps.value(font).value(code);
        return known == QString(QChar(0xFFFD)) ? found.value(font).value(code) : known;
    };
    for (bool more = true; more;) {
        more = false;
        for (const Span &span : spans) {
            QList<uint> left = span.text.normalized(QString::NormalizationForm_D).toUcs4();
            left.removeIf([](uint ch) { return isDirectionMark(ch); });
            std::vector<quint32> unknown;
            for (const quint32 code : span.codes) {
                const QString known = textOf(span.font, code);
                if (known.isEmpty()) {
                    unknown.push_back(code);
                    continue;
                }
                for (const uint ch : known.normalized(QString::NormalizationForm_D).toUcs4())
                    if (const qsizetype at = left.indexOf(ch); at >= 0)
                        left.removeAt(at);
            }
            if (unknown.size() > 1) {
                // Glyphs that each stand for their letters, in the order
                // the span's text has them (as seen): the letters between
                // the known glyphs' are the unknown glyphs'.
                QList<uint> text = span.text.normalized(QString::NormalizationForm_D).toUcs4();
                text.removeIf([](uint ch) { return isDirectionMark(ch); });
                std::vector<std::pair<quint32, QList<uint>>> assigned;
                qsizetype at = 0;
                bool aligned = true;
                for (size_t g = 0; g < span.codes.size() && aligned; ++g) {
                    const QString known = textOf(span.font, span.codes[g]);
                    if (!known.isEmpty()) {
                        const QList<uint> own = known.normalized(QString::NormalizationForm_D).toUcs4();
                        aligned = text.mid(at, own.size()) == own || (own.size() > 1 && [&] {
                                      QList<uint> seen = own;
                                      std::reverse(seen.begin(), seen.end());
                                      return text.mid(at, own.size()) == seen;
                                  }());
                        at += own.size();
                        continue;
                    }
                    // Up to where the next known glyph's letters start: one
                    // letter each when the next glyph is unknown too.
                    qsizetype end = at + 1;
                    if (g + 1 == span.codes.size())
                        end = text.size();
                    else if (const QString next = textOf(span.font, span.codes[g + 1]); !next.isEmpty())
                        end = text.indexOf(next.normalized(QString::NormalizationForm_D).toUcs4().value(0), at + 1);
                    aligned = end > at && end <= text.size();
                    if (aligned)
                        assigned.emplace_back(span.codes[g], text.mid(at, end - at));
                    at = end;
                }
                if (!aligned || at != text.size())
                    continue;
                for (auto &[code, letters] : assigned) {
                    std::reverse(letters.begin(), letters.end());
                    if (!found[span.font].contains(code)) {
                        found[span.font].insert(code, QString::fromUcs4(reinterpret_cast<const char32_t *>(letters.constData()),
                                                                        letters.size())
                                                          .normalized(QString::NormalizationForm_C));
                        more = true;
                    }
                }
                continue;
            }
            if (unknown.size() != 1 || left.isEmpty())
                continue;
            // The span's text is the word as it is seen: its letters in
            // reverse.
            std::reverse(left.begin(), left.end());
            found[span.font].insert(unknown.front(),
                                    QString::fromUcs4(reinterpret_cast<const char32_t *>(left.constData()), left.size())
                                        .normalized(QString::NormalizationForm_C));
            more = true;
        }
    }
    return found;
}

// The text of a font's character map for its glyphs, where a PDF writer
// took it from the font's own character map: there a letter's joining
// forms (the glyphs of an Arabic letter at the start, middle or end of a
// word) and ligatures are presentation forms, which readers then give for
// the letters. Each such text becomes its letters (its compatibility
// decomposition, a ligature's letters as they are seen).
void plainLettersInToUnicode(const QByteArray &pdf, const CrossReference &table, const QByteArray &font,
                             const QHash<quint32, QString> &unknownTexts, std::vector<Edit> &edits) {
    const int number = reference(font, "/ToUnicode");
    const QByteArray object = objectText(pdf, table, number);
    const qsizetype dictionary = object.indexOf("<<");
    const qsizetype dataStart = object.indexOf("stream\n");
    const qsizetype dataEnd = object.lastIndexOf("endstream");
    if (dictionary < 0 || dataStart < dictionary || dataEnd < dataStart)
        return;
    const QByteArray map = streamData(object.mid(dictionary, dataStart - dictionary),
                                      object.mid(dataStart + 7, dataEnd - dataStart - 7));
    if (map.isEmpty())
        return;
    // "<code> <text>" of the bfchar sections: the text is the last hex
    // string of a line (a bfrange line gives its first code's text, and
    // the next codes the following characters, so a presentation form there
    // is left alone).
    static const QRegularExpression entry(QStringLiteral("^(<[0-9A-Fa-f]+>\\s+)<([0-9A-Fa-f]+)>\\s*$"),
                                          QRegularExpression::MultilineOption);
    bool changed = false;
    QString text = QString::fromLatin1(map);
    QString rewritten;
    qsizetype from = 0;
    for (auto it = entry.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString letters = fromUtf16BE(QByteArray::fromHex(match.captured(2).toLatin1()));
        if (letters == QString(QChar(0xFFFD))) {
            // A glyph the writer found no text for: the text its words show
            // it stands for, or none (never U+FFFD, which readers would copy
            // into the word).
            const quint32 code = match.captured(1).trimmed().mid(1).chopped(1).toUInt(nullptr, 16);
            rewritten += text.mid(from, match.capturedStart(2) - from);
            rewritten += QString::fromLatin1(toUtf16BEHex(unknownTexts.value(code)));
            from = match.capturedEnd(2);
            changed = true;
            continue;
        }
        const QList<uint> characters = letters.toUcs4();
        if (std::none_of(characters.begin(), characters.end(), [](uint c) { return isPresentationForm(c); }))
            continue;
        rewritten += text.mid(from, match.capturedStart(2) - from);
        rewritten += QString::fromLatin1(toUtf16BEHex(plainLetters(letters)));
        from = match.capturedEnd(2);
        changed = true;
    }
    if (!changed)
        return;
    rewritten += text.mid(from);
    const QByteArray stream = rewritten.toLatin1();
    const qsizetype at = table.objects.value(number);
    edits.push_back(Edit{at + dictionary, dataEnd - dictionary,
                         "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream + '\n'});
}

}  // namespace

QByteArray finishCairoPdf(const QByteArray &pdf, const QByteArray &language) {
    const CrossReference table = readCrossReference(pdf);
    if (table.start < 0)
        return pdf;
    std::vector<Edit> edits;
    // The fonts' ToUnicode maps, and the texts of the glyphs they give as
    // U+FFFD.
    // (Read only where a map holds U+FFFD: most documents have none.)
    QHash<int, QByteArray> mapTexts;
    bool unknown = false;
    for (auto it = table.objects.cbegin(); it != table.objects.cend(); ++it) {
        const QByteArray object = objectText(pdf, table, it.key());
        if (!object.contains("/ToUnicode"))
            continue;
        const QByteArray map = objectStream(pdf, table, reference(object, "/ToUnicode"));
        unknown = unknown || map.toLower().contains("<fffd>");
        mapTexts.insert(it.key(), map);
    }
    QHash<int, QHash<quint32, QString>> unknownTexts;
    if (unknown) {
        QHash<int, QHash<quint32, QString>> maps;
        for (auto it = mapTexts.cbegin(); it != mapTexts.cend(); ++it)
            maps.insert(it.key(), toUnicodeEntries(it.value()));
        unknownTexts = unknownGlyphTexts(pdf, table, maps);
    }
    for (auto it = table.objects.cbegin(); it != table.objects.cend(); ++it) {
        const QByteArray object = objectText(pdf, table, it.key());
        if (object.contains("/ToUnicode"))
            plainLettersInToUnicode(pdf, table, object, unknownTexts.value(it.key()), edits);
        if (object.contains("/Subtype /CIDFontType2")) {
            exactCidWidths(pdf, table, it.value(), object, edits);
        } else if (object.contains("/Type /Font\n") && object.contains("/Subtype /TrueType")) {
            exactSimpleWidths(pdf, table, it.value(), object, edits);
        } else if (!language.isEmpty() && object.contains("<< /Type /Catalog\n")) {
            const qsizetype at = object.indexOf("<< /Type /Catalog\n") + 18;
            edits.push_back(Edit{it.value() + at, 0, "   /Lang (" + language + ")\n"});
        }
    }
    return applyEdits(pdf, table, std::move(edits));
}
