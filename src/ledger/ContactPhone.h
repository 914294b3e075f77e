#pragma once

#include <QString>

// A contact's phone number as the new-party sheet shows it: "-", "(", ")"
// and blanks removed, a leading "+98" or "0098" written as "0", in Persian
// digits.
QString contactPhoneText(const QString &number);
