#pragma once

#include <QByteArray>

// The last touches on a PDF written by cairo's PDF surface:
// - the glyph widths of the embedded fonts (/W, /Widths) exact: cairo writes
//   them cut to whole thousandths of the em while it places the glyphs by
//   their exact advances, so a reader drifts a little further from the
//   intended glyph positions with every glyph of a text object;
// - the text of every glyph in the fonts' ToUnicode maps plain letters:
//   cairo takes a glyph's text from the font's own character map when the
//   glyph is first drawn without a text of its own (inside a span that
//   carries its text as a whole), and there a letter's joining form is an
//   Arabic presentation form, which readers would give for the letter
//   wherever the glyph is drawn; and where that map has no text for a glyph
//   (cairo writes U+FFFD), the text the spans that carry their words' text
//   whole show it stands for (never U+FFFD, which readers copy);
// - the document's language (/Lang) in its catalog, when given.
// The cross-reference table follows the moved objects. Bytes it does not
// understand come back unchanged.
QByteArray finishCairoPdf(const QByteArray &pdf, const QByteArray &language);
