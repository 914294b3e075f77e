#pragma once

#include <QString>
#include <functional>

class QWidget;

// The two questions of the program, as platform-style alert dialogs over a
// dimmed barrier. Pressing an action closes the dialog and then runs that
// action; a tap on the barrier or the back action (Escape) closes it without
// running either. Nothing runs once `context` is gone (the dialog closes with
// it). The texts are shown as plain text.
//
// Returns the dialog's layer (already open), or null when `context` has no
// window.
class PlatformAlertDialog;

// The question asked before leaving the program or logging out: a question
// sign, the message, "خیر" (red) and "بله" (blue).
PlatformAlertDialog *showYesNoDialog(const QString &message, QWidget *context, std::function<void()> onNo,
                                     std::function<void()> onYes);

// The confirmation asked before a deletion: a red delete sign, the subject
// (bold) followed by a space and the question, "خیر" and "بله" (red).
PlatformAlertDialog *showConfirmDialog(const QString &subject, QWidget *context, const QString &question,
                                       std::function<void()> onNo, std::function<void()> onYes);
