#pragma once

#include "ui/pdf/PdfBlocks.h"

#include <QFont>
#include <QSizeF>
#include <functional>
#include <stdexcept>

struct PdfFonts;

// The two faces of a document: the regular one for body text, the bold one
// for bold text. Families registered with the font database of the process.
struct PdfTheme {
    QString regularFamily;
    int regularWeight = QFont::Normal;
    QString boldFamily;
    int boldWeight = QFont::Bold;

    // The font of a text style, sized in points (one point per device unit of
    // the document).
    QFont font(const PdfTextStyle &style) const;
};

// Registers both fonts once (later calls with the same bytes reuse them) and
// returns the theme that uses them. Call on the user-interface thread.
// Throws std::runtime_error when a font cannot be read.
PdfTheme pdfThemeFromFonts(const PdfFonts &fonts);

// One multi-page flow of content: A4 portrait, 12 points of margin on every
// side, right to left, content from the top of the page. The body builder
// returns the blocks of the whole document; the footer builder is called for
// each page with its number (from 1) and the page count, and its blocks sit at
// the foot of the page. The layout fails when the document would need more
// pages than the limit. The title is the document's name in its metadata
// (empty: the file's name).
struct PdfMultiPage {
    QSizeF pageSize{595.2756, 841.8898};
    QString title;
    qreal margin = 12;
    int pageLimit = 200;
    PdfTheme theme;
    std::function<PdfBlocks()> body;
    std::function<PdfBlocks(int pageNumber, int pageCount)> footer;
};

PdfMultiPage createPdfMultiPage(std::function<PdfBlocks()> body,
                                std::function<PdfBlocks(int, int)> footer, PdfTheme theme);

// A solid border of width 0.5 in the given colour on all four sides.
PdfBorder pdfThinBorder(const QColor &color);

// The layout needs more pages than the document's limit.
class PdfTooManyPages : public std::runtime_error {
public:
    explicit PdfTooManyPages(int limit)
        : std::runtime_error("the document needs more than " + std::to_string(limit) + " pages") {}
};
