#pragma once

#include "platform/NetworkProbe.h"

// Network checks with answers set by the test; never touches the network.
class FakeNetworkProbe : public NetworkProbe {
public:
    bool internet = true;
    bool vpn = false;
    int internetChecks = 0;
    int vpnChecks = 0;

    QCoro::Task<bool> hasInternet() override {
        ++internetChecks;
        co_return internet;
    }
    QCoro::Task<bool> isVpnActive() override {
        ++vpnChecks;
        co_return vpn;
    }
};
