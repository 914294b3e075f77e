#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class NetworkProbe;
class SecretStore;

// What the program takes from the machine it runs on: the server's base
// address, the documents folder, the preferences file and the secret store.
// The program uses the defaults; tests replace them before filling the
// service registry, so they never touch the real folders or keyring.
struct AppEnvironment {
    QUrl apiBaseUrl;
    std::function<QString()> documentsFolder;
    QString settingsFile;
    std::function<std::shared_ptr<SecretStore>()> secretStoreFactory;
    std::function<std::shared_ptr<NetworkProbe>()> networkProbeFactory;
};

AppEnvironment &appEnvironment();

// The network checks of the session check (the app sets the system's
// probe at start-up; null when none is set).
std::shared_ptr<NetworkProbe> networkProbe();

// The folder where images and documents of the program are kept; created when
// missing (a file in its place is moved aside first). Empty when it cannot be
// found or created.
QString documentsFolder();

// True for an address the client may use: https anywhere, plain http only
// for a loopback host; the path must end in "/ac/".
bool isAcceptableApiBaseUrl(const QUrl &url);
