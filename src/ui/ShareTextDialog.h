#pragma once

#include <QString>

class QWidget;
class PlatformAlertDialog;

// The desktop's share sheet for a text: a dialog showing the text (plain,
// selectable) with "کپی" (puts it on the clipboard and says so) and "بستن".
// Returns the open dialog, or null when `context` has no window.
PlatformAlertDialog *shareText(const QString &text, QWidget *context);
