#include "platform/SingleInstance.h"

#include "core/AppLog.h"
#include "platform/IncomingLinks.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QRegularExpression>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

constexpr qint64 longestMessage = 4096;

QString currentUserId() {
#ifdef Q_OS_UNIX
    return QString::number(static_cast<qulonglong>(::getuid()));
#else
    QString name = qEnvironmentVariable("USERNAME");
    name.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")));
    return name.isEmpty() ? QStringLiteral("user") : name;
#endif
}

}  // namespace

SingleInstance::SingleInstance(QString serverName, QObject *parent)
    : QObject(parent), m_serverName(std::move(serverName)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverNameFor(const QString &settingsFile) {
    const QByteArray profile =
        QCryptographicHash::hash(settingsFile.toUtf8(), QCryptographicHash::Sha256).toHex().left(12);
    return QStringLiteral("nivaro-") + currentUserId() + QLatin1Char('-') + QString::fromLatin1(profile);
}

QString SingleInstance::linkArgument(const QStringList &arguments) {
    return arguments.size() > 1 ? arguments.at(1) : QString();
}

bool SingleInstance::handOff(const QString &message, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray line = message.toUtf8().left(longestMessage - 1);
    line.replace('\n', ' ');
    line.append('\n');
    socket.write(line);
    socket.flush();
    socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

bool SingleInstance::listen() {
    if (isListening())
        return true;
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
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto buffer = std::make_shared<QByteArray>();
        auto handled = std::make_shared<bool>(false);
        QPointer<SingleInstance> self(this);
        auto handle = [self, buffer, handled, socket] {
            if (*handled)
                return;
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf('\n');
            const bool complete = end >= 0 || socket->state() != QLocalSocket::ConnectedState;
            if (buffer->size() > longestMessage) {
                // Too long for a link: dropped.
                *handled = true;
                socket->abort();
                return;
            }
            if (!complete)
                return;
            *handled = true;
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
        handle();
    }
}
