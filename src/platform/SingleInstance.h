#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// Keeps the program to one running instance per user and profile. The
// first instance listens on a local socket; a later start hands what it
// was given (a link, or nothing) to it and ends.
//
// The socket is named after the profile's preferences file and lives in a
// folder private to the user (the user's runtime folder, or a folder of the
// program's own), never under a guessable name in the shared temporary
// folder; a later start hands its link only to a listener of the same user.
// A message is one line of at most a few kilobytes; links go on through
// IncomingLinks, an empty message asks the running window to come forward.
// A connection that has not sent its line within a few seconds is dropped,
// and only a few may be open at once, so idle connections cannot wear the
// running instance down.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // How long a connection may take to send its line.
    static constexpr int handOffTimeoutMs = 3000;
    // How many connections may wait for their line at once; more are dropped.
    static constexpr int mostWaitingConnections = 16;

    explicit SingleInstance(QString serverName, QObject *parent = nullptr);
    ~SingleInstance() override;

    // On Unix: "<private folder>/nivaro-<short hash of the profile's
    // preferences file>", the folder being socketFolder(). Elsewhere a
    // name of the user's own: "nivaro-<user>-<hash>".
    static QString serverNameFor(const QString &settingsFile);
    // The user's runtime folder when it is private to the user (a folder of
    // the user's, closed to everyone else), else a private folder of the
    // program's own; empty when neither can be had.
    static QString socketFolder();

    // The link among the program's arguments (the first argument after the
    // program's name), or the empty text.
    static QString linkArgument(const QStringList &arguments);

    // When another instance answers, hands it `message` and returns true:
    // this process should then end.
    bool handOff(const QString &message, int timeoutMs = 1000);

    // Starts listening as the running instance. A socket left behind by an
    // instance that died is cleared first. False when listening fails.
    bool listen();
    bool isListening() const;
    QString serverName() const { return m_serverName; }
    // Tests shorten the time a connection may take.
    void setHandOffTimeout(int milliseconds) { m_handOffTimeoutMs = milliseconds; }

Q_SIGNALS:
    // A later start asked the running window to come forward.
    void activationRequested();

private:
    void acceptConnection();

    QString m_serverName;
    QLocalServer *m_server = nullptr;
    int m_handOffTimeoutMs = handOffTimeoutMs;
    int m_waiting = 0;
};
