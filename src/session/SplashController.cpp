#include "session/SplashController.h"

#include "core/AppEnvironment.h"
#include "core/storage/Preferences.h"
#include "core/ServiceRegistry.h"
#include "platform/NetworkProbe.h"

SplashController::SplashController()
    : SplashController(serviceRegistry().get<UserRepository>(), networkProbe()) {}

SplashController::SplashController(std::shared_ptr<UserRepository> repository, std::shared_ptr<NetworkProbe> network)
    : Controller(std::make_shared<SplashLoadingState>()), m_repository(std::move(repository)),
      m_network(std::move(network)) {
    on<SplashCheckSessionEvent>(&SplashController::checkSession);
}

std::shared_ptr<SplashController> SplashController::createChecking() {
    auto controller = makeController<SplashController>();
    controller->add<SplashCheckSessionEvent>();
    return controller;
}

QCoro::Task<> SplashController::checkSession(std::shared_ptr<const SplashCheckSessionEvent>) {
    if (readToken().isEmpty()) {
        emitNew<SplashNoTokenState>();
        co_return;
    }
    emitNew<SplashLoadingState>();
    UserResult result = co_await m_repository->getUser();
    if (isResultSuccess(result)) {
        emitNew<SplashResultState>(std::move(result));
        co_return;
    }
    // A server that answered (whatever the status) is reachable: the
    // internet probe is asked only when no answer came, so a network
    // without public name resolution is not taken for an offline one.
    if (!result.error().answered() && !co_await m_network->hasInternet()) {
        emitNew<SplashOfflineState>();
        co_return;
    }
    if (result.error().statusCode() == 503) {
        emitNew<SplashVpnState>();
        co_return;
    }
    if (co_await m_network->isVpnActive()) {
        emitNew<SplashVpnState>();
        co_return;
    }
    emitNew<SplashResultState>(std::move(result));
}
