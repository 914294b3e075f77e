#include "profile/ProfileController.h"

#include "core/format/PersianDigits.h"
#include "core/ServiceRegistry.h"
#include "core/records/User.h"
#include "home/data/UserRepository.h"

ProfileController::ProfileController() : ProfileController(serviceRegistry().get<UserRepository>()) {}

ProfileController::ProfileController(std::shared_ptr<UserRepository> repository)
    : Controller(std::make_shared<ProfileInitialState>()), m_repository(std::move(repository)) {
    on<ProfileEditEvent>(&ProfileController::onEdit);
    on<ProfileLogoutEvent>(&ProfileController::onLogout);
}

QCoro::Task<> ProfileController::onEdit(std::shared_ptr<const ProfileEditEvent> event) {
    if (event->name.trimmed().isEmpty()) {
        emitNew<ProfileInvalidState>(emptyNameMessage());
        co_return;
    }
    emitNew<ProfileLoadingState>();
    auto result = co_await m_repository->updateProfile(event->name, toLatinDigits(event->cardNumber), event->cardHolder);
    emitNew<ProfileEditedState>(std::move(result));
}

QCoro::Task<> ProfileController::onLogout(std::shared_ptr<const ProfileLogoutEvent>) {
    emitNew<ProfileLoadingState>();
    auto result = co_await m_repository->logout();
    emitNew<ProfileLoggedOutState>(std::move(result));
}
