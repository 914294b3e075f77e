#pragma once

#include "ui/pdf/PdfDocumentModel.h"
#include "ui/pdf/PdfPageSetup.h"

#include <QByteArray>

// Paints a laid-out document into PDF bytes: the fonts embedded, one point per
// device unit, a link annotation over every text item that carries a link.
// Safe to run on any thread once the theme's fonts are registered.
QByteArray renderPdfDocument(const PdfDocumentModel &model, const PdfTheme &theme, const QString &title);
