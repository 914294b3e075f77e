/*
 * Reads what handlers need from a raw request and builds the responses they return. field() hides
 * whether a value came as JSON or as a form, and parseMultipart() does the splitting for the form
 * case. Unreadable input does not raise an error: it comes out as an empty object, text or list,
 * which the caller has to check for.
 */
#include "DevRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

QJsonObject DevRequest::json() const {
    const QJsonDocument document = QJsonDocument::fromJson(body);
    // A malformed body gives a null document and ends up here too, so handlers see its keys as
    // undefined.
    return document.isObject() ? document.object() : QJsonObject();
}

QString DevRequest::bearerToken() const {
    const QByteArray value = header("authorization");
    // The scheme is matched with this exact spelling and one space, seven bytes in all, which is
    // what mid(7) cuts off.
    if (!value.startsWith("Bearer "))
        return {};
    return QString::fromUtf8(value.mid(7));
}

bool DevRequest::isMultipart() const {
    return header("content-type").startsWith("multipart/form-data");
}

QList<MultipartPart> DevRequest::multipart() const {
    return parseMultipart(header("content-type"), body);
}

QString DevRequest::field(const QString &name) const {
    // A form is parsed again on each call, and the first part with the name wins. Without a match
    // the search ends here and does not try the body as JSON.
    if (isMultipart()) {
        for (const MultipartPart &part : multipart())
            if (part.name == name)
                return QString::fromUtf8(part.data);
        return {};
    }
    const QJsonValue value = json().value(name);
    if (value.isString())
        return value.toString();
    // Seventeen digits keep whole amounts readable by toLongLong(): 1500000 stays "1500000", where
    // the default six digits would give "1.5e+06".
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 17);
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

namespace {

QString dispositionParameter(const QByteArray &disposition, const char *parameter) {
    // The parameter must follow the start or a semicolon, so looking for "name" does not stop
    // inside "filename".
    const QRegularExpression pattern(QStringLiteral("(?:^|;)\\s*%1=\"([^\"]*)\"").arg(QLatin1String(parameter)));
    const auto match = pattern.match(QString::fromUtf8(disposition));
    return match.hasMatch() ? match.captured(1) : QString();
}

}  // namespace

QList<MultipartPart> parseMultipart(const QByteArray &contentType, const QByteArray &body) {
    QList<MultipartPart> parts;
    const int at = contentType.indexOf("boundary=");
    if (at < 0)
        return parts;
    QByteArray boundary = contentType.mid(at + 9);
    // For "abc" in quotes the closing quote is at 4, so three characters are taken from position
    // 1.
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
    const QByteArray delimiter = "--" + boundary;
    qsizetype position = body.indexOf(delimiter);
    while (position >= 0) {
        position += delimiter.size();
        // Two dashes right after a delimiter mark the end of the form.
        if (body.mid(position, 2) == "--")
            break;
        position += 2;  // CRLF after the delimiter
        // The line break before a delimiter belongs to the delimiter, not to the data, so a file
        // keeps its exact bytes. A part with no delimiter after it is dropped, and the parts
        // before it are still returned.
        const qsizetype next = body.indexOf(QByteArray(QByteArray("\r\n") + delimiter), position);
        if (next < 0)
            break;
        const QByteArray chunk = body.mid(position, next - position);
        const qsizetype headerEnd = chunk.indexOf("\r\n\r\n");
        MultipartPart part;
        const QByteArray headerBlock = headerEnd >= 0 ? chunk.left(headerEnd) : chunk;
        part.data = headerEnd >= 0 ? chunk.mid(headerEnd + 4) : QByteArray();
        for (const QByteArray &line : headerBlock.split('\n')) {
            const QByteArray trimmed = line.trimmed();
            const qsizetype colon = trimmed.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = trimmed.left(colon).trimmed().toLower();
            const QByteArray value = trimmed.mid(colon + 1).trimmed();
            if (name == "content-disposition")
                part.disposition = value;
            else if (name == "content-type")
                part.contentType = value;
        }
        part.name = dispositionParameter(part.disposition, "name");
        part.fileName = dispositionParameter(part.disposition, "filename");
        parts.append(part);
        // Steps over the line break only, so the next round starts on the delimiter itself.
        position = next + 2;
    }
    return parts;
}

DevResponse DevResponse::json(const QJsonValue &value, int status) {
    QByteArray body;
    if (value.isArray())
        body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else if (value.isObject())
        body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else
        body = "null";
    return {status, body, "application/json"};
}

DevResponse DevResponse::message(int status, const QString &text) {
    return json(QJsonObject{{QStringLiteral("message"), text}}, status);
}

DevResponse DevResponse::raw(int status, QByteArray body, QByteArray contentType) {
    return {status, std::move(body), std::move(contentType)};
}
