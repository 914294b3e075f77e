/*
 * Turns a phone number into a link and tries to get a program to take it. Both opening functions
 * go through build, which lets plainNumber decide whether the text is a number at all, so they
 * refuse the same input. A launcher stored by setLauncher takes the place of the whole desktop
 * path; with none stored, openOrCopy consults the association files before launching and falls
 * back to the clipboard.
 */
#include "platform/PhoneLink.h"

#include "core/format/PersianDigits.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStandardPaths>

namespace phonelink {

namespace {

Launcher &customLauncher() {
    // Empty until setLauncher fills it, and emptiness is what selects the desktop's own launcher.
    static Launcher launcher;
    return launcher;
}

bool launchWithDesktop(const QUrl &link, Kind kind) {
    if (!desktopHandles(kind))
        return false;
    return QDesktopServices::openUrl(link);
}

}  // namespace

QString plainNumber(const QString &number) {
    static const QRegularExpression plain(QStringLiteral("^\\+?[0-9]{1,20}$"));
    // Digits are converted before the match because the pattern accepts ASCII digits only. At most
    // 20 are allowed, so "+123" passes while "12 34" and "+" give the empty text.
    const QString digits = toLatinDigits(number.trimmed());
    return plain.match(digits).hasMatch() ? digits : QString();
}

QString scheme(Kind kind) {
    return kind == Kind::call ? QStringLiteral("tel") : QStringLiteral("sms");
}

QUrl build(Kind kind, const QString &number) {
    const QString digits = plainNumber(number);
    if (digits.isEmpty())
        return {};
    QUrl link;
    link.setScheme(scheme(kind));
    link.setPath(digits);
    return link;
}

bool associationNamesProgram(const QByteArray &fileText, const QString &scheme) {
    // The '=' ends the key, so a longer scheme that starts with the same letters does not match.
    const QByteArray key = "x-scheme-handler/" + scheme.toLatin1() + '=';
    bool removedSection = false;
    for (QByteArray line : fileText.split('\n')) {
        line = line.trimmed();
        if (line.startsWith('[')) {
            removedSection = line == "[Removed Associations]";
            continue;
        }
        if (removedSection || !line.startsWith(key))
            continue;
        // A value may list several programs; "a.desktop;" splits into a name and an empty piece,
        // and a value of ";" alone names none.
        for (const QByteArray &entry : line.mid(key.size()).split(';'))
            if (!entry.trimmed().isEmpty())
                return true;
    }
    return false;
}

bool desktopHandles(Kind kind) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS) && !defined(Q_OS_ANDROID)
    QStringList files = QStandardPaths::locateAll(QStandardPaths::GenericConfigLocation,
                                                  QStringLiteral("mimeapps.list"));
    files += QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                       QStringLiteral("applications/mimeapps.list"));
    files += QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                       QStringLiteral("applications/mimeinfo.cache"));
    for (const QString &path : std::as_const(files)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && associationNamesProgram(file.readAll(), scheme(kind)))
            return true;
    }
    return false;
#else
    Q_UNUSED(kind);
    return true;
#endif
}

void setLauncher(Launcher launcher) {
    customLauncher() = std::move(launcher);
}

Outcome openOrCopy(Kind kind, const QString &number) {
    const QUrl link = build(kind, number);
    if (!link.isValid())
        return Outcome::refused;
    const Launcher &launcher = customLauncher();
    const bool opened = launcher ? launcher(link) : launchWithDesktop(link, kind);
    if (opened)
        return Outcome::opened;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::clipboard()->setText(link.path());
    return Outcome::copied;
}

bool open(Kind kind, const QString &number) {
    const QUrl link = build(kind, number);
    if (!link.isValid())
        return false;
    const Launcher &launcher = customLauncher();
    // The association files are not consulted here, and a failure leaves the clipboard alone.
    return launcher ? launcher(link) : QDesktopServices::openUrl(link);
}

}  // namespace phonelink
