/*
 * Answers two yes-or-no questions about the machine's network as coroutines. The internet check
 * suspends until a callback-style name lookup has been turned into a signal it can await, while
 * the VPN check runs straight through the interface list without waiting. A VPN is recognised by
 * name alone, so the fragment list decides that result.
 */
#include "platform/NetworkProbe.h"

#include <QCoro/QCoroSignal>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QObject>
#include <QPointer>

const QStringList &vpnInterfaceNames() {
    static const QStringList names = {
        QStringLiteral("tun"),   QStringLiteral("tap"),       QStringLiteral("ppp"),
        QStringLiteral("pptp"),  QStringLiteral("l2tp"),      QStringLiteral("ipsec"),
        QStringLiteral("vpn"),   QStringLiteral("wireguard"), QStringLiteral("openvpn"),
        QStringLiteral("softether"),
    };
    return names;
}

bool isVpnInterfaceName(const QString &interfaceName) {
    // Only the name is lower-cased, so the fragments must be lower case themselves: "TUN0" becomes
    // "tun0" and matches "tun".
    const QString lower = interfaceName.toLower();
    for (const QString &fragment : vpnInterfaceNames())
        if (lower.contains(fragment))
            return true;
    return false;
}

namespace {

// Carries the answer of one asynchronous name lookup.
class LookupAnswer : public QObject {
    Q_OBJECT
public:
    QHostInfo info;
Q_SIGNALS:
    void done();
};

}  // namespace

QCoro::Task<bool> SystemNetworkProbe::hasInternet() {
    auto answer = std::make_unique<LookupAnswer>();
    // The coroutine frame owns the answer; if it is destroyed during the lookup, this pointer
    // turns null and the callback writes nothing.
    QPointer<LookupAnswer> target = answer.get();
    QHostInfo::lookupHost(QString::fromLatin1(probeHost), answer.get(), [target](const QHostInfo &info) {
        if (target) {
            target->info = info;
            Q_EMIT target->done();
        }
    });
    co_await qCoro(answer.get(), &LookupAnswer::done);
    const QHostInfo &info = answer->info;
    if (info.error() != QHostInfo::NoError)
        co_return false;
    const QList<QHostAddress> addresses = info.addresses();
    co_return !addresses.isEmpty() && !addresses.first().isNull();
}

QCoro::Task<bool> SystemNetworkProbe::isVpnActive() {
    for (const QNetworkInterface &networkInterface : QNetworkInterface::allInterfaces()) {
        if (isVpnInterfaceName(networkInterface.name()) || isVpnInterfaceName(networkInterface.humanReadableName()))
            co_return true;
    }
    co_return false;
}

#include "NetworkProbe.moc"
