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

private:
    QTemporaryDir m_dir;
    std::unique_ptr<DevServer> m_server;
    std::shared_ptr<MemorySecretStore> m_secrets;
    std::shared_ptr<FakeNetworkProbe> m_network;
};
