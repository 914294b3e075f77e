/*
 * Passes a short text from a newly started process to the one already running, over a local socket
 * whose name depends on the preferences file. A start is expected to try handOff first and call
 * listen only when that returns false. On the receiving side acceptConnection collects a peer's
 * bytes until a newline or a disconnect, then either emits activationRequested or gives the text
 * to IncomingLinks. Both sides call peerIsThisUser before text is exchanged, and m_waiting counts
 * the connections whose line is still outstanding.
 */
#include "platform/SingleInstance.h"

#include "core/AppLog.h"
#include "platform/IncomingLinks.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace {

constexpr qint64 longestMessage = 4096;

QString profileHash(const QString &settingsFile) {
    // Twelve hex digits keep 48 bits of the hash: enough to tell profiles apart, and short, as
    // Unix socket paths have a tight length limit.
    return QString::fromLatin1(
        QCryptographicHash::hash(settingsFile.toUtf8(), QCryptographicHash::Sha256).toHex().left(12));
}

#ifdef Q_OS_UNIX

// A real folder (not a link to one) owned by this user and closed to
// everyone else.
bool isPrivateFolder(const QString &path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    // The mask 077 covers the group and other bits: mode 0700 gives 0 and passes, 0750 leaves 050
    // and fails.
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

// The folder, created when missing and closed to others when it is the
// user's own; empty when it cannot be made private.
QString privateFolder(const QString &path) {
    if (path.isEmpty())
        return {};
    const QByteArray encoded = QFile::encodeName(path);
    if (!QFileInfo::exists(path)) {
        // Missing parents are made with default rights, but the folder itself is created with 0700
        // from its first moment. The results are not looked at here because the final
        // isPrivateFolder call judges what is really there.
        QDir().mkpath(QFileInfo(path).absolutePath());
        ::mkdir(encoded.constData(), 0700);
    }
    // lstat does not follow links, so a link in the folder's place fails the S_ISDIR test and its
    // target's rights are left alone.
    struct stat info {};
    if (::lstat(encoded.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
        (info.st_mode & 077) != 0)
        ::chmod(encoded.constData(), 0700);
    return isPrivateFolder(path) ? path : QString();
}

// True when the process at the other end of a connected local socket runs
// as this user.
bool peerIsThisUser(qintptr descriptor) {
#if defined(Q_OS_LINUX)
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
#else
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(int(descriptor), &uid, &gid) != 0)
        return false;
    return uid == ::getuid();
#endif
}

#else

QString currentUserName() {
    QString name = qEnvironmentVariable("USERNAME");
    name.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")));
    return name.isEmpty() ? QStringLiteral("user") : name;
}

// A named pipe made with UserAccessOption admits only its user.
bool peerIsThisUser(qintptr) {
    return true;
}

#endif

}  // namespace

SingleInstance::SingleInstance(QString serverName, QObject *parent)
    : QObject(parent), m_serverName(std::move(serverName)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketFolder() {
#ifdef Q_OS_UNIX
    // Qt checks that the runtime folder is the user's own; it is checked
    // here again, the fallback folder too.
    if (const QString runtime = privateFolder(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
        !runtime.isEmpty())
        return runtime;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return cache.isEmpty() ? QString() : privateFolder(QDir(cache).filePath(QStringLiteral("nivaro-run")));
#else
    return {};
#endif
}

QString SingleInstance::serverNameFor(const QString &settingsFile) {
#ifdef Q_OS_UNIX
    const QString folder = socketFolder();
    // Without a private folder nobody is asked and nothing listens.
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(QStringLiteral("nivaro-") + profileHash(settingsFile));
#else
    return QStringLiteral("nivaro-") + currentUserName() + QLatin1Char('-') + profileHash(settingsFile);
#endif
}

QString SingleInstance::linkArgument(const QStringList &arguments) {
    return arguments.size() > 1 ? arguments.at(1) : QString();
}

bool SingleInstance::handOff(const QString &message, int timeoutMs) {
    if (m_serverName.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    if (!peerIsThisUser(socket.socketDescriptor())) {
        qCWarning(appLog) << "the instance socket is held by another user; not handing over";
        socket.abort();
        return false;
    }
    // One byte is kept for the newline: at most 4095 bytes of text plus the newline make 4096, the
    // most the receiver accepts.
    QByteArray line = message.toUtf8().left(longestMessage - 1);
    // A newline inside the text would end the message early at the receiver.
    line.replace('\n', ' ');
    line.append('\n');
    socket.write(line);
    socket.flush();
    socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    // The socket may already be closed by now, and waiting on an unconnected one is an error in
    // Qt.
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

bool SingleInstance::listen() {
    if (isListening())
        return true;
    if (m_serverName.isEmpty()) {
        qCWarning(appLog) << "no private folder for the instance socket; app links are not received";
        return false;
    }
    m_server = new QLocalServer(this);
    // Only the same user may connect.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverName)) {
        // A socket left by an instance that is gone: nobody answers on it.
        QLocalSocket probe;
        probe.connectToServer(m_serverName);
        if (probe.waitForConnected(300)) {
            qCWarning(appLog) << "another instance is listening on" << m_serverName;
            return false;
        }
        // Done only after the probe got no answer: removing the name of a live instance would
        // leave later starts unable to reach it.
        QLocalServer::removeServer(m_serverName);
        if (!m_server->listen(m_serverName)) {
            qCWarning(appLog) << "cannot listen for app links:" << m_server->errorString();
            return false;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
    return true;
}

bool SingleInstance::isListening() const {
    return m_server && m_server->isListening();
}

void SingleInstance::acceptConnection() {
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // Connected before the checks below so that a refused socket is freed too once abort
        // disconnects it.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (m_waiting >= mostWaitingConnections || !peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            continue;
        }
        ++m_waiting;
        // The slots and the timer hold copies of the lambdas; shared pointers make them all see
        // the same bytes and the same flag.
        auto buffer = std::make_shared<QByteArray>();
        auto handled = std::make_shared<bool>(false);
        QPointer<SingleInstance> self(this);
        // Ends the wait for this connection's line, once.
        auto settle = [self, handled] {
            if (*handled)
                return false;
            *handled = true;
            if (self)
                --self->m_waiting;
            return true;
        };
        auto handle = [self, buffer, socket, settle, handled] {
            if (*handled)
                return;
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf('\n');
            const bool complete = end >= 0 || socket->state() != QLocalSocket::ConnectedState;
            if (buffer->size() > longestMessage) {
                // Too long for a link: dropped.
                settle();
                socket->abort();
                return;
            }
            if (!complete)
                return;
            // Settled before disconnecting, since the disconnected signal runs this lambda again
            // and the flag must already be set for it to return at once.
            settle();
            // A lone newline gives end 0 and so an empty message, the request to come forward.
            const QString message = QString::fromUtf8(end >= 0 ? buffer->left(end) : *buffer).trimmed();
            socket->disconnectFromServer();
            if (!self)
                return;
            if (message.isEmpty())
                Q_EMIT self->activationRequested();
            else if (!IncomingLinks::instance().deliver(message))
                qCInfo(appLog) << "ignored a message that is not a link of the program";
        };
        connect(socket, &QLocalSocket::readyRead, this, handle);
        connect(socket, &QLocalSocket::disconnected, this, handle);
        // A connection that keeps silent is dropped.
        QTimer::singleShot(m_handOffTimeoutMs, socket, [socket, settle] {
            if (settle())
                socket->abort();
        });
        // Data or a disconnect may have come before the slots were connected, and no signal would
        // report it again.
        handle();
    }
}
