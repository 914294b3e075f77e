#include "core/net/ApiRequest.h"

MultipartForm &MultipartForm::text(const QString &name, const std::optional<QString> &value) {
    FormField field{name, {}};
    if (value)
        field.value = *value;
    m_fields.append(std::move(field));
    return *this;
}

MultipartForm &MultipartForm::number(const QString &name, qint64 value) {
    m_fields.append(FormField{name, QString::number(value)});
    return *this;
}

MultipartForm &MultipartForm::realNumber(const QString &name, double value) {
    m_fields.append(FormField{name, QString::number(value, 'g', 17)});
    return *this;
}

MultipartForm &MultipartForm::flag(const QString &name, bool value) {
    m_fields.append(FormField{name, value ? QStringLiteral("true") : QStringLiteral("false")});
    return *this;
}

MultipartForm &MultipartForm::image(const QString &name, const std::optional<QString> &localPath,
                                    const QString &subtype) {
    FormField field{name, {}};
    if (localPath && !localPath->isEmpty())
        field.value = FormField::File{*localPath, subtype};
    m_fields.append(std::move(field));
    return *this;
}

const char *verbName(HttpVerb verb) {
    switch (verb) {
    case HttpVerb::Get:
        return "GET";
    case HttpVerb::Post:
        return "POST";
    case HttpVerb::Patch:
        return "PATCH";
    case HttpVerb::Delete:
        return "DELETE";
    }
    return "GET";
}
