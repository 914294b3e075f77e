/*
 * Builds the field list of a multipart form, one entry appended per call so that the fields keep
 * call order, and maps verbs to their HTTP names. Values become text at once, except an image,
 * which is held as a path without opening the file.
 */
#include "core/net/ApiRequest.h"

#include <QLocale>

MultipartForm &MultipartForm::text(const QString &name, const std::optional<QString> &value) {
    // The empty braces select std::monostate, so an absent value stays distinct from an empty
    // string in the list.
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
    // The shortest text that reads back as the same number ("0.29", not
    // "0.28999999999999998"), never in exponent form.
    m_fields.append(FormField{name, QString::number(value, 'f', QLocale::FloatingPointShortest)});
    return *this;
}

MultipartForm &MultipartForm::flag(const QString &name, bool value) {
    m_fields.append(FormField{name, value ? QStringLiteral("true") : QStringLiteral("false")});
    return *this;
}

MultipartForm &MultipartForm::image(const QString &name, const std::optional<QString> &localPath,
                                    const QString &subtype) {
    FormField field{name, {}};
    // An empty path counts as no image, so no file part is made for it.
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
    // Reached only by a value without a case above.
    return "GET";
}
