/*
 * Asks for the code sent to a phone number and alternates between a countdown and an offer to
 * resend. A full code field or the submit button leads to verify(), which holds the submit guard
 * until an AuthCodeVerifiedState arrives. The end of the countdown is only reported to the
 * controller; the offer appears when onState() receives AuthResendAllowedState. Success replaces
 * the page by the home page, while failures show a message and keep it open.
 */
#include "session/PhoneVerificationPage.h"

#include "ui/AppTheme.h"
#include "core/AppLog.h"
#include "session/AuthController.h"
#include "session/CodeEntryField.h"
#include "session/FailureMessage.h"
#include "home/HomePage.h"
#include "session/SubmitArea.h"
#include "ui/AppBar.h"
#include "ui/MySnackbar.h"
#include "ui/Navigator.h"
#include "ui/RaisedButton.h"
#include "ui/TextButton.h"
#include "ui/ControllerBinding.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

constexpr int sidePadding = 64;

// The three texts go into a single arg() call, which substitutes them in one pass. A number
// containing "%3" therefore stays as it is, where chained calls would replace it.
QString sentenceHtml(const QString &phoneNumber) {
    // The number is shown as typed, escaped: it never becomes markup.
    return QStringLiteral("%1<b>%2</b>%3")
        .arg(QStringLiteral("کد ارسال شده به شماره ").toHtmlEscaped(), phoneNumber.toHtmlEscaped(),
             QStringLiteral(" را وارد کنید").toHtmlEscaped());
}

// Adding the child to the layout makes the row its parent. With a page 400 wide, the child is left
// 400 - 2 × 64 = 272.
QWidget *padded(QWidget *child, QWidget *parent) {
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(sidePadding, 0, sidePadding, 0);
    layout->addWidget(child);
    return row;
}

}  // namespace

PhoneVerificationPage::PhoneVerificationPage(QString phoneNumber, int countdownMs, CountdownClock clock,
                                             QWidget *parent)
    : Page(parent), m_phoneNumber(std::move(phoneNumber)), m_countdownMs(countdownMs), m_clock(std::move(clock)),
      m_controller(makeController<AuthController>()) {
    const AppTheme &theme = appTheme();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new AppBar(QStringLiteral("تایید شماره همراه"), this));
    layout->addSpacing(16);

    m_sentence = new QLabel(this);
    m_sentence->setTextFormat(Qt::RichText);
    m_sentence->setTextInteractionFlags(Qt::NoTextInteraction);
    m_sentence->setAlignment(Qt::AlignCenter);
    m_sentence->setWordWrap(true);
    m_sentence->setFont(theme.font(TextStyle::bodyMedium));
    m_sentence->setContentsMargins(8, 0, 8, 0);
    m_sentence->setText(sentenceHtml(m_phoneNumber));
    layout->addWidget(m_sentence);
    layout->addSpacing(16);

    m_code = new CodeEntryField(4, this);
    layout->addWidget(padded(m_code, this));
    layout->addSpacing(24);

    m_submit = new SubmitArea(QStringLiteral("ثبت"), this);
    m_submit->button()->setStyleSheet(QStringLiteral("QPushButton { background: #F77F00; }"
                                                     "QPushButton:pressed { background: #D96F00; }"));
    layout->addWidget(padded(m_submit, this));
    layout->addSpacing(16);

    auto *countdownHolder = new QWidget(this);
    // The resend offer stays in this stack for the life of the page; each countdown is a second
    // widget, added and removed around it.
    m_countdownArea = new QStackedLayout(countdownHolder);
    m_countdownArea->setContentsMargins(0, 0, 0, 0);
    m_resendOffer = new QWidget(countdownHolder);
    auto *offer = new QVBoxLayout(m_resendOffer);
    offer->setContentsMargins(16, 0, 16, 0);
    offer->setSpacing(4);
    auto *question = new QLabel(QStringLiteral("کد فعالسازی را دریافت نکرده اید؟"), m_resendOffer);
    question->setTextFormat(Qt::PlainText);
    question->setAlignment(Qt::AlignCenter);
    question->setFont(theme.fontOf(14, 700));
    offer->addWidget(question);
    m_resend = new TextButton(QStringLiteral("ارسال مجدد کد تایید"), m_resendOffer);
    offer->addWidget(m_resend, 0, Qt::AlignHCenter);
    m_countdownArea->addWidget(m_resendOffer);
    layout->addWidget(countdownHolder);
    layout->addStretch(1);

    connect(m_code, &CodeEntryField::completed, this, [this](const QString &code) { verify(code); });
    // The button sends whatever has been typed, even fewer than four digits; the length is not
    // checked here or in verify().
    connect(m_submit, &SubmitArea::submitted, this, [this] { verify(m_code->text()); });
    connect(m_resend, &QPushButton::clicked, this, [this] {
        if (!isShown())
            return;
        // A resend does not take the submit guard, so it can be requested while a verification is
        // still running.
        m_controller->add<AuthResendCodeEvent>(m_phoneNumber);
        // The offer goes away; typing goes on in the code field.
        m_code->setFocus(Qt::OtherFocusReason);
    });
    bindController(this, m_controller, [this](const AuthController::StatePtr &state) { onState(state); });
    // The offer, as the first widget added, is the stack's current one until this puts a countdown
    // in front. It needs m_countdownArea and m_resendOffer to be set.
    startCountdown();
    // Giving the page the focus puts the cursor in the code field.
    setFocusProxy(m_code);
    qCDebug(appLog) << "phone verification page built";
}

PhoneVerificationPage::~PhoneVerificationPage() = default;

void PhoneVerificationPage::handleBack() {
    // The back action leaves the page where it is.
}

bool PhoneVerificationPage::isVerifying() const {
    return m_submit->isBusy();
}

// The stack itself is the record of which side is showing, so no separate flag can disagree with
// it.
bool PhoneVerificationPage::isResendOffered() const {
    return m_countdownArea->currentWidget() == m_resendOffer;
}

// Visibility is tested first: a hidden page must not take the guard, since no event would follow
// to have it freed.
void PhoneVerificationPage::verify(const QString &code) {
    // One verification at a time: busy until its own answer (a resend or
    // the countdown answering meanwhile does not free it).
    if (!isShown() || !m_submit->guard().begin())
        return;
    m_controller->add<AuthVerifyCodeEvent>(m_phoneNumber, code);
}

// Builds a new countdown each time instead of rewinding the old one. The countdown is a child of
// its holder, so removing the holder disposes of both.
void PhoneVerificationPage::startCountdown() {
    dropCountdown();
    auto *holder = new QWidget;
    auto *centre = new QHBoxLayout(holder);
    centre->setContentsMargins(0, 0, 0, 0);
    auto *countdown = new CircularCountdown(m_countdownMs, m_clock, holder);
    centre->addWidget(countdown, 0, Qt::AlignCenter);
    m_countdownArea->addWidget(holder);
    m_countdownArea->setCurrentWidget(holder);
    m_countdown = countdown;
    // A replaced countdown lives on until its deferred deletion. Comparing it with m_countdown
    // ignores a late signal from it, which would otherwise end the new countdown early.
    connect(countdown, &CircularCountdown::finished, this, [this, countdown] {
        if (countdown == m_countdown && isShown())
            m_controller->add<AuthCountdownFinishedEvent>();
    });
}

void PhoneVerificationPage::offerResend() {
    // The offer becomes current before the countdown is removed, so the stack never has to choose
    // a replacement for its current widget.
    m_countdownArea->setCurrentWidget(m_resendOffer);
    dropCountdown();
}

void PhoneVerificationPage::dropCountdown() {
    // Runs backwards because removing a widget shifts the indexes after it.
    for (int i = m_countdownArea->count() - 1; i >= 0; --i) {
        QWidget *widget = m_countdownArea->widget(i);
        if (widget != m_resendOffer) {
            m_countdownArea->removeWidget(widget);
            widget->hide();
            // Deletion waits for the event loop, as this can be reached from the countdown's own
            // finished signal. removeWidget() neither hides nor deletes, so both are done here.
            widget->deleteLater();
        }
    }
    m_countdown = nullptr;
}

void PhoneVerificationPage::onState(const std::shared_ptr<const AuthState> &state) {
    // A countdown on screen keeps running; after the resend offer, any new
    // state brings a full countdown back.
    if (stateAs<AuthResendAllowedState>(state))
        offerResend();
    else if (isResendOffered())
        startCountdown();

    const auto *verified = stateAs<AuthCodeVerifiedState>(state);
    // Comes before the isShown() check so that an answer to a hidden page still frees the form.
    // The switch between countdown and offer above also happens while hidden.
    if (verified)
        m_submit->guard().end();
    if (!isShown())
        return;
    if (verified) {
        if (!isResultSuccess(verified->result)) {
            showMySnackbar({failureMessage(verified->result.error()), this, MySnackbarType::error});
            return;
        }
        if (Navigator *nav = navigator())
            nav->replace(new HomePage(verified->result.value()));
        return;
    }
    // A successful resend carries the text to show as its value. A failed one also restarts the
    // countdown if the offer was showing, so the user waits again before another try.
    if (const auto *resent = stateAs<AuthCodeResentState>(state)) {
        if (isResultSuccess(resent->result))
            showMySnackbar({resent->result.value(), this, MySnackbarType::success});
        else
            showMySnackbar({failureMessage(resent->result.error()), this, MySnackbarType::error});
    }
}
