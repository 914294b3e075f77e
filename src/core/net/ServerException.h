#pragma once

#include <QString>
#include <exception>
#include <optional>

// What every remote data source raises: the text the user is shown (when the
// server gave one) and the HTTP status (0 when the failure was not an HTTP one).
class ServerException : public std::exception {
public:
    ServerException(std::optional<QString> message, std::optional<int> statusCode)
        : m_message(std::move(message)), m_statusCode(statusCode),
          m_what(m_message.value_or(QStringLiteral("<no message>")).toUtf8()) {}

    const std::optional<QString> &message() const { return m_message; }
    std::optional<int> statusCode() const { return m_statusCode; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    std::optional<QString> m_message;
    std::optional<int> m_statusCode;
    QByteArray m_what;
};
