#pragma once

#include <QByteArray>
#include <QRawFont>

// A font file (TrueType or OpenType) built from the tables of a font in use,
// for the PDF writer to read and embed. Empty when the font has no outlines
// the writer can use.
QByteArray pdfFontFile(const QRawFont &font);
