#pragma once

#include "ui/pdf/PdfDocumentModel.h"
#include "ui/pdf/PdfPageSetup.h"

// Breaks a multi-page flow into pages, in two passes: the body first, which
// gives the page count, then the footer of every page with its number and the
// count. Boxes and tables break between their children and rows; a table
// repeats its header row on every page it runs onto; anything else moves to
// the next page whole. A block taller than a whole page is cut at the page's
// foot. Throws PdfTooManyPages past the page limit.
//
// Safe to run on any thread once the theme's fonts are registered.
PdfDocumentModel layoutPdfDocument(const PdfMultiPage &document);
