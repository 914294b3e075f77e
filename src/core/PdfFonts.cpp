/*
 * Loads the bytes of two bundled font files into one record, or fails as a whole when either
 * cannot be opened.
 */
#include "core/PdfFonts.h"

#include "core/storage/BundledAssets.h"

#include <QFile>
#include <stdexcept>

namespace {

QByteArray readAsset(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing font asset: " + path.toStdString());
    return file.readAll();
}

}  // namespace

// Nothing is awaited, so the files are read on the calling thread; an exception reaches the caller
// when it awaits the task.
QCoro::Task<PdfFonts> loadPdfFonts() {
    ensureBundledAssets();
    PdfFonts fonts;
    fonts.regular = readAsset(QStringLiteral(":/fonts/Vazirmatn-Medium.ttf"));
    fonts.bold = readAsset(QStringLiteral(":/fonts/Vazirmatn-Bold.ttf"));
    co_return fonts;
}
