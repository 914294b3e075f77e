#include "core/AppEnvironment.h"

#include "BuildConfig.h"
#include "core/storage/KeychainSecretStore.h"

#include <QDir>
#include <QHostAddress>
#include <QStandardPaths>

namespace {

AppEnvironment defaultEnvironment() {
    AppEnvironment environment;
    environment.apiBaseUrl = QUrl(QString::fromUtf8(buildconfig::apiBaseUrl));
    environment.documentsFolder = [] {
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    };
    environment.settingsFile =
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/preferences.ini");
    environment.secretStoreFactory = [] { return std::make_shared<KeychainSecretStore>(); };
    return environment;
}

}  // namespace

AppEnvironment &appEnvironment() {
    static AppEnvironment environment = defaultEnvironment();
    return environment;
}

std::shared_ptr<NetworkProbe> networkProbe() {
    const auto &factory = appEnvironment().networkProbeFactory;
    return factory ? factory() : nullptr;
}

QString documentsFolder() {
    const auto &provider = appEnvironment().documentsFolder;
    const QString folder = provider ? provider() : QString();
    if (folder.isEmpty())
        return {};
    if (!QDir().mkpath(folder))
        return {};
    return folder;
}

bool isAcceptableApiBaseUrl(const QUrl &url) {
    if (!url.isValid() || url.host().isEmpty() || !url.path().endsWith(QLatin1String("/ac/")))
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    const QString host = url.host();
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}
