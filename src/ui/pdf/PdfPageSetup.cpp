#include "ui/pdf/PdfPageSetup.h"

#include "core/PdfFonts.h"
#include "ui/BundledFontFile.h"

#include <QHash>
#include <QMutex>
#include <QRawFont>

namespace {

struct RegisteredFont {
    QString family;
    int weight = QFont::Normal;
};

// Font files already handed to the font database, by their bytes: the same
// file is registered once however many documents are written, under the
// program's own family (a copy the user installed never stands in for it).
RegisteredFont registerFont(const QByteArray &bytes) {
    static QMutex mutex;
    static QHash<QByteArray, RegisteredFont> registered;
    QMutexLocker lock(&mutex);
    const auto found = registered.constFind(bytes);
    if (found != registered.cend())
        return *found;
    const QStringList families = registerBundledFont(bytes);
    if (families.isEmpty())
        throw std::runtime_error("a document font cannot be read");
    const QRawFont raw(bytes, 12);
    RegisteredFont font{families.first(), raw.isValid() ? raw.weight() : int(QFont::Normal)};
    registered.insert(bytes, font);
    return font;
}

}  // namespace

QFont PdfTheme::font(const PdfTextStyle &style) const {
    QFont font(style.bold ? boldFamily : regularFamily);
    font.setWeight(QFont::Weight(style.bold ? boldWeight : regularWeight));
    // One device unit is one point in the document, so the pixel size is the
    // size in points.
    font.setPixelSize(qMax(1, qRound(style.size)));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferMatch));
    return font;
}

PdfTheme pdfThemeFromFonts(const PdfFonts &fonts) {
    const RegisteredFont regular = registerFont(fonts.regular);
    const RegisteredFont bold = registerFont(fonts.bold);
    return PdfTheme{regular.family, regular.weight, bold.family, bold.weight};
}

PdfMultiPage createPdfMultiPage(std::function<PdfBlocks()> body,
                                std::function<PdfBlocks(int, int)> footer, PdfTheme theme) {
    PdfMultiPage page;
    page.theme = std::move(theme);
    page.body = std::move(body);
    page.footer = std::move(footer);
    return page;
}

PdfBorder pdfThinBorder(const QColor &color) {
    return PdfBorder{0.5, color};
}
