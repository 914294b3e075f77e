#pragma once

#include "core/net/Result.h"
#include "ui/pdf/PdfPageSetup.h"
#include "ui/pdf/PdfRenderer.h"

#include <QString>

// What a document job returns: the path of the written file, or the message
// to show when the document could not be built or written.
using PdfFileResult = Result<QString>;

// The metadata of the program's documents: the title, the program as their
// creator, Persian as their language.
PdfDocumentInfo pdfDocumentInfo(const QString &title);

// Lays out a document, paints it and writes it atomically to
// "<folder>/<safe file name>.pdf" (see safeDocumentName), replacing a file of
// that name. The document's title (or, without one, the file's name) is
// its title in the metadata. Runs on the background worker; never throws.
PdfFileResult writePdfDocument(const PdfMultiPage &document, const QString &folder, const QString &fileName,
                               const QString &fallbackName);

// The messages of a failed document.
QString pdfTooManyPagesMessage();
QString pdfWriteFailedMessage();
