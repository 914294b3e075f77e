#pragma once

#include "ui/pdf/PdfDocumentModel.h"

#include <QByteArray>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QtEndian>
#include <algorithm>
#include <vector>

// A small reader of the text the documents carry, for tests: the glyphs of
// every page in the order the page draws them, each glyph (or each span of
// glyphs marked with /ActualText) as the text its font's ToUnicode map (or
// the span) gives it. Reads only what the program's PDF writer writes:
// uncompressed objects, Flate-compressed streams, fonts with a ToUnicode map.
namespace pdftext {

// The text of one glyph or one /ActualText span.
using Clusters = QStringList;

namespace detail {

inline QByteArray inflate(QByteArray data) {
    // qUncompress wants the size first; it grows the buffer when too small.
    char header[4];
    qToBigEndian(quint32(data.size() * 8 + 1024), header);
    data.prepend(header, 4);
    return qUncompress(data);
}

class File {
public:
    explicit File(QByteArray bytes) : m_bytes(std::move(bytes)) {
        static const QRegularExpression objectStart(QStringLiteral("(?:^|\\n)(\\d+) 0 obj\\n"));
        const QString latin = QString::fromLatin1(m_bytes);
        for (auto it = objectStart.globalMatch(latin); it.hasNext();) {
            const auto match = it.next();
            m_objects.insert(match.captured(1).toInt(), match.capturedEnd());
        }
    }

    QByteArray object(int number) const {
        const qsizetype at = m_objects.value(number, -1);
        if (at < 0)
            return {};
        const qsizetype end = m_bytes.indexOf("endobj", at);
        return m_bytes.mid(at, end - at);
    }

    QByteArray stream(int number) const {
        const QByteArray text = object(number);
        const qsizetype start = text.indexOf("stream\n");
        const qsizetype end = text.lastIndexOf("endstream");
        if (start < 0 || end < start)
            return {};
        QByteArray data = text.mid(start + 7, end - start - 7);
        if (data.endsWith('\n'))
            data.chop(1);
        return text.left(start).contains("/FlateDecode") ? inflate(data) : data;
    }

    // The object a key of an object refers to ("/Key n 0 R").
    static int reference(const QByteArray &object, const QString &key) {
        const QRegularExpression pattern(QRegularExpression::escape(key) + QStringLiteral("\\s+(\\d+)\\s+0\\s+R"));
        const auto match = pattern.match(QString::fromLatin1(object));
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }

    // The page objects in page order.
    std::vector<int> pages() const {
        std::vector<int> result;
        const QByteArray tree = object(reference(object(rootCatalog()), QStringLiteral("/Pages")));
        static const QRegularExpression kid(QStringLiteral("(\\d+)\\s+0\\s+R"));
        const qsizetype kids = tree.indexOf("/Kids");
        const QByteArray list = tree.mid(kids, tree.indexOf(']', kids) - kids);
        for (auto it = kid.globalMatch(QString::fromLatin1(list)); it.hasNext();)
            result.push_back(it.next().captured(1).toInt());
        return result;
    }

    int rootCatalog() const {
        const qsizetype trailer = m_bytes.lastIndexOf("trailer");
        return reference(m_bytes.mid(trailer), QStringLiteral("/Root"));
    }

    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    QHash<int, qsizetype> m_objects;
};

struct Font {
    int codeBytes = 1;
    QHash<quint32, QString> unicode;
};

inline QString utf16BE(const QByteArray &bytes) {
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(qFromBigEndian<quint16>(bytes.constData() + i));
    return text;
}

inline Font readFont(const File &file, int number) {
    Font font;
    const QByteArray object = file.object(number);
    font.codeBytes = object.contains("/Subtype /Type0") ? 2 : 1;
    const QString map = QString::fromLatin1(file.stream(File::reference(object, QStringLiteral("/ToUnicode"))));
    static const QRegularExpression hex(QStringLiteral("<([0-9a-fA-F]+)>"));
    // "<code> <text>" pairs of the bfchar sections, "<from> <to> <text>" of the bfrange ones.
    for (const QString &section : map.split(QStringLiteral("beginbf")).mid(1)) {
        const bool range = section.startsWith(QStringLiteral("range"));
        const QString body = section.left(section.indexOf(QStringLiteral("endbf")));
        QStringList values;
        for (auto it = hex.globalMatch(body); it.hasNext();)
            values << it.next().captured(1);
        const int step = range ? 3 : 2;
        for (qsizetype i = 0; i + step <= values.size(); i += step) {
            const quint32 from = values[i].toUInt(nullptr, 16);
            const quint32 to = range ? values[i + 1].toUInt(nullptr, 16) : from;
            const QByteArray target = QByteArray::fromHex(values[i + step - 1].toLatin1());
            for (quint32 code = from; code <= to; ++code) {
                QByteArray bytes = target;
                bytes[bytes.size() - 1] = char(quint8(bytes.back()) + (code - from));
                font.unicode.insert(code, utf16BE(bytes));
            }
        }
    }
    return font;
}

// The tokens of a content stream: numbers, names, strings (decoded to their
// bytes), "[" "]" "<<" ">>", and operators.
struct Token {
    enum Kind { number, name, string, open, close, dictOpen, dictClose, op } kind;
    QByteArray text;
};

inline std::vector<Token> tokens(const QByteArray &content) {
    std::vector<Token> result;
    qsizetype i = 0;
    const auto isDelimiter = [](char c) { return QByteArray("()<>[]{}/% \n\r\t").contains(c); };
    while (i < content.size()) {
        const char c = content.at(i);
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            ++i;
        } else if (c == '%') {
            i = content.indexOf('\n', i);
            if (i < 0)
                break;
        } else if (c == '(') {
            QByteArray text;
            int depth = 1;
            ++i;
            while (i < content.size() && depth > 0) {
                char d = content.at(i++);
                if (d == '\\' && i < content.size()) {
                    const char e = content.at(i++);
                    if (e >= '0' && e <= '7') {
                        int value = e - '0';
                        for (int k = 0; k < 2 && i < content.size() && content.at(i) >= '0' && content.at(i) <= '7'; ++k)
                            value = value * 8 + (content.at(i++) - '0');
                        text += char(value);
                    } else {
                        const QByteArray from("nrtbf"), to("\n\r\t\b\f");
                        const qsizetype k = from.indexOf(e);
                        text += k >= 0 ? to.at(k) : e;
                    }
                    continue;
                }
                if (d == '(')
                    ++depth;
                if (d == ')' && --depth == 0)
                    break;
                text += d;
            }
            result.push_back({Token::string, text});
        } else if (c == '<' && content.mid(i, 2) == "<<") {
            result.push_back({Token::dictOpen, {}});
            i += 2;
        } else if (c == '>' && content.mid(i, 2) == ">>") {
            result.push_back({Token::dictClose, {}});
            i += 2;
        } else if (c == '<') {
            const qsizetype end = content.indexOf('>', i);
            result.push_back({Token::string, QByteArray::fromHex(content.mid(i + 1, end - i - 1))});
            i = end + 1;
        } else if (c == '[' || c == ']') {
            result.push_back({c == '[' ? Token::open : Token::close, {}});
            ++i;
        } else {
            qsizetype end = i + 1;
            while (end < content.size() && !isDelimiter(content.at(end)))
                ++end;
            const QByteArray word = content.mid(i, end - i);
            bool number = false;
            word.toDouble(&number);
            result.push_back({c == '/' ? Token::name : number ? Token::number : Token::op, word});
            i = end;
        }
    }
    return result;
}

}  // namespace detail

// The texts the fonts' ToUnicode maps give their glyphs, in every font of
// the file.
inline QStringList glyphTexts(const QByteArray &pdf) {
    using namespace detail;
    const File file(pdf);
    QStringList texts;
    static const QRegularExpression fontObject(QStringLiteral("(?:^|\\n)(\\d+) 0 obj\\n<< /Type /Font\\n"));
    for (auto it = fontObject.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
        const Font font = readFont(file, it.next().captured(1).toInt());
        for (const QString &text : font.unicode)
            texts << text;
    }
    return texts;
}

// Every object of the file starts where the cross-reference table says.
inline bool crossReferenceIsExact(const QByteArray &pdf) {
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    const qsizetype table = pdf.mid(startxref + 9, 24).trimmed().split('\n').value(0).toLongLong();
    if (startxref < 0 || !pdf.mid(table).startsWith("xref\n"))
        return false;
    qsizetype pos = pdf.indexOf('\n', table) + 1;
    int checked = 0;
    while (pos > 0 && pos < pdf.size() && !pdf.mid(pos, 7).startsWith("trailer")) {
        const qsizetype lineEnd = pdf.indexOf('\n', pos);
        const QList<QByteArray> header = pdf.mid(pos, lineEnd - pos).trimmed().split(' ');
        const int first = header.value(0).toInt();
        const int count = header.value(1).toInt();
        pos = lineEnd + 1;
        for (int n = 0; n < count; ++n, pos += 20) {
            if (pdf.at(pos + 17) != 'n')
                continue;
            const qsizetype offset = pdf.mid(pos, 10).toLongLong();
            const QByteArray header = QByteArray::number(first + n) + " 0 obj\n";
            // cairo lists a number it reserved and never wrote as in use.
            if (!pdf.mid(offset).startsWith(header) && pdf.contains('\n' + header))
                return false;
            ++checked;
        }
    }
    return checked > 0;
}

// The clusters of every page, in the order each page draws them.
inline std::vector<Clusters> pageClusters(const QByteArray &pdf) {
    using namespace detail;
    const File file(pdf);
    std::vector<Clusters> pages;
    for (const int page : file.pages()) {
        const QByteArray pageObject = file.object(page);
        int resources = File::reference(pageObject, QStringLiteral("/Resources"));
        const QByteArray resourceText = resources >= 0 ? file.object(resources) : pageObject;
        QHash<QByteArray, Font> fonts;
        const qsizetype fontDict = resourceText.indexOf("/Font <<");
        static const QRegularExpression fontEntry(QStringLiteral("/([^\\s/]+)\\s+(\\d+)\\s+0\\s+R"));
        const QByteArray fontList = resourceText.mid(fontDict + 8, resourceText.indexOf(">>", fontDict) - fontDict - 8);
        for (auto it = fontEntry.globalMatch(QString::fromLatin1(fontList)); it.hasNext();) {
            const auto match = it.next();
            fonts.insert(match.captured(1).toLatin1(), readFont(file, match.captured(2).toInt()));
        }

        Clusters clusters;
        const std::vector<Token> content = tokens(file.stream(File::reference(pageObject, QStringLiteral("/Contents"))));
        const Font *font = nullptr;
        std::vector<Token> operands;
        bool inSpan = false;
        QString spanText;
        const auto show = [&](const QByteArray &codes) {
            if (!font)
                return;
            for (qsizetype i = 0; i + font->codeBytes <= codes.size(); i += font->codeBytes) {
                const quint32 code = font->codeBytes == 2 ? qFromBigEndian<quint16>(codes.constData() + i)
                                                          : quint8(codes.at(i));
                if (!inSpan)
                    clusters << font->unicode.value(code, QString(QChar(0xFFFD)));
            }
        };
        for (const Token &token : content) {
            if (token.kind != Token::op) {
                operands.push_back(token);
                continue;
            }
            if (token.text == "Tf" && operands.size() >= 2) {
                const auto found = fonts.constFind(operands[operands.size() - 2].text.mid(1));
                font = found == fonts.cend() ? nullptr : &*found;
            } else if (token.text == "Tj" && !operands.empty()) {
                show(operands.back().text);
            } else if (token.text == "TJ") {
                for (const Token &operand : operands)
                    if (operand.kind == Token::string)
                        show(operand.text);
            } else if (token.text == "BDC") {
                for (size_t k = 0; k + 1 < operands.size(); ++k)
                    if (operands[k].kind == Token::name && operands[k].text == "/ActualText") {
                        const QByteArray value = operands[k + 1].text;
                        spanText = value.startsWith("\xfe\xff") ? utf16BE(value.mid(2)) : QString::fromLatin1(value);
                        inSpan = true;
                    }
            } else if (token.text == "EMC" && inSpan) {
                // A span's text, one character a cluster: a right-to-left
                // word's is written as it is seen, for the reader to reverse.
                // The right-to-left mark it may start with is left out.
                for (const char32_t c : spanText.toUcs4())
                    if (c != 0x200F)
                        clusters << QString::fromUcs4(&c, 1);
                inSpan = false;
            }
            operands.clear();
        }
        pages.push_back(clusters);
    }
    return pages;
}

// A glyph of a right-to-left word: it carries right-to-left letters, or only
// marks and joiners (which go with the letters around them).
inline bool isRightToLeftWordPart(const QString &cluster) {
    if (cluster.isEmpty())
        return false;
    for (const char32_t c : cluster.toUcs4()) {
        const QChar::Direction direction = QChar::direction(c);
        if (!(direction == QChar::DirR || direction == QChar::DirAL || direction == QChar::DirNSM || c == 0x200C ||
              c == 0x200D))
            return false;
    }
    return true;
}

inline bool hasRightToLeftLetter(const QString &cluster) {
    for (const char32_t c : cluster.toUcs4())
        if (QChar::direction(c) == QChar::DirR || QChar::direction(c) == QChar::DirAL)
            return true;
    return false;
}

// The text of a text item from its clusters as drawn. A page draws the
// glyphs of a right-to-left word left to right, as they are seen, and the
// words and whatever lies between them in reading order: each stretch of
// right-to-left word glyphs (from a letter on) reads back in reverse, glyph
// by glyph (the text of one glyph stays as it is), with the marks drawn
// before its first letter.
inline QString readingOrder(const Clusters &drawn) {
    QString text;
    for (qsizetype i = 0; i < drawn.size();) {
        if (!hasRightToLeftLetter(drawn[i])) {
            // Marks drawn before a word's letters (the marks of its last
            // letter, as it is seen) belong to the word.
            qsizetype letter = i;
            while (letter < drawn.size() && isRightToLeftWordPart(drawn[letter]) &&
                   !hasRightToLeftLetter(drawn[letter]))
                ++letter;
            const bool marksOfAWord = letter > i && letter < drawn.size() && hasRightToLeftLetter(drawn[letter]) &&
                                      isRightToLeftWordPart(drawn[letter]) &&
                                      QChar::category(drawn[i].front().unicode()) == QChar::Mark_NonSpacing;
            if (!marksOfAWord) {
                text += drawn[i++];
                continue;
            }
        }
        qsizetype j = i + 1;
        while (j < drawn.size() && isRightToLeftWordPart(drawn[j]))
            ++j;
        for (qsizetype k = j - 1; k >= i; --k)
            text += drawn[k];
        i = j;
    }
    return text;
}

// The text items of the laid-out pages as the PDF reads them back, item by
// item: each item takes the next clusters of its page until they hold as
// many characters as its text. Returns, for every item, the text read.
inline std::vector<QStringList> itemsAsRead(const PdfDocumentModel &model, const QByteArray &pdf) {
    const std::vector<Clusters> pages = pageClusters(pdf);
    std::vector<QStringList> result;
    for (size_t p = 0; p < model.pages.size(); ++p) {
        const Clusters drawn = p < pages.size() ? pages[p] : Clusters();
        qsizetype next = 0;
        QStringList items;
        for (const PdfItem &item : model.pages[p].items) {
            const auto *text = std::get_if<PdfTextItem>(&item.content);
            if (!text)
                continue;
            Clusters own;
            qsizetype length = 0;
            while (length < text->text.size() && next < drawn.size()) {
                own << drawn[next];
                length += drawn[next].size();
                ++next;
            }
            items << readingOrder(own);
        }
        if (next < drawn.size())
            items << QStringLiteral("<more text than the items: ") + drawn.mid(next).join(QString()) + u'>';
        result.push_back(items);
    }
    return result;
}

// The text of a PDF file as poppler's `pdftotext -raw` (from poppler-utils)
// reads it, one string per page.
inline QStringList rawTextPages(const QString &path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                                path, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
}

// A text without the bidi marks and embeddings an extraction adds, and
// without blanks and line breaks.
inline QString withoutBlanksAndMarks(const QString &text) {
    QString result;
    for (const QChar c : text)
        if (!c.isSpace() && c != QChar(0x200E) && c != QChar(0x200F) && !(c.unicode() >= 0x202A && c.unicode() <= 0x202E))
            result += c;
    return result;
}

// The text items of the laid-out pages that the pages' raw text does not
// hold as written: on each page, every item is looked for after the one
// before it. Blanks and line breaks are left out of the comparison: in raw
// order a line break goes wherever the next word starts left of the one
// before, as the words of a right-to-left line all do. Past the missing
// items, the raw text itself, to show what was read instead.
inline QStringList itemsMissingFromRawText(const PdfDocumentModel &model, const QString &path) {
    const QStringList pages = rawTextPages(path);
    QStringList missing;
    for (size_t p = 0; p < model.pages.size(); ++p) {
        const QString page = withoutBlanksAndMarks(pages.value(qsizetype(p)));
        qsizetype at = 0;
        for (const PdfItem &item : model.pages[p].items) {
            const auto *text = std::get_if<PdfTextItem>(&item.content);
            const QString wanted = text ? withoutBlanksAndMarks(text->text) : QString();
            if (wanted.isEmpty())
                continue;
            const qsizetype found = page.indexOf(wanted, at);
            if (found < 0)
                missing << text->text;
            else
                at = found + wanted.size();
        }
    }
    if (!missing.isEmpty())
        missing << QStringLiteral("<read: ") + pages.join(QStringLiteral("<page>")) + u'>';
    return missing;
}

// What a program prints on its standard output for a file; empty when it
// cannot run.
inline QString readerOutput(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        process.kill();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The words of a text as extraction tools give them: split at blanks and
// line breaks, without the bidi marks and embeddings they add, in
// canonical form (marks on one letter in one order).
inline QStringList wordsOf(const QString &text) {
    QStringList words;
    for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        const QString bare = withoutBlanksAndMarks(word).normalized(QString::NormalizationForm_C);
        if (!bare.isEmpty())
            words << bare;
    }
    return words;
}

// A word as it is seen, left to right: a word with right-to-left letters
// has its characters in reverse.
inline QString asSeen(const QString &word) {
    if (!hasRightToLeftLetter(word))
        return word;
    QList<uint> characters = word.toUcs4();
    std::reverse(characters.begin(), characters.end());
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()), characters.size());
}

// The lines whose words the text read does not hold one after the other, in
// their order (each word read counts once; the lines may come in any order),
// then what was read.
inline QStringList linesNotReadInOrder(const QStringList &lines, const QString &read) {
    QStringList left = wordsOf(read);
    QStringList missing;
    for (const QString &line : lines) {
        const QStringList words = wordsOf(line);
        qsizetype found = -1;
        for (qsizetype at = left.indexOf(words.value(0)); at >= 0 && found < 0; at = left.indexOf(words.value(0), at + 1))
            if (left.mid(at, words.size()) == words)
                found = at;
        if (found < 0)
            missing << line;
        else
            left.remove(found, words.size());
    }
    if (!missing.isEmpty())
        missing << QStringLiteral("<read: ") + read + u'>';
    return missing;
}

// The words of `expected` that the words read do not hold (each word read
// counts once), then what was read.
inline QStringList wordsNotRead(const QStringList &expected, const QString &read) {
    QStringList left = wordsOf(read);
    QStringList missing;
    for (const QString &word : expected) {
        const QString wanted = word.normalized(QString::NormalizationForm_C);
        const qsizetype at = left.indexOf(wanted);
        if (at < 0)
            missing << word;
        else
            left.removeAt(at);
    }
    if (!missing.isEmpty())
        missing << QStringLiteral("<read: ") + read + u'>';
    return missing;
}

}  // namespace pdftext
