/*
 * Turns a free-form name into a PDF path directly inside a folder, and writes bytes to a path in
 * one step. The path is built from the cleaned name and then checked against the folder, with an
 * empty string as the refusal, so callers must test for it before writing.
 */
#include "ui/pdf/PdfDocumentFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// With ".pdf" added a name reaches at most 204 bytes, below the 255 common file systems allow.
constexpr qsizetype maxNameBytes = 200;

// Bidirectional controls would show the name in another order than it is
// (a party named "invoice<U+202E>fdp.exe" would read as "invoiceexe.pdf").
bool isBidiControl(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool isRefused(char32_t c) {
    return c == U'/' || c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029 || isBidiControl(c);
}

}  // namespace

QString safeDocumentName(const QString &name, const QString &fallback) {
    QString result;
    qsizetype bytes = 0;
    bool leading = true;
    for (const char32_t c : name.toUcs4()) {
        char32_t kept = isRefused(c) || (leading && c == U'.') ? U'_' : c;
        // Stays true through a run of dots, so "..a" becomes "__a" while "a.b" is kept.
        if (c != U'.')
            leading = false;
        const QString piece = QString::fromUcs4(&kept, 1);
        const qsizetype size = piece.toUtf8().size();
        // Stops before a character that would not fit whole, so the UTF-8 is never cut inside one.
        if (bytes + size > maxNameBytes)
            break;
        bytes += size;
        result += piece;
    }
    // The fallback is cleaned too; its own empty fallback ends the recursion at "document".
    if (result.trimmed().isEmpty())
        return fallback.isEmpty() ? QStringLiteral("document") : safeDocumentName(fallback, QString());
    return result;
}

QString documentPathInFolder(const QString &folder, const QString &name, const QString &fallback) {
    if (folder.isEmpty())
        return {};
    const QString root = QDir(folder).absolutePath();
    const QString path = QDir::cleanPath(root + QLatin1Char('/') + safeDocumentName(name, fallback) + ".pdf");
    if (QFileInfo(path).absolutePath() != root)
        return {};
    return path;
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes) {
    // Writes go to a temporary file that commit() renames over the target.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
