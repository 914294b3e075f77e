#pragma once

#include "core/Controller.h"
#include "session/AuthRepository.h"

#include <QString>
#include <memory>

struct AuthEvent {
    virtual ~AuthEvent() = default;
};
// Texts as the pages read them from their fields, not yet normalised.
struct AuthLoginEvent : AuthEvent {
    AuthLoginEvent(QString phoneNumber, QString password)
        : phoneNumber(std::move(phoneNumber)), password(std::move(password)) {}
    QString phoneNumber;
    QString password;
};
struct AuthSignupEvent : AuthEvent {
    AuthSignupEvent(QString fullName, QString phoneNumber, QString password, QString repeatedPassword)
        : fullName(std::move(fullName)), phoneNumber(std::move(phoneNumber)), password(std::move(password)),
          repeatedPassword(std::move(repeatedPassword)) {}
    QString fullName;
    QString phoneNumber;
    QString password;
    QString repeatedPassword;
};
struct AuthVerifyCodeEvent : AuthEvent {
    AuthVerifyCodeEvent(QString phoneNumber, QString code) : phoneNumber(std::move(phoneNumber)), code(std::move(code)) {}
    QString phoneNumber;
    QString code;
};
struct AuthResendCodeEvent : AuthEvent {
    explicit AuthResendCodeEvent(QString phoneNumber) : phoneNumber(std::move(phoneNumber)) {}
    QString phoneNumber;
};
struct AuthCountdownFinishedEvent : AuthEvent {};

struct AuthState {
    virtual ~AuthState() = default;
};
struct AuthInitialState : AuthState {};
struct AuthLoadingState : AuthState {};
struct AuthInvalidState : AuthState {
    explicit AuthInvalidState(QString message) : message(std::move(message)) {}
    QString message;
};
struct AuthLoggedInState : AuthState {
    explicit AuthLoggedInState(AuthUserResult result) : result(std::move(result)) {}
    AuthUserResult result;
};
struct AuthSignedUpState : AuthState {
    explicit AuthSignedUpState(Result<QString> result) : result(std::move(result)) {}
    Result<QString> result;
};
struct AuthCodeVerifiedState : AuthState {
    explicit AuthCodeVerifiedState(AuthUserResult result) : result(std::move(result)) {}
    AuthUserResult result;
};
struct AuthCodeResentState : AuthState {
    explicit AuthCodeResentState(Result<QString> result) : result(std::move(result)) {}
    Result<QString> result;
};
struct AuthResendAllowedState : AuthState {};

// The input checks of the sign-in road, in their order. Each gives the
// message of the first failed check, or nothing.
std::optional<QString> checkLoginInput(const QString &phoneNumber, const QString &password);
std::optional<QString> checkSignupInput(const QString &fullName, const QString &phoneNumber, const QString &password,
                                        const QString &repeatedPassword);

// Logging in, signing up, verifying the phone number and asking for the code
// again. Every page of the sign-in road has one of its own.
class AuthController : public Controller<AuthEvent, AuthState> {
public:
    // Takes the registry's repository.
    AuthController();
    explicit AuthController(std::shared_ptr<AuthRepository> repository);

private:
    QCoro::Task<> onLogin(std::shared_ptr<const AuthLoginEvent> event);
    QCoro::Task<> onSignup(std::shared_ptr<const AuthSignupEvent> event);
    QCoro::Task<> onVerifyCode(std::shared_ptr<const AuthVerifyCodeEvent> event);
    QCoro::Task<> onResendCode(std::shared_ptr<const AuthResendCodeEvent> event);
    void onCountdownFinished(std::shared_ptr<const AuthCountdownFinishedEvent> event);

    std::shared_ptr<AuthRepository> m_repository;
};
