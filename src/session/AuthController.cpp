/*
 * Turns the events of the sign-in pages into states. Login and signup first check their input and
 * stop at the first failed check; the handlers that reach the repository wait for its result and
 * emit it whole inside their own state. A failed request therefore arrives in the same state type
 * as a successful one, and the receiver has to look into the result. The checks are free functions
 * that need no controller.
 */
#include "session/AuthController.h"

#include "core/format/PersianDigits.h"
#include "core/ServiceRegistry.h"

namespace {

const QString invalidPhoneMessage = QStringLiteral("یک شماره همراه معتبر وارد کنید");
const QString emptyPasswordMessage = QStringLiteral("رمزعبور را وارد کنید");
const QString shortPasswordMessage = QStringLiteral("طول رمزعبور حداقل باید ۶ کاراکتر باشد");
const QString emptyNameMessage = QStringLiteral("نام و نام خانوادگی را وارد کنید");
const QString passwordMismatchMessage = QStringLiteral("تکرار رمزعبور با رمزعبور وارد شده یکسان نیست");

constexpr int phoneNumberLength = 11;
constexpr int minimumPasswordLength = 6;

// The blank check comes before the length check, because a blank password is also shorter than 6
// and would get the wrong message. The password's length is counted without outer spaces: " 12345
// " counts as 5 and is refused.
std::optional<QString> checkPhoneAndPassword(const QString &phoneNumber, const QString &password) {
    if (phoneNumber.trimmed().isEmpty() || phoneNumber.size() < phoneNumberLength)
        return invalidPhoneMessage;
    if (password.trimmed().isEmpty())
        return emptyPasswordMessage;
    if (password.trimmed().size() < minimumPasswordLength)
        return shortPasswordMessage;
    return std::nullopt;
}

}  // namespace

std::optional<QString> checkLoginInput(const QString &phoneNumber, const QString &password) {
    return checkPhoneAndPassword(phoneNumber, password);
}

// The name is checked first and the repetition last, so a password that is itself refused is
// reported before a mismatch. The two passwords are compared exactly as typed.
std::optional<QString> checkSignupInput(const QString &fullName, const QString &phoneNumber, const QString &password,
                                        const QString &repeatedPassword) {
    if (fullName.trimmed().isEmpty())
        return emptyNameMessage;
    if (auto failed = checkPhoneAndPassword(phoneNumber, password))
        return failed;
    if (password != repeatedPassword)
        return passwordMismatchMessage;
    return std::nullopt;
}

AuthController::AuthController() : AuthController(serviceRegistry().get<AuthRepository>()) {}

// The base class gets the initial state before the handlers are registered. An event type needs
// its own line here to reach its handler.
AuthController::AuthController(std::shared_ptr<AuthRepository> repository)
    : Controller(std::make_shared<AuthInitialState>()), m_repository(std::move(repository)) {
    on<AuthLoginEvent>(&AuthController::onLogin);
    on<AuthSignupEvent>(&AuthController::onSignup);
    on<AuthVerifyCodeEvent>(&AuthController::onVerifyCode);
    on<AuthResendCodeEvent>(&AuthController::onResendCode);
    on<AuthCountdownFinishedEvent>(&AuthController::onCountdownFinished);
}

QCoro::Task<> AuthController::onLogin(std::shared_ptr<const AuthLoginEvent> event) {
    // Emitted before the check, so refused input also passes through loading: first
    // AuthLoadingState, then AuthInvalidState.
    emitNew<AuthLoadingState>();
    if (auto failed = checkLoginInput(event->phoneNumber, event->password)) {
        emitNew<AuthInvalidState>(*failed);
        co_return;
    }
    // Digits are converted only here, after the check, so a number typed in Persian digits is sent
    // in Latin ones. The password is converted in the same way as at signup, so both send the same
    // characters.
    AuthUserResult result =
        co_await m_repository->login(toLatinDigits(event->phoneNumber), toLatinDigits(event->password));
    emitNew<AuthLoggedInState>(std::move(result));
}

QCoro::Task<> AuthController::onSignup(std::shared_ptr<const AuthSignupEvent> event) {
    emitNew<AuthLoadingState>();
    if (auto failed = checkSignupInput(event->fullName, event->phoneNumber, event->password, event->repeatedPassword)) {
        emitNew<AuthInvalidState>(*failed);
        co_return;
    }
    // The name goes out as typed; only the phone number and the password have their digits
    // converted.
    Result<QString> result = co_await m_repository->signup(event->fullName, toLatinDigits(event->phoneNumber),
                                                           toLatinDigits(event->password));
    emitNew<AuthSignedUpState>(std::move(result));
}

// The code is not checked here; the repository's result alone decides.
QCoro::Task<> AuthController::onVerifyCode(std::shared_ptr<const AuthVerifyCodeEvent> event) {
    emitNew<AuthLoadingState>();
    AuthUserResult result =
        co_await m_repository->verifyCode(toLatinDigits(event->phoneNumber), toLatinDigits(event->code));
    emitNew<AuthCodeVerifiedState>(std::move(result));
}

QCoro::Task<> AuthController::onResendCode(std::shared_ptr<const AuthResendCodeEvent> event) {
    emitNew<AuthLoadingState>();
    Result<QString> result = co_await m_repository->resendCode(toLatinDigits(event->phoneNumber));
    emitNew<AuthCodeResentState>(std::move(result));
}

// Needs no request, so no loading state comes before it.
void AuthController::onCountdownFinished(std::shared_ptr<const AuthCountdownFinishedEvent>) {
    emitNew<AuthResendAllowedState>();
}
