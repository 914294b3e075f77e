#include "core/net/ApiClient.h"

#include "core/AppEnvironment.h"
#include "core/AppLog.h"
#include "core/storage/Preferences.h"

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTimer>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

HttpFailure::HttpFailure(std::optional<int> status, QByteArray body, QNetworkReply::NetworkError error,
                         QString errorText)
    : m_status(status), m_body(std::move(body)), m_error(error) {
    m_what = status ? QByteArray("HTTP status ") + QByteArray::number(*status)
                    : QByteArray("no response: ") + errorText.toUtf8();
}

bool HttpFailure::isSocketFailure() const {
    if (hasResponse())
        return false;
    switch (m_error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:  // a stalled transfer
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return true;
    default:
        return false;
    }
}

QByteArray escapeFormFileName(const QString &name) {
    QByteArray escaped;
    const QByteArray utf8 = name.toUtf8();
    escaped.reserve(utf8.size());
    for (const char c : utf8) {
        switch (c) {
        case '"':
            escaped += "%22";
            break;
        case '\r':
            escaped += "%0D";
            break;
        case '\n':
            escaped += "%0A";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

namespace {

QByteArray dispositionFor(const QString &fieldName) {
    return QByteArray("form-data; name=\"") + escapeFormFileName(fieldName) + '"';
}

// Builds the multipart body; throws when a picked file cannot be read.
QHttpMultiPart *buildMultipart(const MultipartForm &form) {
    auto multipart = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    for (const FormField &field : form.fields()) {
        QHttpPart part;
        if (const auto *file = std::get_if<FormField::File>(&field.value)) {
            auto device = std::make_unique<QFile>(file->localPath);
            if (!device->open(QIODevice::ReadOnly))
                throw std::runtime_error("the picked file cannot be read");
            part.setHeader(QNetworkRequest::ContentDispositionHeader,
                           dispositionFor(field.name) + "; filename=\"" +
                               escapeFormFileName(QFileInfo(file->localPath).fileName()) + '"');
            part.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("image/") + file->imageSubtype.toLatin1());
            device->setParent(multipart.get());
            part.setBodyDevice(device.release());
        } else {
            part.setHeader(QNetworkRequest::ContentDispositionHeader, dispositionFor(field.name));
            const auto *text = std::get_if<QString>(&field.value);
            part.setBody(text ? text->toUtf8() : QByteArray());
        }
        multipart->append(part);
    }
    return multipart.release();
}

struct ReplyDeleter {
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

// Set on a reply that limitAnswerSize aborted.
constexpr char tooLargeProperty[] = "nivaroAnswerTooLarge";
// Set on a reply that limitTransferTime aborted.
constexpr char deadlineProperty[] = "nivaroDeadlinePassed";

// The bytes of an answer's headers as they came: "name: value" and a line end each.
qint64 headerBytes(const QNetworkReply &reply) {
    qint64 bytes = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray().size() + 16;
    for (const QNetworkReply::RawHeaderPair &header : reply.rawHeaderPairs())
        bytes += header.first.size() + header.second.size() + 4;
    return bytes;
}

bool sendsAFile(const ApiRequest &request) {
    if (!request.form)
        return false;
    for (const FormField &field : request.form->fields())
        if (std::holds_alternative<FormField::File>(field.value))
            return true;
    return false;
}

// An error of the transfer itself rather than one Qt derives from an HTTP
// status: the connection, a redirect, a time-out, a proxy, or a broken HTTP
// stream (a 400 or a 407 answer comes with an error of the protocol or proxy
// kind too, and stays an answer).
bool isTransportError(QNetworkReply::NetworkError error) {
    if (error == QNetworkReply::NoError || error == QNetworkReply::ProxyAuthenticationRequiredError)
        return false;
    return int(error) < 200 || error == QNetworkReply::ProtocolFailure;
}

}  // namespace

void prepareRequest(QNetworkRequest &request, const TransferLimits &limits) {
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(limits.stallTimeoutMs);
}

void limitAnswerSize(QNetworkReply &reply, qint64 largestAnswer) {
    QNetworkReply *watched = &reply;
    auto refuse = [watched] {
        if (watched->property(tooLargeProperty).toBool())
            return;
        watched->setProperty(tooLargeProperty, true);
        watched->abort();
    };
    // The headers of the answer count toward the bound, so the body may be
    // that much smaller.
    auto headers = std::make_shared<qint64>(0);
    QObject::connect(watched, &QNetworkReply::metaDataChanged, watched, [watched, largestAnswer, refuse, headers] {
        *headers = headerBytes(*watched);
        bool known = false;
        const qint64 announced = watched->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (*headers > largestAnswer || (known && announced > largestAnswer - *headers))
            refuse();
    });
    QObject::connect(watched, &QNetworkReply::downloadProgress, watched,
                     [largestAnswer, refuse, headers](qint64 received, qint64 total) {
                         const qint64 room = largestAnswer - *headers;
                         if (received > room || total > room)
                             refuse();
                     });
}

void limitTransferTime(QNetworkReply &reply, int deadlineMs) {
    QNetworkReply *watched = &reply;
    auto *deadline = new QTimer(watched);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, watched, [watched] {
        if (watched->isFinished())
            return;
        watched->setProperty(deadlineProperty, true);
        watched->abort();
    });
    QObject::connect(watched, &QNetworkReply::finished, deadline, &QTimer::stop);
    deadline->start(deadlineMs);
}

ApiClient::ApiClient(QUrl baseUrl, const QString &token, TransferLimits limits)
    : m_baseUrl(std::move(baseUrl)),
      m_authorization(QByteArray("Bearer ") + token.toUtf8()),
      m_limits(limits),
      m_network(new QNetworkAccessManager(QCoreApplication::instance())) {}

ApiClient::~ApiClient() {
    delete m_network.data();
}

QUrl ApiClient::urlFor(const ApiRequest &request) const {
    QUrl url = m_baseUrl.resolved(QUrl(request.path));
    if (!request.query.isEmpty()) {
        QByteArray query;
        for (const auto &[key, value] : request.query) {
            if (!query.isEmpty())
                query += '&';
            query += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
        }
        url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    }
    return url;
}

namespace {

std::atomic<int> underWay{0};

// Counts one request for as long as it is under way.
struct UnderWay {
    UnderWay() { ++underWay; }
    ~UnderWay() { --underWay; }
    UnderWay(const UnderWay &) = delete;
    UnderWay &operator=(const UnderWay &) = delete;
};

}  // namespace

int ApiClient::requestsUnderWay() {
    return underWay.load();
}

QCoro::Task<ApiResponse> ApiClient::send(ApiRequest request) {
    auto keepAlive = shared_from_this();
    const UnderWay counted;
    if (!m_network)  // the application has ended
        throw HttpFailure(std::nullopt, {}, QNetworkReply::OperationCanceledError, QStringLiteral("no network"));

    QNetworkRequest networkRequest(urlFor(request));
    prepareRequest(networkRequest, m_limits);
    networkRequest.setRawHeader("Authorization", m_authorization);
    networkRequest.setRawHeader("Accept", "application/json");

    std::unique_ptr<QNetworkReply, ReplyDeleter> reply;
    if (request.form) {
        // No Content-Type of our own: Qt writes the multipart type with its boundary.
        QHttpMultiPart *multipart = buildMultipart(*request.form);
        reply.reset(m_network->sendCustomRequest(networkRequest, verbName(request.verb), multipart));
        multipart->setParent(reply.get());
    } else {
        networkRequest.setRawHeader("Content-Type", "Application/json");
        const QByteArray body =
            request.json ? QJsonDocument(*request.json).toJson(QJsonDocument::Compact) : QByteArray();
        reply.reset(m_network->sendCustomRequest(networkRequest, verbName(request.verb), body));
    }
    limitAnswerSize(*reply, m_limits.largestAnswer);
    collectAnswer(*reply, m_limits.largestAnswer);
    limitTransferTime(*reply, sendsAFile(request) ? m_limits.uploadDeadlineMs : m_limits.deadlineMs);

    co_await reply.get();
    // What the reply still holds of a large answer is read a piece a turn.
    while (readAnswerPiece(*reply))
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    co_return checkedResponse(*reply, QLatin1String(verbName(request.verb)) + u' ' + request.path);
}

namespace {

// Zero bytes of room kept after an answer's end: the fast JSON reader reads
// a little past a text's end, and with that room it reads a large answer
// where it lies instead of copying it first.
constexpr qsizetype roomAfter = 64;

// What Qt may hold of an answer ahead of what AnswerBuffer has read: the
// reply's read buffer size, which Qt's network thread obeys once it knows it
// (it stops taking bytes from the socket until they are read here).
constexpr qint64 readAhead = 1024 * 1024;

// The body of a reply, read as it arrives into one buffer: sized from the
// announced length (when within the bound) with the room after it, so the
// reply's own buffer never holds more than what has just arrived and the
// answer is not copied once more at its end. The buffer never grows beyond
// the bound (what the headers leave of it): a body that would pass it is
// not read on, its reply is aborted at once and the answer refused.
//
// Qt's network thread takes an answer from the socket as fast as it comes
// and queues it for the reply, unless the reply has a read buffer size:
// then it waits for what it queued to be read. It learns that size only
// through the request's delegate in that thread, which a request with a
// body (every request here) gets on the next turn of the event loop, and
// gets anew after a redirect: a size set when the reply is made reaches no
// delegate. Nor may the size come late: while the answer streams in, the
// network thread reads on without turning to its event queue, and what it
// has read ahead by then stays outside the limit. So the size is set when
// the reply is made and again on the next turn (the delegate exists by
// then, and the answer is still a network round trip away), and both
// again after each redirect.
class AnswerBuffer : public QObject {
public:
    static constexpr char name[] = "nivaroAnswerBuffer";
    static constexpr qint64 pieceSize = 64 * 1024;

    AnswerBuffer(QNetworkReply &reply, qint64 largestAnswer)
        : QObject(&reply), m_reply(reply), m_largestAnswer(largestAnswer), m_room(largestAnswer) {
        setObjectName(QLatin1String(name));
        limitReadAhead();
        connect(&reply, &QNetworkReply::redirected, this, &AnswerBuffer::limitReadAhead);
        connect(&reply, &QNetworkReply::metaDataChanged, this, [this] {
            m_room = m_largestAnswer - headerBytes(m_reply);
            bool known = false;
            const qint64 announced = m_reply.header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
            if (known && announced >= 0 && announced <= m_room && m_written == 0)
                m_body = QByteArray(qsizetype(announced) + roomAfter, Qt::Uninitialized);
        });
        connect(&reply, &QIODevice::readyRead, this, [this] { readPiece(); });
    }

    // Reads one piece of what the reply holds; true when more is left (a
    // later turn of the event loop reads on). A large answer may arrive in
    // one go: read in pieces, each is copied in a short turn instead of the
    // whole in one long one.
    bool readPiece() {
        readAvailable(pieceSize);
        const bool more = !m_refused && m_reply.bytesAvailable() > 0;
        if (more && !m_pieceQueued) {
            m_pieceQueued = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_pieceQueued = false;
                    readPiece();
                },
                Qt::QueuedConnection);
        }
        return more;
    }

    // The whole body (what is still in the reply read too), with the room
    // after its end. Throws AnswerTooLarge for one beyond the bound.
    QByteArray take() {
        readAvailable();
        if (m_refused)
            throw AnswerTooLarge();
        makeRoomFor(0);
        std::memset(m_body.data() + m_written, 0, roomAfter);
        m_body.resize(m_written);  // the allocation, and the room, stay
        m_written = 0;
        return std::exchange(m_body, QByteArray());
    }

private:
    // Sets the reply's read buffer size now and on the next turn of the
    // event loop, once the request's delegate in the network thread exists.
    void limitReadAhead() {
        m_reply.setReadBufferSize(readAhead);
        QMetaObject::invokeMethod(
            this, [this] { m_reply.setReadBufferSize(readAhead); }, Qt::QueuedConnection);
    }

    void makeRoomFor(qint64 bytes) {
        const qint64 needed = m_written + bytes + roomAfter;
        if (needed <= m_body.size())
            return;
        // An answer without an announced length (or longer than announced)
        // grows as it comes, twice as large each time, up to the bound. The
        // allocation is reserved first at exactly that size: resize alone
        // would round it up to the next power of two, past the bound. (A
        // large allocation grows in place or is moved by remapping its
        // pages, not copied.)
        const qint64 grown = std::min<qint64>(qint64(m_body.size()) * 2, m_room + roomAfter);
        const auto size = qsizetype(std::max(needed, grown));
        m_body.reserve(size);
        m_body.resize(size);
    }

    // Refuses the answer: nothing more of it is read or kept.
    void refuse() {
        m_refused = true;
        m_body = QByteArray();
        m_written = 0;
        if (!m_reply.property(tooLargeProperty).toBool()) {
            m_reply.setProperty(tooLargeProperty, true);
            m_reply.abort();
        }
    }

    // Reads what the reply holds, at most `most` bytes.
    void readAvailable(qint64 most = std::numeric_limits<qint64>::max()) {
        if (m_refused)
            return;
        qint64 available = std::min(m_reply.bytesAvailable(), most);
        while (available > 0) {
            if (available > m_room - m_written) {
                refuse();
                return;
            }
            makeRoomFor(available);
            const qint64 read = m_reply.read(m_body.data() + m_written, available);
            if (read <= 0)
                return;
            m_written += read;
            most -= read;
            available = std::min(m_reply.bytesAvailable(), most);
        }
    }

    QNetworkReply &m_reply;
    const qint64 m_largestAnswer;
    // What the bound leaves for the body once the headers are in.
    qint64 m_room;
    QByteArray m_body;
    qint64 m_written = 0;
    bool m_refused = false;
    bool m_pieceQueued = false;
};

// The whole answer, with the room after its end.
QByteArray readWholeAnswer(QNetworkReply &reply) {
    auto *child = reply.findChild<QObject *>(QLatin1String(AnswerBuffer::name), Qt::FindDirectChildrenOnly);
    if (auto *buffer = dynamic_cast<AnswerBuffer *>(child))
        return buffer->take();
    const qint64 available = reply.bytesAvailable();
    if (available <= 0 || available > std::numeric_limits<qsizetype>::max() - roomAfter)
        return reply.readAll();
    QByteArray body(qsizetype(available) + roomAfter, Qt::Uninitialized);
    std::memset(body.data() + available, 0, roomAfter);
    const qint64 read = reply.read(body.data(), available);
    if (read < 0)
        return reply.readAll();
    body.resize(qsizetype(read));  // the allocation, and the room, stay
    if (reply.bytesAvailable() > 0)
        body += reply.readAll();
    return body;
}

}  // namespace

bool readAnswerPiece(QNetworkReply &reply) {
    auto *child = reply.findChild<QObject *>(QLatin1String(AnswerBuffer::name), Qt::FindDirectChildrenOnly);
    auto *buffer = dynamic_cast<AnswerBuffer *>(child);
    return buffer && buffer->readPiece();
}

void collectAnswer(QNetworkReply &reply, qint64 largestAnswer) {
    new AnswerBuffer(reply, largestAnswer);
}

ApiResponse checkedResponse(QNetworkReply &reply, const QString &what) {
    const QVariant statusAttribute = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    qCDebug(appLog).noquote() << what << "->"
                              << (statusAttribute.isValid() ? statusAttribute.toString() : reply.errorString());
    if (reply.property(tooLargeProperty).toBool())
        throw AnswerTooLarge();
    if (reply.property(deadlineProperty).toBool())
        throw HttpFailure(std::nullopt, {}, QNetworkReply::TimeoutError,
                          QStringLiteral("the request did not end before its deadline"));
    if (!statusAttribute.isValid() || isTransportError(reply.error()))
        throw HttpFailure(std::nullopt, {}, reply.error(), reply.errorString());
    const int status = statusAttribute.toInt();
    const QByteArray body = readWholeAnswer(reply);
    // Qt may finish a reply whose connection closed inside the body as if it
    // were whole: an answer shorter than its announced length broke off.
    bool announced = false;
    const qint64 length = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong(&announced);
    if (announced && length != body.size())
        throw HttpFailure(std::nullopt, {}, QNetworkReply::RemoteHostClosedError,
                          QStringLiteral("the answer broke off before its announced end"));
    if (status < 200 || status > 299)
        throw HttpFailure(status, body, reply.error(), reply.errorString());
    // Nothing else may go wrong with an answer that is taken.
    if (reply.error() != QNetworkReply::NoError)
        throw HttpFailure(std::nullopt, {}, reply.error(), reply.errorString());
    return ApiResponse{status, body};
}

std::shared_ptr<ApiClient> createApiClient() {
    const QUrl base = appEnvironment().apiBaseUrl;
    if (!isAcceptableApiBaseUrl(base))
        throw std::invalid_argument("the server address must be https (plain http only on loopback) "
                                    "and end in /ac/");
    return std::make_shared<ApiClient>(base, readToken());
}
