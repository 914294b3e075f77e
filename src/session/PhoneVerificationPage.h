#pragma once

#include "session/CircularCountdown.h"
#include "ui/Page.h"

#include <QPointer>
#include <memory>

class AuthController;
struct AuthState;
class CodeEntryField;
class QLabel;
class QStackedLayout;
class SubmitArea;
class TextButton;

// Asks for the code that the server sent by SMS to a new user's phone
// number. The fourth digit, or the button "ثبت", sends it; a countdown runs
// while the user waits for the SMS, and when it ends the page offers to
// send the code again. A verified code replaces the page by the home page.
//
// While one verification is on its way the page sends no second one (not
// from the button, which comes back when the countdown ends, nor from a
// fourth digit typed again).
class PhoneVerificationPage : public Page {
    Q_OBJECT
public:
    // `phoneNumber` as it was typed on the sign-up page. The countdown's
    // length and clock can be given (tests shorten it).
    explicit PhoneVerificationPage(QString phoneNumber,
                                   int countdownMs = CircularCountdown::defaultDurationMs,
                                   CountdownClock clock = {}, QWidget *parent = nullptr);
    ~PhoneVerificationPage() override;

    void handleBack() override;

    const QString &phoneNumber() const { return m_phoneNumber; }
    const std::shared_ptr<AuthController> &controller() const { return m_controller; }
    CodeEntryField *codeField() const { return m_code; }
    SubmitArea *submitArea() const { return m_submit; }
    QLabel *sentence() const { return m_sentence; }
    // The countdown on screen, or null while the resend offer shows.
    CircularCountdown *countdown() const { return m_countdown; }
    TextButton *resendButton() const { return m_resend; }
    bool isResendOffered() const;
    // True from sending a verification until its answer.
    bool isVerifying() const;

private:
    void onState(const std::shared_ptr<const AuthState> &state);
    void verify(const QString &code);
    void startCountdown();
    void offerResend();
    void dropCountdown();

    QString m_phoneNumber;
    int m_countdownMs;
    CountdownClock m_clock;
    std::shared_ptr<AuthController> m_controller;
    QLabel *m_sentence;
    CodeEntryField *m_code;
    SubmitArea *m_submit;
    QStackedLayout *m_countdownArea;
    QWidget *m_resendOffer;
    TextButton *m_resend;
    QPointer<CircularCountdown> m_countdown;
};
