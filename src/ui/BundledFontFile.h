#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The program's own font files under a family name no installed font has, so
// that the font database (fontconfig) never takes a copy the user installed,
// of the same or another version, for them.

// The family the program registers the bundled Vazirmatn faces under.
QString bundledFontFamily();

// The font file with `from` replaced by `to` in the names of its family
// (family, typographic family, full name, unique name, compatible full
// name, WWS family); its PostScript name and the rest stay as they are.
// Returns the file unchanged when it is not a TrueType or OpenType font
// with a name table it can read.
QByteArray fontFileWithFamily(const QByteArray &file, const QString &from, const QString &to);

// Registers a bundled font file with the font database under the program's
// own family (see above). Returns the families the database gives it, none
// when it cannot be read.
QStringList registerBundledFont(const QByteArray &file);
