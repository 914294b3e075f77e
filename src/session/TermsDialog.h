#pragma once

#include "ui/PlatformAlertDialog.h"

// The terms of use and the privacy note, offered on the login and sign-up
// pages. One action, "مطالعه کردم", closes it; so does a tap outside it.
class TermsDialog : public PlatformAlertDialog {
    Q_OBJECT
public:
    explicit TermsDialog(QWidget *context);

    // Opens the dialog over the window of `context`; null when it has none.
    static TermsDialog *showOver(QWidget *context);

    static QString termsText();
    static QString privacyText();
};
