#pragma once

#include "ui/pdf/PdfBlocks.h"

#include <QImage>

// The foot of every page of both documents: a full-width black line, then the
// logo (25 x 25), `sentence`, the link to the program's web site and, at the
// far end, "صفحه n از N" in Persian digits.
PdfBlocks pdfDocumentFooter(const QString &sentence, const QImage &logo, int pageNumber, int pageCount);

// The logo drawn in the footer, read from the program's assets.
QImage readPdfLogo();
