/*
 * Turns raw answer bodies into either the exception of a failed call or the JSON value that the
 * decoders start from.
 */
#include "core/net/RemoteCall.h"

ServerException serverExceptionFor(const HttpFailure &failure) {
    // Without a status, answered() is false, so repositoryCall shows the unknown-error text
    // instead of its default message.
    if (!failure.hasResponse())
        return ServerException(std::nullopt, std::nullopt);
    std::optional<QString> message;
    // A body of nothing but whitespace counts as empty: the status is kept and the message stays
    // absent.
    const QByteArray trimmed = failure.body().trimmed();
    if (!trimmed.isEmpty()) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(trimmed, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            throw UnexpectedResponse("the error answer is not a JSON object");
        const QJsonValue value = document.object().value(QLatin1String("message"));
        // A missing key or a null leaves the message absent, but an empty string is kept as the
        // message.
        if (value.isString())
            message = value.toString();
        else if (!value.isUndefined() && !value.isNull())
            message = json::textForm(document.object(), QLatin1String("message"));
    }
    return ServerException(message, failure.status());
}

namespace decode {

QJsonValue parse(const QByteArray &body) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        throw json::DecodeError(QStringLiteral("the answer is not JSON"));
    if (document.isObject())
        return document.object();
    if (document.isArray())
        return document.array();
    throw json::DecodeError(QStringLiteral("the answer is neither an object nor a list"));
}

}  // namespace decode
