#pragma once

#include "AnswerDelays.h"
#include "DevRequest.h"
#include "DevState.h"

#include <QAbstractHttpServer>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpSocket>
#include <QUrl>
#include <functional>
#include <map>
#include <memory>

class QHttpServerResponder;

// The stand-in REST server: in memory, on loopback, answering the requests
// of the program under "/ac/". Tests start it in-process on a free port,
// script failures on demand and read back the requests it received.
//
// The server acts on each request the moment it arrives, in the order they
// arrive; only the answer may wait. An answer's wait is chosen per request:
// the first route delay whose verb and path pattern match, else the seeded
// random delay when one is set, else the uniform delay. So a slow list and a
// quick delete sent after it can be answered in the other order, as on a
// busy line.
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
    void setAnswerDelay(int milliseconds) { m_delays.setUniform(milliseconds); }

    // A route delay that holds answers until releaseHeldAnswers().
    static constexpr int untilReleased = AnswerDelays::untilReleased;
    // Later answers to `verb` on a path matching `pathPattern` wait
    // `milliseconds`, or until released (see AnswerDelays::addRoute).
    void delayAnswers(const QString &verb, const QString &pathPattern, int milliseconds) {
        m_delays.addRoute(verb, pathPattern, milliseconds);
    }
    // Every later answer that no route delay names waits a seeded random
    // time in [minMs, maxMs] (see AnswerDelays::setRandom).
    void setRandomAnswerDelay(quint32 seed, int minMs, int maxMs) { m_delays.setRandom(seed, minMs, maxMs); }
    // Drops the route delays and the random delay (the uniform one stays).
    // Answers already waiting keep their time; held ones stay held.
    void clearAnswerDelays() { m_delays.clear(); }
    // Writes every answer held until released, in the order they were held.
    void releaseHeldAnswers();
    // Later answers to `verb` `path` wait until releaseHeld(): a test keeps a
    // request open while it acts, however slowly the machine runs.
    void holdAnswers(const QString &verb, const QString &path) { delayAnswers(verb, path, untilReleased); }
    // Sends every held answer (in the order the requests came) and holds no
    // more.
    void releaseHeld();
    // The requests whose answers are held now.
    int heldCount() const;
    // Answers decided but not yet written (waiting or held).
    int answersPending() const { return int(m_pending.size()); }
    // The requests in the order their answers were written (an answer whose
    // connection closed meanwhile is not written and not listed).
    const QList<DevRequest> &answered() const { return m_answered; }

    const QList<DevRequest> &requests() const { return m_requests; }
    QList<DevRequest> requestsTo(const QString &verb, const QString &path) const;
    void clearRequests() {
        m_requests.clear();
        m_answered.clear();
    }

    // The user whose token the request carries, or null.
    DevUser *authenticate(const DevRequest &request);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct PendingAnswer;

    DevResponse dispatch(const DevRequest &request);
    void writeAnswer(quint64 id);


    DevState m_state;
    quint16 m_port = 0;
    QHash<QString, Handler> m_routes;          // "VERB path"
    QHash<QString, Handler> m_prefixRoutes;    // "VERB prefix/"
    QHash<QString, QList<DevResponse>> m_failures;
    QList<DevRequest> m_requests;
    AnswerDelays m_delays;
    // By the order they were decided in.
    std::map<quint64, std::shared_ptr<PendingAnswer>> m_pending;
    quint64 m_nextAnswerId = 0;
    QList<DevRequest> m_answered;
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
