#pragma once

#include "DevServer.h"

#include <QTemporaryDir>
#include <memory>

class FakeNetworkProbe;
class MemorySecretStore;

// An isolated machine for one test: a temporary documents folder and
// preferences file, an in-memory secret store, an empty service registry,
// and a stand-in server on a free loopback port that the program's base
// address points at. Everything is put back when it goes away.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();

    DevServer &server() { return *m_server; }
    QString documentsFolder() const;
    QString settingsFile() const;
    std::shared_ptr<MemorySecretStore> secrets() const { return m_secrets; }
    // The network checks the program sees (internet up, no VPN at first).
    FakeNetworkProbe &network() { return *m_network; }

    // Runs registerServices to its end.
    void fillRegistry();

    // Adds a verified user to the stand-in server, saves a session token
    // for them and fills the registry, so the program is signed in as them.
    DevUser &signIn(const QString &name = QStringLiteral("کاربر آزمون"),
                    const QString &phoneNumber = QStringLiteral("09121234567"));
    // Adds a book of `userId` on the stand-in server; returns its id.
    QString addBook(const QString &userId, const QString &name, const QString &currency = QStringLiteral("ریال"));

private:
    QTemporaryDir m_dir;
    std::unique_ptr<DevServer> m_server;
    std::shared_ptr<MemorySecretStore> m_secrets;
    std::shared_ptr<FakeNetworkProbe> m_network;
};
