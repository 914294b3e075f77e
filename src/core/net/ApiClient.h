#pragma once

#include "core/net/ApiRequest.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

class QNetworkAccessManager;
class QNetworkRequest;

struct ApiResponse {
    int status = 0;
    QByteArray body;
};

// A failure of the HTTP client: a response outside 200-299 (status and body
// kept), or a transport failure without any response.
class HttpFailure : public std::exception {
public:
    HttpFailure(std::optional<int> status, QByteArray body, QNetworkReply::NetworkError error,
                QString errorText);

    bool hasResponse() const { return m_status.has_value(); }
    std::optional<int> status() const { return m_status; }
    const QByteArray &body() const { return m_body; }
    QNetworkReply::NetworkError networkError() const { return m_error; }
    // The connection could not be opened or broke (no HTTP answer).
    bool isSocketFailure() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    std::optional<int> m_status;
    QByteArray m_body;
    QNetworkReply::NetworkError m_error;
    QByteArray m_what;
};

// An answer that grew beyond TransferLimits::largestAnswer: refused, and
// reported like a body the decoder cannot use.
class AnswerTooLarge : public std::runtime_error {
public:
    AnswerTooLarge() : std::runtime_error("the answer is larger than any answer of the server can be") {}
};

// What a transfer may do before it fails.
struct TransferLimits {
    // A transfer that moves no byte for this long fails as a transport failure.
    int stallTimeoutMs = 60'000;
    // Far above the largest real user record; answers (headers and body) are
    // read into memory whole.
    qint64 largestAnswer = qint64(256) * 1024 * 1024;
    // A request that has not ended this long after it was sent fails as a
    // transport failure, however slowly its bytes keep coming.
    int deadlineMs = 120'000;
    // The same for a request that uploads a file (an image).
    int uploadDeadlineMs = 300'000;
};

// Sets up a request of the program: a redirect is followed only to the same
// scheme, host and port (anywhere else it is a failure, so the token and a
// request body never leave the server's origin), and a stalled transfer
// fails after the limit's time.
void prepareRequest(QNetworkRequest &request, const TransferLimits &limits);

// Aborts the reply as soon as its answer (its headers and its body, as
// announced or as received) grows beyond the limit; checkedResponse then
// throws AnswerTooLarge.
void limitAnswerSize(QNetworkReply &reply, qint64 largestAnswer);

// Reads the reply's body as it arrives into one buffer, sized from its
// announced length when that is within the bound, and never grown beyond
// the bound (less the headers): a body that would pass it is not read on,
// and the reply is aborted at once. Qt takes no more than a small read
// buffer of the answer from the network ahead of that buffer.
// checkedResponse then takes that buffer as the body, or throws
// AnswerTooLarge.
void collectAnswer(QNetworkReply &reply, qint64 largestAnswer);
// Reads one piece of the answer `collectAnswer` collects; true when the
// reply holds more.
bool readAnswerPiece(QNetworkReply &reply);

// Aborts the reply when it has not finished `deadlineMs` after this call;
// checkedResponse then throws HttpFailure without an answer (a socket
// failure). Qt's stall time-out restarts with every byte of the body; this
// one does not.
void limitTransferTime(QNetworkReply &reply, int deadlineMs);

// The one HTTP client of the program. Its "Authorization" header is fixed
// when it is built; a new client is built when the session changes.
class ApiClient : public std::enable_shared_from_this<ApiClient> {
public:
    ApiClient(QUrl baseUrl, const QString &token, TransferLimits limits = {});
    ~ApiClient();

    // How many requests of any client are under way now (sent, not yet
    // answered or failed).
    static int requestsUnderWay();

    // Sends the request. Returns the response for a status in 200-299;
    // throws as checkedResponse says otherwise.
    QCoro::Task<ApiResponse> send(ApiRequest request);

    const QUrl &baseUrl() const { return m_baseUrl; }
    QByteArray authorizationHeader() const { return m_authorization; }
    QUrl urlFor(const ApiRequest &request) const;

private:
    QUrl m_baseUrl;
    QByteArray m_authorization;
    TransferLimits m_limits;
    // Owned by the client, and a child of the application: a client still
    // held when the application ends (by a request that never finished)
    // does not keep the network thread running past it.
    QPointer<QNetworkAccessManager> m_network;
};

// The answer of a finished reply: its status and body for a status in
// 200-299 that arrived whole. Throws HttpFailure otherwise: without any
// answer when the transfer failed (no connection, a refused redirect, a
// stall or a break, whatever status came first), with the answer for a
// status outside 2xx; AnswerTooLarge for an answer cut off by
// limitAnswerSize; HttpFailure without an answer for one cut off by
// limitTransferTime. Logs `what` and the status, never a body or a header.
ApiResponse checkedResponse(QNetworkReply &reply, const QString &what);

// Builds the client for the configured base address and the token saved now.
// Throws std::invalid_argument for an address the client must not use.
std::shared_ptr<ApiClient> createApiClient();

// Escapes a file name for a multipart part header: a quote or a line break
// in the name cannot end the header.
QByteArray escapeFormFileName(const QString &name);
