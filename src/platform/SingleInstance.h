#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// Keeps the program to one running instance per user and profile. The
// first instance listens on a local socket; a later start hands what it
// was given (a link, or nothing) to it and ends.
//
// The socket is named after the user's id and the profile's preferences
// file, and is reachable only by the same user. A message is one line of
// at most a few kilobytes; links go on through IncomingLinks, an empty
// message asks the running window to come forward.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString serverName, QObject *parent = nullptr);
    ~SingleInstance() override;

    // "nivaro-<user id>-<short hash of the profile's preferences file>".
    static QString serverNameFor(const QString &settingsFile);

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

Q_SIGNALS:
    // A later start asked the running window to come forward.
    void activationRequested();

private:
    void acceptConnection();

    QString m_serverName;
    QLocalServer *m_server = nullptr;
};
