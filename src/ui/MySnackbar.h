#pragma once

#include "core/records/Enums.h"

#include <QString>

class QWidget;

// A top message: its text, the widget it is shown over (a page or a widget
// in it) and its kind.
struct MySnackbar {
    QString message;
    QWidget *context = nullptr;
    MySnackbarType type = MySnackbarType::info;
};

// Shows the message as a banner that slides in at the top of the context's
// window, above every page, dialog and overlay. At most one banner is shown
// per window: a new message removes the one still shown. The banner stays
// for 1 second (success) or 3 seconds (info, error), also when the page it
// was shown over closes. The text is shown as plain text.
void showMySnackbar(const MySnackbar &snackbar);
