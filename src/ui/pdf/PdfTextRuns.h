#pragma once

#include <QByteArray>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <QTextLine>
#include <vector>

// The glyphs of a laid-out line with the text each group of them stands for,
// ready for a PDF writer that keeps both (cairo_show_text_glyphs).

struct PdfGlyph {
    quint32 index = 0;
    QPointF position;  // the glyph's origin on the baseline, in layout coordinates
};

// `glyphs` glyphs of a span stand for `bytes` bytes of its UTF-8 text.
struct PdfGlyphCluster {
    int bytes = 0;
    int glyphs = 0;
};

// Glyphs of one font, in the order they are written, with their clusters in
// the same order; `utf8` is the clusters' texts one after the other.
struct PdfGlyphSpan {
    QRawFont font;
    QByteArray utf8;
    std::vector<PdfGlyph> glyphs;
    std::vector<PdfGlyphCluster> clusters;
    // Glyphs of the same font drawn as shapes only, standing for no text:
    // marks raised or lowered off the baseline, whose text the glyphs of
    // their cluster on the baseline carry.
    std::vector<PdfGlyph> shapes;
};

// The glyphs Qt draws for the first line of a layout of `text`, exactly where
// it draws them, grouped into clusters: the smallest groups of glyphs that
// stand for whole characters (a letter and its marks, a ligature, a letter
// with a zero-width joiner or non-joiner). Every character of the line belongs
// to one cluster.
//
// The order is the reading order of the line, made for text extraction,
// which reads glyphs left to right: the line's direction runs in logical
// order; in a left-to-right run the clusters follow each other; in a
// right-to-left run each word (a stretch of letters) is written left to right
// as it is seen, the words and the characters between them (spaces,
// punctuation) in logical order.
//
// A right-to-left word is written as one cluster: all its glyphs, the first
// starting where the word starts and the last ending where it ends, with the
// word's text in the order it is seen (reversed, after a right-to-left mark
// when it would start with a mark), which the PDF carries as the word's
// ActualText, in one text object. Readers that honour it (poppler, PDFium)
// reverse it back and read the word whole, whatever its glyphs stand for one
// by one (a letter's joining form, a ligature, a letter with its marks).
//
// A glyph off the baseline (a mark placed above or below its letter) whose
// cluster has a glyph on the baseline is left to the shapes: written as a
// glyph, it would start a text object of its own on another baseline, which
// readers that group text objects into lines by their baselines (PDFium)
// take for a line of its own, and they then read its word twice or out of
// its place.
std::vector<PdfGlyphSpan> pdfGlyphSpans(const QTextLine &line, const QString &text);
