/*
 * Carries out each request under "/ac/" on arrival and writes its answer at once or later.
 * handleRequest() logs a copy, lets dispatch() choose the response and parks it in m_pending under
 * a rising id. writeAnswer() is the one way out of that map, whether it is called directly, by a
 * timer or by a release. The constructor fills the route tables, so they are complete before
 * start() can be called.
 */
#include "DevServer.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <algorithm>

namespace {

// The shared key of routes and scripted failures, such as "GET bank/transactions". As the verb
// comes first, a prefix route for GET cannot catch a DELETE.
QString keyOf(const QString &verb, const QString &path) {
    return verb + QLatin1Char(' ') + path;
}

QString verbOf(QHttpServerRequest::Method method) {
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return QStringLiteral("GET");
    case QHttpServerRequest::Method::Post:
        return QStringLiteral("POST");
    case QHttpServerRequest::Method::Patch:
        return QStringLiteral("PATCH");
    case QHttpServerRequest::Method::Delete:
        return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Put:
        return QStringLiteral("PUT");
    default:
        return QStringLiteral("OTHER");
    }
}

}  // namespace

// An answer that waits: written when its time comes or when released, and
// only while its connection is still open.
struct DevServer::PendingAnswer {
    DevRequest request;
    DevResponse response;
    // Becomes null when the socket is destroyed, which is how a late writeAnswer() learns that
    // nobody is waiting.
    QPointer<QTcpSocket> socket;
    std::shared_ptr<QHttpServerResponder> responder;
    bool held = false;
};

DevServer::DevServer(QObject *parent) : QAbstractHttpServer(parent) {
    installSessionRoutes(*this);
    installBookRoutes(*this);
    installPartyRoutes(*this);
    installImageRoutes(*this);
    installBankRoutes(*this);
    installPartyChangeRoutes(*this);
    installTransactionRoutes(*this);
    installWarehouseRoutes(*this);
}

DevServer::Handler DevServer::signedIn(UserHandler handler) {
    return [handler = std::move(handler)](DevServer &server, const DevRequest &request) {
        // The token is checked on each request, not when the route is installed. Without a user
        // the wrapped handler does not run, so the state stays as it was.
        DevUser *user = server.authenticate(request);
        if (!user)
            return DevResponse::message(401, QStringLiteral("نشست شما به پایان رسیده است، دوباره وارد شوید"));
        return handler(server, request, *user);
    };
}

DevServer::~DevServer() = default;

void DevServer::releaseHeldAnswers() {
    // The ids are gathered first because writeAnswer() erases from m_pending, which would break a
    // loop over it. The map is sorted by id, so answers leave in the order their requests came.
    QList<quint64> held;
    for (const auto &[id, answer] : m_pending)
        if (answer->held)
            held.append(id);
    for (quint64 id : held)
        writeAnswer(id);
}

void DevServer::writeAnswer(quint64 id) {
    const auto found = m_pending.find(id);
    if (found == m_pending.end())
        return;
    const std::shared_ptr<PendingAnswer> answer = found->second;
    // Erased before writing, so an answer goes out at most once; a second call with the same id
    // finds nothing and returns. The shared pointer above keeps it alive until the end.
    m_pending.erase(found);
    if (!answer->socket)
        return;
    m_answered.append(answer->request);
    answer->responder->write(answer->response.body, answer->response.contentType,
                             static_cast<QHttpServerResponder::StatusCode>(answer->response.status));
}

quint16 DevServer::start(quint16 port) {
    m_port = listen(QHostAddress::LocalHost, port);
    return m_port;
}

void DevServer::stop() {
    for (QTcpServer *server : servers()) {
        server->close();
        // Kept-alive connections go too, so the next request is refused.
        for (QTcpSocket *socket : server->findChildren<QTcpSocket *>())
            socket->abort();
    }
    for (QTcpSocket *socket : findChildren<QTcpSocket *>())
        socket->abort();
}

QUrl DevServer::baseUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/ac/").arg(m_port));
}

void DevServer::route(const QString &verb, const QString &path, Handler handler) {
    // The trailing slash alone decides the table. Installing the same verb and path again replaces
    // the earlier handler.
    if (path.endsWith(QLatin1Char('/')))
        m_prefixRoutes.insert(keyOf(verb, path), std::move(handler));
    else
        m_routes.insert(keyOf(verb, path), std::move(handler));
}

void DevServer::failNext(const QString &verb, const QString &path, DevResponse response) {
    // Failures queue up per key: after a 500 and a 503, the first request gets 500, the second 503
    // and the third reaches its route.
    m_failures[keyOf(verb, path)].append(std::move(response));
}

void DevServer::releaseHeld() {
    // The rules go first, so a request that comes in after the release is not held by them again.
    m_delays.dropHolds();
    releaseHeldAnswers();
}

int DevServer::heldCount() const {
    return int(std::count_if(m_pending.begin(), m_pending.end(), [](const auto &entry) { return entry.second->held; }));
}

QList<DevRequest> DevServer::requestsTo(const QString &verb, const QString &path) const {
    QList<DevRequest> found;
    for (const DevRequest &request : m_requests)
        if (request.verb == verb && request.path == path)
            found.append(request);
    return found;
}

DevUser *DevServer::authenticate(const DevRequest &request) {
    return m_state.userByToken(request.bearerToken());
}

DevResponse DevServer::dispatch(const DevRequest &request) {
    const QString key = keyOf(request.verb, request.path);
    // Looked up before the routes, so a scripted failure leaves the state unchanged. A used-up
    // queue stays in the hash as an empty list, hence the second test.
    if (auto failure = m_failures.find(key); failure != m_failures.end() && !failure->isEmpty()) {
        DevResponse response = failure->takeFirst();
        return response;
    }
    if (const auto route = m_routes.constFind(key); route != m_routes.constEnd())
        return route.value()(*this, request);
    // The hash has no fixed order, so two prefixes that fit the same path would have no defined
    // winner; keep them distinct.
    for (auto it = m_prefixRoutes.constBegin(); it != m_prefixRoutes.constEnd(); ++it) {
        const QString prefix = it.key();
        if (key.startsWith(prefix))
            return it.value()(*this, request);
    }
    return DevResponse::message(404, QStringLiteral("مسیر پیدا نشد"));
}

bool DevServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) {
    const QString fullPath = request.url().path();
    // Returning false passes the request on to missingHandler(), and it does not appear in
    // requests().
    if (!fullPath.startsWith(QLatin1String("/ac/")))
        return false;

    DevRequest seen;
    seen.verb = verbOf(request.method());
    // Drops the four characters "/ac/", so "/ac/book/ap" becomes "book/ap", the form in which
    // routes are registered.
    seen.path = fullPath.mid(4);
    seen.query = request.query();
    for (const auto &[name, value] : request.headers())
        seen.headers.insert(name.toLower(), value);
    seen.body = request.body();
    m_requests.append(seen);

    // The request acts now; its answer may wait.
    auto answer = std::make_shared<PendingAnswer>();
    // Runs before the delay is chosen, so a later request sees this one's changes even while its
    // answer waits. It also has to come before seen is moved away below.
    answer->response = dispatch(seen);
    answer->request = std::move(seen);
    answer->socket = socket;
    answer->responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    const quint64 id = m_nextAnswerId++;
    const int delay = m_delays.next(answer->request.verb, answer->request.path);
    // A negative delay starts no timer, so the answer stays until a release. With 0 it is written
    // before this method returns; with 250 a timer writes it a quarter of a second later.
    answer->held = delay < 0;
    m_pending.emplace(id, answer);
    if (delay == 0)
        writeAnswer(id);
    else if (delay > 0)
        QTimer::singleShot(delay, this, [this, id] { writeAnswer(id); });
    return true;
}

void DevServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) {
    makeResponder(request, socket).write(QByteArray("{\"message\":\"not found\"}"), "application/json",
                                         QHttpServerResponder::StatusCode::NotFound);
}
