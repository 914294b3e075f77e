#include "profile/ProfileController.h"

#include "core/format/PersianDigits.h"
#include "core/ServiceRegistry.h"
#include "core/records/User.h"
#include "home/data/LedgerController.h"
#include "home/data/UserRepository.h"

namespace {

std::shared_ptr<LedgerController> registryLedger() {
    return serviceRegistry().has<LedgerController>() ? serviceRegistry().get<LedgerController>() : nullptr;
}

}  // namespace

ProfileController::ProfileController() : ProfileController(serviceRegistry().get<UserRepository>(), registryLedger()) {}

ProfileController::ProfileController(std::shared_ptr<UserRepository> repository,
                                     std::shared_ptr<LedgerController> ledger)
    : Controller(std::make_shared<ProfileInitialState>()), m_repository(std::move(repository)),
      m_ledger(std::move(ledger)) {
    on<ProfileEditEvent>(&ProfileController::onEdit);
    on<ProfileLogoutEvent>(&ProfileController::onLogout);
}

LedgerRequest ProfileController::request() const {
    return m_ledger ? m_ledger->recordRequest() : LedgerRequest::forBook(nullptr, nullptr);
}

QCoro::Task<> ProfileController::onEdit(std::shared_ptr<const ProfileEditEvent> event) {
    const LedgerRequest request = event->request.isMade() ? event->request : this->request();
    if (event->name.trimmed().isEmpty()) {
        emitNew<ProfileInvalidState>(emptyNameMessage(), request);
        co_return;
    }
    emitNew<ProfileLoadingState>();
    if (m_ledger)
        m_ledger->beginChange(request);
    auto result = co_await m_repository->updateProfile(event->name, toLatinDigits(event->cardNumber), event->cardHolder);
    // The ledger copies it into the record the request named (or the one a
    // refresh put in its place), whether or not the sheet is still open.
    // The page hears the outcome first; the ledger takes the answer at once
    // after, whether or not the page is still open.
    const LedgerController::EventPtr answered = m_ledger ? ledgerAnswer<LedgerProfileUpdatedEvent>(
            request.id, result.isSuccess() ? result.value() : std::shared_ptr<User>(), request.user) : nullptr;
    emitNew<ProfileEditedState>(std::move(result), request);
    if (answered)
        m_ledger->answer(answered);
}

QCoro::Task<> ProfileController::onLogout(std::shared_ptr<const ProfileLogoutEvent>) {
    emitNew<ProfileLoadingState>();
    auto result = co_await m_repository->logout();
    emitNew<ProfileLoggedOutState>(std::move(result));
}
