#include "platform/VCard.h"

#include <QStringDecoder>

namespace {

struct Property {
    QByteArray name;                // upper case, without a group
    QList<QByteArray> parameters;   // as written, e.g. "CHARSET=UTF-8", "CELL"
    QByteArray value;               // raw, still encoded
};

// The logical lines of the file: folded lines joined, and quoted-printable
// soft breaks ("=" at a line's end) joined too.
QList<QByteArray> logicalLines(const QByteArray &data) {
    QList<QByteArray> lines;
    QByteArray current;
    bool softBreak = false;
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (softBreak) {
            current += line;
        } else if (!line.isEmpty() && (line.front() == ' ' || line.front() == '\t') && !current.isNull()) {
            current += line.mid(1);
        } else {
            if (!current.isNull())
                lines.append(current);
            current = line;
        }
        softBreak = current.endsWith('=') && current.toUpper().contains("QUOTED-PRINTABLE");
        if (softBreak)
            current.chop(1);
    }
    if (!current.isNull())
        lines.append(current);
    return lines;
}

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
    for (int index : {3, 1, 2, 0, 4})
        if (index < parts.size() && !parts[index].trimmed().isEmpty())
            ordered << parts[index].trimmed();
    return ordered.join(QLatin1Char(' '));
}

}  // namespace

QList<DeviceContact> parseVCards(const QByteArray &data) {
    QList<DeviceContact> contacts;
    bool inCard = false;
    DeviceContact card;
    QString structuredName;
    bool hasFullName = false;
    for (const QByteArray &line : logicalLines(data)) {
        const Property property = splitProperty(line);
        if (property.name.isEmpty())
            continue;
        if (property.name == "BEGIN" && property.value.trimmed().toUpper() == "VCARD") {
            inCard = true;
            card = DeviceContact();
            structuredName.clear();
            hasFullName = false;
            continue;
        }
        if (!inCard)
            continue;
        if (property.name == "END" && property.value.trimmed().toUpper() == "VCARD") {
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
            QString number = unescapedParts(decodeText(property), QChar()).join(QString()).trimmed();
            if (number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
                number = number.mid(4);
            if (!number.isEmpty())
                card.phoneNumbers << number;
        }
    }
    return contacts;
}
