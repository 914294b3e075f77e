/*
 * Lays out the sign-in form and passes its input to the controller. The button and the Enter key
 * both reach submit(), which takes the submit area's guard and adds a login event; the answer
 * comes back as a state in onState(), which frees the guard, then shows a message or replaces the
 * page by the home page. The guard thus spans the whole request, and a path that ended the request
 * without freeing it would leave the form locked.
 */
#include "session/LoginPage.h"

#include "core/AppLog.h"
#include "core/records/User.h"
#include "session/AuthController.h"
#include "session/FailureMessage.h"
#include "home/HomePage.h"
#include "session/RegisterPage.h"
#include "session/SignInFields.h"
#include "session/SignInLogo.h"
#include "session/SubmitArea.h"
#include "session/TermsNotice.h"
#include "ui/MySnackbar.h"
#include "ui/Navigator.h"
#include "ui/OutlinedTextField.h"
#include "ui/TextButton.h"
#include "ui/ControllerBinding.h"

#include <QLineEdit>
#include <QVBoxLayout>

LoginPage::LoginPage(QWidget *parent) : Page(parent), m_controller(makeController<AuthController>()) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(0);
    layout->addStretch(1);
    layout->addWidget(new SignInLogo(90, this));
    layout->addSpacing(32);
    m_phone = signinfields::phoneField(this);
    layout->addWidget(m_phone);
    layout->addSpacing(16);
    m_password = signinfields::passwordField(QStringLiteral("رمز عبور"), this);
    layout->addWidget(m_password);
    layout->addSpacing(24);
    m_submit = new SubmitArea(QStringLiteral("ورود"), this);
    layout->addWidget(m_submit);
    layout->addSpacing(8);
    m_toRegister = new TextButton(QStringLiteral("هنوز ثبت نام نکردم"), this);
    layout->addWidget(m_toRegister);
    m_terms = new TermsNotice(QStringLiteral("با ورود به برنامه"), this);
    layout->addWidget(m_terms);
    layout->addStretch(1);

    connect(m_submit, &SubmitArea::submitted, this, &LoginPage::submit);
    // Enter in the last field sends the form, as the button does.
    connect(m_password->lineEdit(), &QLineEdit::returnPressed, this, &LoginPage::submit);
    connect(m_toRegister, &QPushButton::clicked, this, [this] {
        if (Navigator *nav = navigator(); nav && isShown())
            nav->replace(new RegisterPage);
    });
    // onState() uses m_submit, so the binding comes after the widgets are created.
    bindController(this, m_controller, [this](const AuthController::StatePtr &state) { onState(state); });
    qCDebug(appLog) << "login page built";
}

LoginPage::~LoginPage() = default;

void LoginPage::handleBack() {
    // The back action leaves the page where it is.
}

void LoginPage::submit() {
    // While the request runs the form sends nothing more.
    if (!m_submit->guard().begin())
        return;
    m_controller->add<AuthLoginEvent>(m_phone->text(), m_password->text());
}

void LoginPage::onState(const std::shared_ptr<const AuthState> &state) {
    // Both states end a request: input that was refused, and an answer that may be a success or a
    // failure. The guard is freed before the isShown() check, or an answer arriving while the page
    // is hidden would leave the form blocked. Other states leave it held.
    if (stateAs<AuthInvalidState>(state) || stateAs<AuthLoggedInState>(state))
        m_submit->guard().end();
    if (!isShown())
        return;
    if (const auto *invalid = stateAs<AuthInvalidState>(state)) {
        showMySnackbar({invalid->message, this, MySnackbarType::error});
        return;
    }
    if (const auto *loggedIn = stateAs<AuthLoggedInState>(state)) {
        // AuthLoggedInState alone does not mean success; its result may carry an error, and
        // value() is read only after this check.
        if (!isResultSuccess(loggedIn->result)) {
            showMySnackbar({failureMessage(loggedIn->result.error()), this, MySnackbarType::error});
            return;
        }
        const std::shared_ptr<User> &user = loggedIn->result.value();
        showMySnackbar({user->name + QStringLiteral(" عزیز خوش آمدید"), this, MySnackbarType::success});
        if (Navigator *nav = navigator())
            nav->replace(new HomePage(user));
    }
}
