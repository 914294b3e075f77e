#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrlQuery>

// One part of a multipart form as the server received it.
struct MultipartPart {
    QByteArray disposition;  // the raw Content-Disposition value
    QString name;
    QString fileName;  // empty for a text field
    QByteArray contentType;
    QByteArray data;
};

// A request as the stand-in server saw it; the path is relative to "/ac/".
struct DevRequest {
    QString verb;
    QString path;
    QUrlQuery query;
    QHash<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    // The JSON object of the body (empty when the body is not an object).
    QJsonObject json() const;
    // The token after "Bearer " in the Authorization header.
    QString bearerToken() const;
    bool isMultipart() const;
    QList<MultipartPart> multipart() const;
    // The text of a field: from the JSON body, or from a multipart text part.
    QString field(const QString &name) const;
};

// Splits a multipart/form-data body by the boundary of its content type.
QList<MultipartPart> parseMultipart(const QByteArray &contentType, const QByteArray &body);

struct DevResponse {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";

    static DevResponse json(const QJsonValue &value, int status = 200);
    // {"message": text}
    static DevResponse message(int status, const QString &text);
    static DevResponse raw(int status, QByteArray body, QByteArray contentType);
};
