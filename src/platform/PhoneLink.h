#pragma once

#include <QString>
#include <QUrl>

// "tel:" and "sms:" links for the platform's URL launcher. A link is made
// only from a number of digits with an optional leading "+"; anything else
// gives no link, so a number from outside can never open something else.
namespace phonelink {

enum class Kind { call, message };

// The link, or an invalid URL when the number is not a plain number.
QUrl build(Kind kind, const QString &number);

// Opens the link with the platform's launcher; false when the number was
// refused or nothing opened it.
bool open(Kind kind, const QString &number);

}  // namespace phonelink
