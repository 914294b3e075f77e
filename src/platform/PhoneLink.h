#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

// "tel:" and "sms:" links for the platform's URL launcher. A link is made
// only from a number of digits with an optional leading "+"; anything else
// gives no link, so a number from outside can never open something else.
//
// Most desktops have no program for these links. There the number goes to
// the clipboard instead, so the user can dial or text it elsewhere; the
// caller tells the user (see ui/PhoneLinkAction.h for the page-side helper).
namespace phonelink {

enum class Kind { call, message };

// What became of a link.
enum class Outcome {
    opened,   // a program of the desktop took the link
    copied,   // no program for it: the number is on the clipboard
    refused,  // not a plain number: nothing was opened or copied
};

// The number in Latin digits (a leading "+" kept), or the empty text when
// it is not a plain number.
QString plainNumber(const QString &number);

// The link, or an invalid URL when the number is not a plain number.
QUrl build(Kind kind, const QString &number);

// The URL scheme of a kind: "tel" or "sms".
QString scheme(Kind kind);

// Whether the desktop names a program for the scheme's links. On freedesktop
// systems this reads the "x-scheme-handler/<scheme>" associations of the
// user's and the system's mimeapps.list and mimeinfo.cache files; elsewhere
// the platform's launcher is asked at once.
bool desktopHandles(Kind kind);

// Whether the text of one mimeapps.list or mimeinfo.cache file names a
// program for the scheme (an association that is not under
// "[Removed Associations]" and not empty).
bool associationNamesProgram(const QByteArray &fileText, const QString &scheme);

// Opens the link with the platform's launcher when the desktop has a program
// for it; otherwise puts the plain number on the clipboard.
Outcome openOrCopy(Kind kind, const QString &number);

// Opens the link with the platform's launcher; false when the number was
// refused or nothing opened it.
bool open(Kind kind, const QString &number);

// How links are handed to the desktop: the function returns true when a
// program took the link. Tests replace it; an empty function restores the
// desktop's own (desktopHandles, then the platform's URL launcher).
using Launcher = std::function<bool(const QUrl &link)>;
void setLauncher(Launcher launcher);

}  // namespace phonelink
