#pragma once

#include "ui/Page.h"

#include <memory>

class AuthController;
struct AuthState;
class OutlinedTextField;
class SubmitArea;
class TextButton;
class TermsNotice;

// Signing in with a phone number and a password. The page has an
// AuthController of its own, closed when the page goes away. It leaves only
// by replacing itself (by the sign-up page or, signed in, by the home page);
// the back action does nothing.
class LoginPage : public Page {
    Q_OBJECT
public:
    explicit LoginPage(QWidget *parent = nullptr);
    ~LoginPage() override;

    void handleBack() override;

    const std::shared_ptr<AuthController> &controller() const { return m_controller; }
    OutlinedTextField *phoneField() const { return m_phone; }
    OutlinedTextField *passwordField() const { return m_password; }
    SubmitArea *submitArea() const { return m_submit; }
    TextButton *registerButton() const { return m_toRegister; }
    TermsNotice *termsNotice() const { return m_terms; }

private:
    void onState(const std::shared_ptr<const AuthState> &state);
    void submit();

    std::shared_ptr<AuthController> m_controller;
    OutlinedTextField *m_phone;
    OutlinedTextField *m_password;
    SubmitArea *m_submit;
    TextButton *m_toRegister;
    TermsNotice *m_terms;
};
