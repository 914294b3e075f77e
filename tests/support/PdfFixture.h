#pragma once

#include "core/PdfFonts.h"
#include "core/storage/BundledAssets.h"
#include "ui/pdf/PdfDocumentModel.h"
#include "ui/pdf/PdfPageSetup.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

// Reading laid-out documents and written PDF files in tests.
namespace pdffixture {

inline PdfTheme theme() {
    ensureBundledAssets();
    PdfFonts fonts;
    QFile regular(QStringLiteral(":/fonts/Vazirmatn-Medium.ttf"));
    QFile bold(QStringLiteral(":/fonts/Vazirmatn-Bold.ttf"));
    regular.open(QIODevice::ReadOnly);
    bold.open(QIODevice::ReadOnly);
    fonts.regular = regular.readAll();
    fonts.bold = bold.readAll();
    return pdfThemeFromFonts(fonts);
}

// The text items of a page, in the order they were laid out.
inline QStringList texts(const PdfPage &page) {
    QStringList result;
    for (const PdfItem &item : page.items)
        if (const auto *text = std::get_if<PdfTextItem>(&item.content))
            result << text->text;
    return result;
}

inline const PdfTextItem *findText(const PdfPage &page, const QString &text) {
    for (const PdfItem &item : page.items)
        if (const auto *found = std::get_if<PdfTextItem>(&item.content); found && found->text == text)
            return found;
    return nullptr;
}

inline QStringList allTexts(const PdfDocumentModel &model) {
    QStringList result;
    for (const PdfPage &page : model.pages)
        result << texts(page);
    return result;
}

inline QString run(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text pdftotext reads from a file, in compatibility form (the shaped
// letter forms back to plain letters) and without bidi marks.
inline QString extractedText(const QString &path) {
    QString text = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")})
                       .normalized(QString::NormalizationForm_KC);
    text.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}]")));
    return text;
}

inline int pageCount(const QString &path) {
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

}  // namespace pdffixture
