/*
 * Builds the footer as a thin divider followed by one row, and loads the logo that goes into that
 * row. The flexible gap takes up the width the other children leave, which pushes the page count
 * to the far end.
 */
#include "ui/pdf/PdfFooter.h"

#include "BuildConfig.h"
#include "core/format/PersianDigits.h"
#include "core/storage/BundledAssets.h"

namespace {

const QColor footerGrey(97, 97, 97);
const QColor linkBlue(25, 118, 210);

}  // namespace

PdfBlocks pdfDocumentFooter(const QString &sentence, const QImage &logo, int pageNumber, int pageCount) {
    PdfRow row;
    row.children.emplace_back(PdfImage{logo, QSizeF(25, 25)});
    row.children.emplace_back(PdfSpace{4});
    row.children.emplace_back(PdfText{sentence, PdfTextStyle{false, 12, footerGrey}});
    row.children.emplace_back(PdfSpace{4});
    PdfText link{QString::fromUtf8(buildconfig::websiteName), PdfTextStyle{false, 12, linkBlue}};
    // Set here so the site's name is laid out left to right whatever the text around it does.
    link.direction = Qt::LeftToRight;
    link.link = QUrl(QString::fromUtf8(buildconfig::websiteUrl));
    row.children.emplace_back(std::move(link));
    row.children.emplace_back(PdfFlexGap{});
    row.children.emplace_back(PdfText{QStringLiteral("صفحه ") + toPersianDigits(QString::number(pageNumber)) +
                                          QStringLiteral(" از ") + toPersianDigits(QString::number(pageCount)),
                                      PdfTextStyle{true, 14, footerGrey}});
    PdfBlocks blocks;
    blocks.emplace_back(PdfDivider{0.5, Qt::black, 0});
    blocks.emplace_back(std::move(row));
    return blocks;
}

QImage readPdfLogo() {
    // Comes before the resource path is opened; a QImage whose file cannot be read is null.
    ensureBundledAssets();
    return QImage(QStringLiteral(":/images/logo.png"));
}
