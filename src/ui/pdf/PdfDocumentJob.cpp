/*
 * Runs one document from layout to file and reports the outcome as a result. The path is settled
 * first, so an unusable folder fails before any layout work; the laid-out model is then rendered
 * to bytes in memory, and the disk is touched only when those are complete.
 */
#include "ui/pdf/PdfDocumentJob.h"

#include "core/AppLog.h"
#include "ui/pdf/PdfDocumentFile.h"
#include "ui/pdf/PdfLayout.h"
#include "ui/pdf/PdfRenderer.h"

#include <QFileInfo>

QString pdfTooManyPagesMessage() {
    // The 200 is fixed text, so it has to change together with the limit behind PdfTooManyPages.
    return QStringLiteral("این سند بیش از ۲۰۰ صفحه می‌شود و ساخته نشد");
}

QString pdfWriteFailedMessage() {
    return QStringLiteral("ذخیره فایل PDF ممکن نشد");
}

PdfDocumentInfo pdfDocumentInfo(const QString &title) {
    return PdfDocumentInfo{title, QStringLiteral("نیوارو"), QStringLiteral("fa")};
}

PdfFileResult writePdfDocument(const PdfMultiPage &document, const QString &folder, const QString &fileName,
                               const QString &fallbackName) {
    try {
        const QString path = documentPathInFolder(folder, fileName, fallbackName);
        if (path.isEmpty())
            return PdfFileResult::failure(pdfWriteFailedMessage());
        const PdfDocumentModel model = layoutPdfDocument(document);
        // Only the last suffix is dropped: "a.b.pdf" gives the title "a.b".
        const QString title = document.title.isEmpty() ? QFileInfo(path).completeBaseName() : document.title;
        const QByteArray bytes = renderPdfDocument(model, document.theme, pdfDocumentInfo(title));
        // Empty output counts as a failure and must be tested before writing, or it would replace
        // an existing document with an empty file.
        if (bytes.isEmpty() || !writeFileAtomically(path, bytes))
            return PdfFileResult::failure(pdfWriteFailedMessage());
        return PdfFileResult::success(path);
    } catch (const PdfTooManyPages &) {
        return PdfFileResult::failure(pdfTooManyPagesMessage());
    } catch (const std::exception &error) {
        qCWarning(appLog) << "PDF document failed:" << error.what();
        return PdfFileResult::failure(pdfWriteFailedMessage());
    }
}
