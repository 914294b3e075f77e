#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>

// The two fonts embedded in the PDF documents: the regular face and the bold
// face, as the bytes of their font files.
struct PdfFonts {
    QByteArray regular;
    QByteArray bold;
};

// Reads both fonts from the program's assets (regular first). Throws when an
// asset is missing.
QCoro::Task<PdfFonts> loadPdfFonts();
