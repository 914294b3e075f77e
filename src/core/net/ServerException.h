#pragma once

#include "core/CommonMessages.h"

#include <QString>
#include <exception>
#include <optional>

// What every remote data source raises: the text the user is shown (when the
// server gave one) and the HTTP status (0 when the failure was not an HTTP
// one). It also tells whether the server answered at all: a failure without
// a status came without any answer (connection refused, broken, timed out),
// and so does one made with withoutAnswer, whatever status it names.
class ServerException : public std::exception {
public:
    ServerException(std::optional<QString> message, std::optional<int> statusCode)
        : ServerException(std::move(message), statusCode, statusCode.has_value()) {}

    // A failure for which no answer came, named with a status of its own
    // (the socket failure of the user-record load).
    static ServerException withoutAnswer(std::optional<QString> message, std::optional<int> statusCode) {
        return ServerException(std::move(message), statusCode, false);
    }

    const std::optional<QString> &message() const { return m_message; }
    std::optional<int> statusCode() const { return m_statusCode; }
    // True when the server sent an answer (of any status).
    bool answered() const { return m_answered; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    ServerException(std::optional<QString> message, std::optional<int> statusCode, bool answered)
        : m_message(std::move(message)), m_statusCode(statusCode), m_answered(answered),
          m_what(m_message.value_or(QStringLiteral("<no message>")).toUtf8()) {}

    std::optional<QString> m_message;
    std::optional<int> m_statusCode;
    bool m_answered;
    QByteArray m_what;
};

// The text a page shows for the failure: the server's message, or the
// unknown-error text when the server gave none or did not answer at all.
inline QString shownFailureText(const ServerException &error) {
    if (!error.answered() || !error.message() || error.message()->trimmed().isEmpty())
        return messages::unknownError();
    return *error.message();
}
