#pragma once

#include <QString>

class OutlinedTextField;
class QWidget;

// The fields of the sign-in forms: outlined, single-line, the label also
// shown as the hint, with a length limit while typing.
namespace signinfields {

constexpr int phoneLength = 11;
constexpr int textLength = 24;

// A phone-number field: "شماره همراه", at most 11 characters.
OutlinedTextField *phoneField(QWidget *parent);
// A plain text field with a label, at most 24 characters.
OutlinedTextField *textField(const QString &label, QWidget *parent);
// A password field: hidden text shown as "•", at most 24 characters.
OutlinedTextField *passwordField(const QString &label, QWidget *parent);

}  // namespace signinfields
