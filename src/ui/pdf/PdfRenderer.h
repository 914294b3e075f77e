#pragma once

#include "ui/pdf/PdfDocumentModel.h"
#include "ui/pdf/PdfPageSetup.h"

#include <QByteArray>
#include <QString>

// What the document says about itself: its title, the program that made it
// and its language (a BCP 47 tag).
struct PdfDocumentInfo {
    QString title;
    QString creator;
    QString language;
};

// Paints a laid-out document into PDF bytes: the fonts embedded (subsets),
// one point per unit of the model, a link annotation over every text item
// that carries a link. Each text item is written as its glyphs together with
// the text they stand for (a ToUnicode map and, where a glyph stands for
// other text than its first use, ActualText), in reading order, so the PDF's
// text reads back as the text that was laid out. Glyphs of a font that has
// no outlines to embed are drawn as shapes. Throws std::runtime_error when
// the PDF cannot be written.
//
// Safe to run on any thread once the theme's fonts are registered: the PDF
// surface, FreeType and font objects belong to the call.
QByteArray renderPdfDocument(const PdfDocumentModel &model, const PdfTheme &theme, const PdfDocumentInfo &info);
