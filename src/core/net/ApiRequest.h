#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>
#include <utility>
#include <variant>

// One field of a multipart form, in the order the form lists it.
struct FormField {
    // A picked image sent as a file part.
    struct File {
        QString localPath;
        QString imageSubtype;  // "jpg" or "png": the part's content type is image/<subtype>
    };

    QString name;
    // Absent values are sent as a text field with empty text.
    std::variant<std::monostate, QString, File> value;
};

// A multipart form: text fields and at most a few file parts.
class MultipartForm {
public:
    MultipartForm &text(const QString &name, const std::optional<QString> &value);
    MultipartForm &number(const QString &name, qint64 value);
    MultipartForm &realNumber(const QString &name, double value);
    MultipartForm &flag(const QString &name, bool value);
    // A picked image; without a path the field is sent as empty text.
    MultipartForm &image(const QString &name, const std::optional<QString> &localPath,
                         const QString &subtype = QStringLiteral("jpg"));

    const QList<FormField> &fields() const { return m_fields; }

private:
    QList<FormField> m_fields;
};

enum class HttpVerb { Get, Post, Patch, Delete };

// A request relative to the server's base address, with at most one of a
// JSON body or a multipart form (GET and DELETE may carry a JSON body too).
struct ApiRequest {
    HttpVerb verb = HttpVerb::Get;
    QString path;
    QList<std::pair<QString, QString>> query;
    std::optional<QJsonObject> json;
    std::optional<MultipartForm> form;

    static ApiRequest get(const QString &path) { return {HttpVerb::Get, path, {}, {}, {}}; }
    static ApiRequest post(const QString &path) { return {HttpVerb::Post, path, {}, {}, {}}; }
    static ApiRequest patch(const QString &path) { return {HttpVerb::Patch, path, {}, {}, {}}; }
    static ApiRequest del(const QString &path) { return {HttpVerb::Delete, path, {}, {}, {}}; }

    ApiRequest &withQuery(const QString &key, const QString &value) {
        query.append({key, value});
        return *this;
    }
    ApiRequest &withJson(QJsonObject body) {
        json = std::move(body);
        return *this;
    }
    ApiRequest &withForm(MultipartForm body) {
        form = std::move(body);
        return *this;
    }
};

const char *verbName(HttpVerb verb);
