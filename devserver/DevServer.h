#pragma once

#include "DevRequest.h"
#include "DevState.h"

#include <QAbstractHttpServer>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QTcpSocket>
#include <QUrl>
#include <functional>

// The stand-in REST server: in memory, on loopback, answering the requests
// of the program under "/ac/". Tests start it in-process on a free port,
// script failures on demand and read back the requests it received.
class DevServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    using Handler = std::function<DevResponse(DevServer &, const DevRequest &)>;
    using UserHandler = std::function<DevResponse(DevServer &, const DevRequest &, DevUser &)>;

    // A handler that answers 401 unless the request carries a valid token.
    static Handler signedIn(UserHandler handler);

    explicit DevServer(QObject *parent = nullptr);
    ~DevServer() override;

    // Listens on 127.0.0.1 (port 0: any free port); returns the port, 0 on failure.
    quint16 start(quint16 port = 0);
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>/ac/"
    QUrl baseUrl() const;
    // Stops listening: later connections are refused.
    void stop();

    DevState &state() { return m_state; }

    // Answers `verb` on `path` (relative to "/ac/"). Exact paths are tried
    // first, then prefixes ending in "/" (for image paths).
    void route(const QString &verb, const QString &path, Handler handler);

    // The next request to `verb` `path` gets `response` instead of its route.
    void failNext(const QString &verb, const QString &path, DevResponse response);
    // Every later answer waits this long (0: none).
    void setAnswerDelay(int milliseconds) { m_answerDelayMs = milliseconds; }
    // Later answers to `verb` `path` wait until releaseHeld(): a test keeps a
    // request open while it acts, however slowly the machine runs.
    void holdAnswers(const QString &verb, const QString &path);
    // Sends every held answer (in the order the requests came) and holds no
    // more.
    void releaseHeld();
    // The requests whose answers are held now.
    int heldCount() const { return int(m_held.size()); }

    const QList<DevRequest> &requests() const { return m_requests; }
    QList<DevRequest> requestsTo(const QString &verb, const QString &path) const;
    void clearRequests() { m_requests.clear(); }

    // The user whose token the request carries, or null.
    DevUser *authenticate(const DevRequest &request);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    DevResponse dispatch(const DevRequest &request);

    DevState m_state;
    quint16 m_port = 0;
    int m_answerDelayMs = 0;
    QSet<QString> m_holds;                     // "VERB path"
    QList<std::pair<QPointer<QTcpSocket>, std::function<void()>>> m_held;
    QHash<QString, Handler> m_routes;          // "VERB path"
    QHash<QString, Handler> m_prefixRoutes;    // "VERB prefix/"
    QHash<QString, QList<DevResponse>> m_failures;
    QList<DevRequest> m_requests;
};

// Each area of the server adds its routes.
void installSessionRoutes(DevServer &server);
void installBookRoutes(DevServer &server);
void installPartyRoutes(DevServer &server);
void installImageRoutes(DevServer &server);
void installBankRoutes(DevServer &server);
void installPartyChangeRoutes(DevServer &server);
void installTransactionRoutes(DevServer &server);
void installWarehouseRoutes(DevServer &server);
