/*
 * Holds one process-wide set of replaceable defaults and answers questions from it. The folder and
 * the network probe come from functions stored in that set, so a replacement takes effect at the
 * next call. The check of the base address stands apart and reads only the URL it is given.
 */
#include "core/AppEnvironment.h"

#include "BuildConfig.h"
#include "core/AppLog.h"
#include "core/storage/KeychainSecretStore.h"
#include "core/storage/SetAside.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QStandardPaths>

namespace {

AppEnvironment defaultEnvironment() {
    AppEnvironment environment;
    environment.apiBaseUrl = QUrl(QString::fromUtf8(buildconfig::apiBaseUrl));
    environment.documentsFolder = [] {
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    };
    // Unlike the folder, this path is worked out once, on the first call of appEnvironment(). Qt
    // builds it from the application's name, which has to be set by then.
    environment.settingsFile =
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/preferences.ini");
    environment.secretStoreFactory = [] { return std::make_shared<KeychainSecretStore>(); };
    return environment;
}

}  // namespace

AppEnvironment &appEnvironment() {
    // Built on the first call; callers get a reference, so what they assign is seen by all later
    // calls.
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
    // Something that is not a folder in the folder's place (a file left by
    // anything) is moved aside, so the program can keep its data again.
    const QFileInfo info(folder);
    // exists() follows links and is false for a link whose target is gone, so isSymLink() catches
    // that case. A link to a folder passes isDir() and stays in place.
    if ((info.exists() || info.isSymLink()) && !info.isDir()) {
        const QString movedTo = setAside(folder);
        if (movedTo.isEmpty())
            return {};
        qCWarning(appLog).noquote() << "the documents folder" << folder << "was not a folder; moved it to" << movedTo;
    }
    // mkpath() also succeeds when the folder is already there.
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
    // A host that is not a numeric address gives a null address, so plain http to a name other
    // than "localhost" is refused.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}
