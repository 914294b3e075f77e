/*
 * Turns the raw bytes of a vCard file into contacts in two passes. logicalLines first joins the
 * physical lines, since a fold or soft break may cut a value in the middle of a character;
 * parseVCards then walks the joined lines, splits them with splitProperty and fills one card
 * between BEGIN and END. Text is decoded in a fixed order: quoted-printable to bytes, bytes to
 * characters by charset, and last the backslash escapes. A stop request is polled in both passes,
 * and the cards finished by then are returned.
 */
#include "platform/VCard.h"

#include <QStringDecoder>

namespace {

struct Property {
    QByteArray name;                // upper case, without a group
    QList<QByteArray> parameters;   // as written, e.g. "CHARSET=UTF-8", "CELL"
    QByteArray value;               // raw, still encoded
};

// A logical line as it grows: whether its name part (up to the first ':'
// outside double quotes) says QUOTED-PRINTABLE. Each byte is looked at once,
// however many pieces the line is joined from.
class LogicalLine {
public:
    bool isNull() const { return m_text.isNull(); }
    const QByteArray &text() const { return m_text; }
    void start(QByteArrayView piece) {
        m_text = QByteArray(piece.data(), piece.size());
        // Null means that no line has begun, so an empty line must be stored as empty but not
        // null.
        if (m_text.isNull())
            m_text = QByteArray("");
        m_scanned = 0;
        m_quoted = false;
        m_nameEnd = -1;
        m_quotedPrintable = false;
        scan();
    }
    void append(QByteArrayView piece) {
        m_text.append(piece.data(), piece.size());
        scan();
    }
    // Ends in a soft break: the '=' is taken off and the next line joins.
    bool takeSoftBreak() {
        // A '=' at the end continues the line only under quoted-printable; in a plain value, such
        // as a link or base64 data, it belongs to the text and stays.
        if (!m_quotedPrintable || !m_text.endsWith('='))
            return false;
        m_text.chop(1);
        m_scanned = std::min(m_scanned, m_text.size());
        return true;
    }

private:
    void scan() {
        // Goes on where the last call stopped, because a fold may fall inside the name part. Once
        // the colon is found the loop no longer runs, so long values cost nothing here.
        for (; m_nameEnd < 0 && m_scanned < m_text.size(); ++m_scanned) {
            const char c = m_text[m_scanned];
            if (c == '"') {
                m_quoted = !m_quoted;
            } else if (c == ':' && !m_quoted) {
                m_nameEnd = m_scanned;
                m_quotedPrintable = m_text.first(m_nameEnd).toUpper().contains("QUOTED-PRINTABLE");
            }
        }
    }

    QByteArray m_text;
    qsizetype m_scanned = 0;
    bool m_quoted = false;
    // Stays -1 until the colon that ends the name part has been seen.
    qsizetype m_nameEnd = -1;
    bool m_quotedPrintable = false;
};

// The logical lines of the file: folded lines joined, and quoted-printable
// soft breaks ("=" at a line's end) joined too. Stops early when `stop` is
// requested.
QList<QByteArray> logicalLines(const QByteArray &data, const std::stop_token &stop) {
    QList<QByteArray> lines;
    LogicalLine current;
    bool softBreak = false;
    qsizetype at = 0;
    // The "<=" lets the text after the last newline through, even when it is empty; such an empty
    // line has no colon and is skipped later.
    for (qsizetype count = 0; at <= data.size(); ++count) {
        if (count % 4096 == 0 && stop.stop_requested())
            return lines;
        qsizetype end = data.indexOf('\n', at);
        if (end < 0)
            end = data.size();
        QByteArrayView line(data.constData() + at, end - at);
        at = end + 1;
        // The '\r' has to go first, or a soft break before "\r\n" would not be seen as a '=' at
        // the end.
        if (line.endsWith('\r'))
            line.chop(1);
        // Tested before folding: after a soft break the next line is joined whole, with its
        // leading blank, while a fold loses one blank. "TEL:12" followed by " 34" gives
        // "TEL:1234".
        if (softBreak) {
            current.append(line);
        } else if (!line.isEmpty() && (line.front() == ' ' || line.front() == '\t') && !current.isNull()) {
            current.append(line.sliced(1));
        } else {
            if (!current.isNull())
                lines.append(current.text());
            current.start(line);
        }
        softBreak = current.takeSoftBreak();
    }
    if (!current.isNull())
        lines.append(current.text());
    return lines;
}

// For item1.TEL;TYPE="a:b":123 the name is TEL, the one parameter is TYPE="a:b" and the value is
// 123. A line without such a colon gives an empty name, which parseVCards skips.
Property splitProperty(const QByteArray &line) {
    Property property;
    // The name part ends at the first ':' outside double quotes.
    qsizetype colon = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon < 0)
        return property;
    QList<QByteArray> parts = line.left(colon).split(';');
    QByteArray name = parts.takeFirst().trimmed().toUpper();
    if (const qsizetype dot = name.lastIndexOf('.'); dot >= 0)
        name = name.mid(dot + 1);  // "item1.TEL" -> "TEL"
    property.name = name;
    property.parameters = parts;
    property.value = line.mid(colon + 1);
    return property;
}

// `key` must be upper case, as only the parameter's own name is converted. The first match wins;
// its value keeps its case and quotes, and an absent key gives an empty result.
QByteArray parameter(const Property &property, const QByteArray &key) {
    for (const QByteArray &p : property.parameters) {
        const qsizetype equals = p.indexOf('=');
        if (equals > 0 && p.left(equals).trimmed().toUpper() == key)
            return p.mid(equals + 1).trimmed();
    }
    return {};
}

bool isQuotedPrintable(const Property &property) {
    if (parameter(property, "ENCODING").toUpper() == "QUOTED-PRINTABLE")
        return true;
    // Version 2.1 also allows the bare word without "ENCODING=".
    for (const QByteArray &p : property.parameters)
        if (p.trimmed().toUpper() == "QUOTED-PRINTABLE")
            return true;
    return false;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

QByteArray decodeQuotedPrintable(const QByteArray &value) {
    QByteArray out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        // "=41" becomes 4 * 16 + 1 = 65, the letter A. A '=' without two hex digits after it, as
        // in "=4" at the end or "=ZZ", is kept as written.
        if (value[i] == '=' && i + 2 < value.size()) {
            const int high = hexValue(value[i + 1]);
            const int low = hexValue(value[i + 2]);
            if (high >= 0 && low >= 0) {
                out.append(char(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.append(value[i]);
    }
    return out;
}

QString decodeText(const Property &property) {
    // The escapes stand for bytes in the property's charset, so they are undone before the charset
    // is applied: "=E9" is é in ISO-8859-1, but in UTF-8 the same letter takes "=C3=A9". A charset
    // that the decoder does not know falls back to UTF-8.
    const QByteArray bytes = isQuotedPrintable(property) ? decodeQuotedPrintable(property.value) : property.value;
    const QByteArray charset = parameter(property, "CHARSET").replace('"', QByteArray());
    if (!charset.isEmpty() && charset.toUpper() != "UTF-8") {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    return QString::fromUtf8(bytes);
}

// Undoes the escapes of a text value; `separator` splits it into its
// components (";" for a structured value), unless it was escaped.
QStringList unescapedParts(const QString &value, QChar separator) {
    // The list has at least one part, so last() is valid. With ';' as separator, "Doe\;Jr;Ann"
    // gives "Doe;Jr" and "Ann"; a null separator never splits. An escaped n becomes a space, which
    // keeps names on one line, and a lone backslash at the end stays.
    QStringList parts{QString()};
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value[++i];
            parts.last() += (next == QLatin1Char('n') || next == QLatin1Char('N')) ? QChar(QLatin1Char(' ')) : next;
        } else if (!separator.isNull() && c == separator) {
            parts.append(QString());
        } else {
            parts.last() += c;
        }
    }
    return parts;
}

QString nameFromParts(const QString &value) {
    // Family; Given; Middle; Prefix; Suffix
    const QStringList parts = unescapedParts(value, QLatin1Char(';'));
    QStringList ordered;
    // "Doe;Ann;Mary;Dr.;" becomes "Dr. Ann Mary Doe"; parts that are absent or blank leave no
    // double space.
    for (int index : {3, 1, 2, 0, 4})
        if (index < parts.size() && !parts[index].trimmed().isEmpty())
            ordered << parts[index].trimmed();
    return ordered.join(QLatin1Char(' '));
}

}  // namespace

QList<DeviceContact> parseVCards(const QByteArray &data, std::stop_token stop) {
    QList<DeviceContact> contacts;
    bool inCard = false;
    DeviceContact card;
    QString structuredName;
    bool hasFullName = false;
    qsizetype count = 0;
    for (const QByteArray &line : logicalLines(data, stop)) {
        if (++count % 4096 == 0 && stop.stop_requested())
            return contacts;
        const Property property = splitProperty(line);
        if (property.name.isEmpty())
            continue;
        if (property.name == "BEGIN" && property.value.trimmed().toUpper() == "VCARD") {
            inCard = true;
            // A BEGIN inside an open card drops what was collected, so a card without its END is
            // not returned and cannot leak into the next one.
            card = DeviceContact();
            structuredName.clear();
            hasFullName = false;
            continue;
        }
        if (!inCard)
            continue;
        if (property.name == "END" && property.value.trimmed().toUpper() == "VCARD") {
            // Decided only at END because N may stand before or after FN. A blank FN counts as
            // missing, so the name from N is used then too.
            if (!hasFullName)
                card.fullName = structuredName;
            contacts.append(card);
            inCard = false;
            continue;
        }
        if (property.name == "FN") {
            card.fullName = unescapedParts(decodeText(property), QChar()).join(QString()).trimmed();
            hasFullName = !card.fullName.isEmpty();
        } else if (property.name == "N") {
            structuredName = nameFromParts(decodeText(property));
        } else if (property.name == "TEL") {
            // No separator is given, so a ';' inside a number survives: "tel:+1555;ext=5" is
            // stored as "+1555;ext=5".
            QString number = unescapedParts(decodeText(property), QChar()).join(QString()).trimmed();
            if (number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
                number = number.mid(4);
            if (!number.isEmpty())
                card.phoneNumbers << number;
        }
    }
    return contacts;
}
