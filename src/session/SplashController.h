#pragma once

#include "core/Controller.h"
#include "home/data/UserRepository.h"

#include <memory>

class NetworkProbe;

struct SplashEvent {
    virtual ~SplashEvent() = default;
};
struct SplashCheckSessionEvent : SplashEvent {};

struct SplashState {
    virtual ~SplashState() = default;
};
struct SplashLoadingState : SplashState {};
struct SplashResultState : SplashState {
    explicit SplashResultState(UserResult result) : result(std::move(result)) {}
    UserResult result;
};
struct SplashNoTokenState : SplashState {};
struct SplashOfflineState : SplashState {};
struct SplashVpnState : SplashState {};

// Checks the saved session at start: no token, the user record, or why it
// could not be loaded (offline, a VPN in the way, another failure).
class SplashController : public Controller<SplashEvent, SplashState> {
public:
    // Takes the registry's repository and the machine's network checks.
    SplashController();
    SplashController(std::shared_ptr<UserRepository> repository, std::shared_ptr<NetworkProbe> network);

    // A controller that has already been asked to check the session.
    static std::shared_ptr<SplashController> createChecking();

private:
    QCoro::Task<> checkSession(std::shared_ptr<const SplashCheckSessionEvent> event);

    std::shared_ptr<UserRepository> m_repository;
    std::shared_ptr<NetworkProbe> m_network;
};
