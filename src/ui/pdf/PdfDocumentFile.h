#pragma once

#include <QByteArray>
#include <QString>

// File names of the documents. A name comes from a party's name or a server
// id, so it never leaves the documents folder: "/", NUL and other control
// characters become "_", so do bidirectional controls (U+061C, U+200E,
// U+200F, U+202A to U+202E, U+2066 to U+2069) and leading dots, the name is
// cut to at most 200 bytes of UTF-8, and an empty result takes `fallback`.
QString safeDocumentName(const QString &name, const QString &fallback);

// "<folder>/<safe name>.pdf", checked to lie directly inside the folder.
// Empty when the folder is empty or the path would leave it.
QString documentPathInFolder(const QString &folder, const QString &name, const QString &fallback);

// Writes the whole file at once: the old content stays until the new one is
// complete. Returns false (and leaves any old file as it was) on failure.
bool writeFileAtomically(const QString &path, const QByteArray &bytes);
