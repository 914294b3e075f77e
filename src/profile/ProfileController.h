#pragma once

#include "core/Controller.h"
#include "core/net/Result.h"

#include <QString>
#include <memory>

class UserRepository;
struct User;

struct ProfileEvent {
    virtual ~ProfileEvent() = default;
};
// The three texts as typed.
struct ProfileEditEvent : ProfileEvent {
    ProfileEditEvent(QString name, QString cardNumber, QString cardHolder)
        : name(std::move(name)), cardNumber(std::move(cardNumber)), cardHolder(std::move(cardHolder)) {}
    QString name;
    QString cardNumber;
    QString cardHolder;
};
struct ProfileLogoutEvent : ProfileEvent {};

struct ProfileState {
    virtual ~ProfileState() = default;
};
struct ProfileInitialState : ProfileState {};
struct ProfileLoadingState : ProfileState {};
struct ProfileInvalidState : ProfileState {
    explicit ProfileInvalidState(QString message) : message(std::move(message)) {}
    QString message;
};
struct ProfileEditedState : ProfileState {
    explicit ProfileEditedState(Result<std::shared_ptr<User>> result) : result(std::move(result)) {}
    Result<std::shared_ptr<User>> result;
};
struct ProfileLoggedOutState : ProfileState {
    explicit ProfileLoggedOutState(Result<QString> result) : result(std::move(result)) {}
    Result<QString> result;
};

// Sends a profile change and the logout to the server.
class ProfileController : public Controller<ProfileEvent, ProfileState> {
public:
    // Takes the registry's repository.
    ProfileController();
    explicit ProfileController(std::shared_ptr<UserRepository> repository);

    static QString emptyNameMessage() { return QStringLiteral("نام را وارد کنید"); }

private:
    QCoro::Task<> onEdit(std::shared_ptr<const ProfileEditEvent> event);
    QCoro::Task<> onLogout(std::shared_ptr<const ProfileLogoutEvent> event);

    std::shared_ptr<UserRepository> m_repository;
};
