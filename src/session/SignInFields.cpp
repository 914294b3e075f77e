/*
 * Builds the input fields of the sign-in forms on OutlinedTextField; passwordField() starts from
 * textField() and so shares its limit, while phoneField() sets its own.
 */
#include "session/SignInFields.h"

#include "ui/OutlinedTextField.h"

#include <QLineEdit>

namespace signinfields {

OutlinedTextField *textField(const QString &label, QWidget *parent) {
    auto *field = new OutlinedTextField(label, label, parent);
    field->setMaxLength(textLength);
    return field;
}

OutlinedTextField *phoneField(QWidget *parent) {
    auto *field = new OutlinedTextField(QStringLiteral("شماره همراه"), QStringLiteral("شماره همراه"), parent);
    field->setMaxLength(phoneLength);
    // This steers an on-screen keyboard and does not validate: pasted letters still get in.
    field->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    return field;
}

OutlinedTextField *passwordField(const QString &label, QWidget *parent) {
    OutlinedTextField *field = textField(label, parent);
    // The style sheet below is appended to the one the field already has, since setting it alone
    // would discard that look.
    QLineEdit *edit = field->lineEdit();
    edit->setEchoMode(QLineEdit::Password);
    edit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    // Hidden characters are drawn as "•" (U+2022).
    edit->setStyleSheet(edit->styleSheet() + QStringLiteral(" QLineEdit { lineedit-password-character: 8226; }"));
    return field;
}

}  // namespace signinfields
