#pragma once

#include "platform/PhoneLink.h"

class QWidget;

// Opens a "tel:" or "sms:" link from a page. Where the desktop has no
// program for it, the number is put on the clipboard and a top message over
// `context` says so; a text that is not a phone number gives an error top
// message. Returns what became of the link.
phonelink::Outcome openPhoneLink(phonelink::Kind kind, const QString &number, QWidget *context);

// The top message after the number was copied.
QString phoneNumberCopiedMessage(const QString &plainNumber);
// The top message for a text that is not a phone number.
QString invalidPhoneNumberMessage();
