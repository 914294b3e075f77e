#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

// Small helpers for record fixtures written as JSON text.
namespace jsonfixture {

// The object of a JSON text; a fixture that does not parse stops the test.
inline QJsonObject parse(const char *text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad fixture: %s", qPrintable(error.errorString()));
    return document.object();
}

// The object with one key replaced; an undefined value removes the key.
inline QJsonObject with(QJsonObject object, const QString &key, const QJsonValue &value) {
    if (value.isUndefined())
        object.remove(key);
    else
        object.insert(key, value);
    return object;
}

inline const QJsonValue removed(QJsonValue::Undefined);
inline const QJsonValue null(QJsonValue::Null);

}  // namespace jsonfixture
