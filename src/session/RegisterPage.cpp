/*
 * Builds the sign-up form inside a scroll area and carries one press through to its answer.
 * submit() takes the submit area's guard, notes the phone text and hands the four texts to the
 * controller, whose states come back through onState(). That releases the guard first, then shows
 * a snackbar for a failure or puts the phone verification page in this one's place. The button and
 * Enter in the last field share the guard, so a second send during a request is refused whichever
 * way it comes.
 */
#include "session/RegisterPage.h"

#include "core/AppLog.h"
#include "session/AuthController.h"
#include "session/FailureMessage.h"
#include "session/LoginPage.h"
#include "session/PhoneVerificationPage.h"
#include "session/SignInFields.h"
#include "session/SignInLogo.h"
#include "session/SubmitArea.h"
#include "session/TermsNotice.h"
#include "ui/MySnackbar.h"
#include "ui/Navigator.h"
#include "ui/OutlinedTextField.h"
#include "ui/TextButton.h"
#include "ui/ControllerBinding.h"

#include <QScrollArea>
#include <QLineEdit>
#include <QVBoxLayout>

RegisterPage::RegisterPage(QWidget *parent)
    : Page(parent), m_controller(makeController<AuthController>()), m_scroll(new QScrollArea(this)) {
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(m_scroll);

    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 48, 24, 24);
    layout->setSpacing(0);
    layout->addWidget(new SignInLogo(90, content));
    layout->addSpacing(32);
    m_name = signinfields::textField(QStringLiteral("نام و نام خانوادگی"), content);
    layout->addWidget(m_name);
    layout->addSpacing(16);
    m_phone = signinfields::phoneField(content);
    layout->addWidget(m_phone);
    layout->addSpacing(16);
    m_password = signinfields::passwordField(QStringLiteral("رمز عبور"), content);
    layout->addWidget(m_password);
    layout->addSpacing(16);
    m_repeated = signinfields::passwordField(QStringLiteral("تکرار رمز عبور"), content);
    layout->addWidget(m_repeated);
    layout->addSpacing(24);
    m_submit = new SubmitArea(QStringLiteral("ثبت نام"), content);
    layout->addWidget(m_submit);
    layout->addSpacing(8);
    m_toLogin = new TextButton(QStringLiteral("قبلا ثبت نام کردم"), content);
    layout->addWidget(m_toLogin);
    m_terms = new TermsNotice(QStringLiteral("با ثبت نام"), content);
    layout->addWidget(m_terms);
    layout->addStretch(1);
    // Handed over once its layout is filled, as QScrollArea expects; from here the scroll area
    // owns the content.
    m_scroll->setWidget(content);

    connect(m_submit, &SubmitArea::submitted, this, &RegisterPage::submit);
    // Enter in the last field sends the form, as the button does.
    connect(m_repeated->lineEdit(), &QLineEdit::returnPressed, this, &RegisterPage::submit);
    connect(m_toLogin, &QPushButton::clicked, this, [this] {
        if (Navigator *nav = navigator(); nav && isShown())
            nav->replace(new LoginPage);
    });
    // Bound after the fields are built, because onState() uses m_submit at once.
    bindController(this, m_controller, [this](const AuthController::StatePtr &state) { onState(state); });
    qCDebug(appLog) << "sign-up page built";
}

RegisterPage::~RegisterPage() = default;

void RegisterPage::handleBack() {
    // The back action leaves the page where it is.
}

void RegisterPage::submit() {
    // While the request runs the form sends nothing more.
    if (!m_submit->guard().begin())
        return;
    // Kept apart from the field, which can be edited while the request runs: onState() must pass
    // on the number that was sent.
    m_submittedPhone = m_phone->text();
    m_controller->add<AuthSignupEvent>(m_name->text(), m_phone->text(), m_password->text(), m_repeated->text());
}

void RegisterPage::onState(const std::shared_ptr<const AuthState> &state) {
    // Released before the isShown() test; otherwise an answer that arrives while the page is not
    // shown would leave the form locked for good. Other states leave the guard held.
    if (stateAs<AuthInvalidState>(state) || stateAs<AuthSignedUpState>(state))
        m_submit->guard().end();
    if (!isShown())
        return;
    if (const auto *invalid = stateAs<AuthInvalidState>(state)) {
        showMySnackbar({invalid->message, this, MySnackbarType::error});
        return;
    }
    // This state means that the sign-up was answered, not that it succeeded: its result may still
    // hold an error.
    if (const auto *signedUp = stateAs<AuthSignedUpState>(state)) {
        if (!isResultSuccess(signedUp->result)) {
            showMySnackbar({failureMessage(signedUp->result.error()), this, MySnackbarType::error});
            return;
        }
        // The number as it was typed; the verification request converts it.
        if (Navigator *nav = navigator())
            nav->replace(new PhoneVerificationPage(m_submittedPhone));
    }
}
