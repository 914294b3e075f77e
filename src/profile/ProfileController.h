#pragma once

#include "core/Controller.h"
#include "core/net/Result.h"
#include "home/data/LedgerRequest.h"

#include <QString>
#include <memory>

class LedgerController;
class UserRepository;
struct User;

struct ProfileEvent {
    virtual ~ProfileEvent() = default;
};
// The three texts as typed, and the request they are sent with
// (ProfileController::request(), made at the press; one is made when it
// carries none).
struct ProfileEditEvent : ProfileEvent {
    ProfileEditEvent(QString name, QString cardNumber, QString cardHolder, LedgerRequest request = {})
        : name(std::move(name)), cardNumber(std::move(cardNumber)), cardHolder(std::move(cardHolder)),
          request(std::move(request)) {}
    QString name;
    QString cardNumber;
    QString cardHolder;
    LedgerRequest request;
};
struct ProfileLogoutEvent : ProfileEvent {};

struct ProfileState {
    virtual ~ProfileState() = default;
};
struct ProfileInitialState : ProfileState {};
struct ProfileLoadingState : ProfileState {};
// The answers to an edit carry its request: the sheet that sent it is
// freed only by its own.
struct ProfileInvalidState : ProfileState {
    ProfileInvalidState(QString message, LedgerRequest request)
        : message(std::move(message)), request(std::move(request)) {}
    QString message;
    LedgerRequest request;
};
struct ProfileEditedState : ProfileState {
    ProfileEditedState(Result<std::shared_ptr<User>> result, LedgerRequest request)
        : result(std::move(result)), request(std::move(request)) {}
    Result<std::shared_ptr<User>> result;
    LedgerRequest request;
};
struct ProfileLoggedOutState : ProfileState {
    explicit ProfileLoggedOutState(Result<QString> result) : result(std::move(result)) {}
    Result<QString> result;
};

// Sends a profile change and the logout to the server. A change is begun
// with the ledger and its answer, success or failure, handed to it here,
// also after the sheet that sent it closed; the logout's answer is only
// shown (the page asks the ledger to end the session).
class ProfileController : public Controller<ProfileEvent, ProfileState> {
public:
    // Takes the registry's repository, and its ledger when it has one.
    ProfileController();
    // `ledger` may be null (the controller alone: nothing is handed on).
    ProfileController(std::shared_ptr<UserRepository> repository, std::shared_ptr<LedgerController> ledger);

    static QString emptyNameMessage() { return QStringLiteral("نام را وارد کنید"); }

    // A new request for a change, made at the press: the ledger's current
    // record and a fresh id.
    LedgerRequest request() const;

private:
    QCoro::Task<> onEdit(std::shared_ptr<const ProfileEditEvent> event);
    QCoro::Task<> onLogout(std::shared_ptr<const ProfileLogoutEvent> event);

    std::shared_ptr<UserRepository> m_repository;
    // Null where there is none (the controller alone).
    std::shared_ptr<LedgerController> m_ledger;
};
