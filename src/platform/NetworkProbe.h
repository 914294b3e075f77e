#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

// The two network checks of the session check: is the internet reachable,
// and is a VPN interface up.
class NetworkProbe {
public:
    virtual ~NetworkProbe() = default;

    // True when a fixed, always resolvable host name resolves.
    virtual QCoro::Task<bool> hasInternet() = 0;
    // True when a network interface's name marks a VPN.
    virtual QCoro::Task<bool> isVpnActive() = 0;
};

// The fragments that mark a VPN interface name (compared in lower case).
const QStringList &vpnInterfaceNames();
// True when the name, lower-cased, contains one of the fragments.
bool isVpnInterfaceName(const QString &interfaceName);

// The checks on this machine: a name lookup and the interface list.
class SystemNetworkProbe : public NetworkProbe {
public:
    // The host resolved by the internet check.
    static constexpr char probeHost[] = "www.google.com";

    QCoro::Task<bool> hasInternet() override;
    QCoro::Task<bool> isVpnActive() override;
};
