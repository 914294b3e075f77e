/*
 * Points the process-wide AppEnvironment at a temporary folder, an in-memory secret store, a fake
 * network probe and a local server, then undoes part of that on destruction. The constructor
 * leaves the service registry empty, so a test can prepare state before fillRegistry or signIn
 * registers the services. Because the environment and registry are global, two instances alive at
 * once would overwrite each other's settings.
 */
#include "support/TestEnvironment.h"

#include "app/AppWiring.h"
#include "app/RegisterServices.h"
#include "core/net/ApiClient.h"
#include "core/AppEnvironment.h"
#include "core/storage/LocalRecordStore.h"
#include "core/storage/Preferences.h"
#include "core/storage/SecretStore.h"
#include "core/ServiceRegistry.h"
#include "support/Await.h"
#include "support/FakeNetworkProbe.h"

#include <QDir>
#include <QTest>

TestEnvironment::TestEnvironment()
    : m_server(std::make_unique<DevServer>()),
      m_secrets(std::make_shared<MemorySecretStore>()),
      m_network(std::make_shared<FakeNetworkProbe>()) {
    wireApp();
    QDir(m_dir.path()).mkpath(QStringLiteral("documents"));
    m_server->start();
    serviceRegistry().clear();
    AppEnvironment &environment = appEnvironment();
    environment.apiBaseUrl = m_server->baseUrl();
    // The lambda holds a copy of the path rather than this object, so it stays valid wherever the
    // function is copied.
    const QString documents = documentsFolder();
    environment.documentsFolder = [documents] { return documents; };
    environment.settingsFile = settingsFile();
    // The factory hands out the same shared store that secrets() returns, so test and program see
    // each other's writes.
    auto secrets = m_secrets;
    environment.secretStoreFactory = [secrets] { return secrets; };
    auto network = m_network;
    environment.networkProbeFactory = [network] { return network; };
}

TestEnvironment::~TestEnvironment() {
    // Requests a test left under way end first (with the stand-in server
    // still there), so no request outlives the test and its process.
    static_cast<void>(QTest::qWaitFor([] { return ApiClient::requestsUnderWay() == 0; }, 3000));
    // Members are destroyed after this body, so the store closes while its temporary folder still
    // exists.
    if (serviceRegistry().has<LocalRecordStore>())
        awaitTask(serviceRegistry().get<LocalRecordStore>()->close());
    serviceRegistry().clear();
    AppEnvironment &environment = appEnvironment();
    environment.documentsFolder = [] { return QString(); };
    environment.settingsFile.clear();
    environment.networkProbeFactory = nullptr;
}

QString TestEnvironment::documentsFolder() const {
    return m_dir.filePath(QStringLiteral("documents"));
}

QString TestEnvironment::settingsFile() const {
    return m_dir.filePath(QStringLiteral("preferences.ini"));
}

void TestEnvironment::fillRegistry() {
    awaitTask(registerServices());
}

DevUser &TestEnvironment::signIn(const QString &name, const QString &phoneNumber) {
    DevUser user;
    user.name = name;
    user.phoneNumber = phoneNumber;
    user.password = QStringLiteral("123456");
    DevUser &added = m_server->state().addUser(user);
    const QString token = m_server->state().issueToken(added.id);
    // With Preferences registered the token goes through saveToken; before that it is written
    // straight to the secret store, ahead of fillRegistry.
    if (serviceRegistry().has<Preferences>())
        saveToken(token);
    else
        m_secrets->write(QStringLiteral("token"), token);
    fillRegistry();
    return added;
}

QString TestEnvironment::addBook(const QString &userId, const QString &name, const QString &currency) {
    return m_server->state().addBook(userId, name, QString(), currency).value(QLatin1String("id")).toString();
}
