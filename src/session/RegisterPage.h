#pragma once

#include "ui/Page.h"

#include <memory>

class AuthController;
struct AuthState;
class OutlinedTextField;
class QScrollArea;
class SubmitArea;
class TextButton;
class TermsNotice;

// Signing up with a full name, a phone number and a password typed twice.
// The page has an AuthController of its own, closed when the page goes
// away. A successful sign-up replaces it by the phone verification page; it
// can also replace itself by the login page. The back action does nothing.
class RegisterPage : public Page {
    Q_OBJECT
public:
    explicit RegisterPage(QWidget *parent = nullptr);
    ~RegisterPage() override;

    void handleBack() override;

    const std::shared_ptr<AuthController> &controller() const { return m_controller; }
    OutlinedTextField *nameField() const { return m_name; }
    OutlinedTextField *phoneField() const { return m_phone; }
    OutlinedTextField *passwordField() const { return m_password; }
    OutlinedTextField *repeatedPasswordField() const { return m_repeated; }
    SubmitArea *submitArea() const { return m_submit; }
    TextButton *loginButton() const { return m_toLogin; }
    TermsNotice *termsNotice() const { return m_terms; }

private:
    void onState(const std::shared_ptr<const AuthState> &state);
    void submit();

    std::shared_ptr<AuthController> m_controller;
    QScrollArea *m_scroll;
    OutlinedTextField *m_name;
    OutlinedTextField *m_phone;
    OutlinedTextField *m_password;
    OutlinedTextField *m_repeated;
    SubmitArea *m_submit;
    TextButton *m_toLogin;
    TermsNotice *m_terms;
    QString m_submittedPhone;  // the number of the last sign-up sent, as typed
};
