/*
 * Turns an icon, named by family and code point or directly by its Material glyph, into a QIcon or
 * a QPixmap drawn with the icon font. A code point is first looked up in iconTable; an unmapped
 * one is logged and becomes a question sign. Icons are backed by GlyphIconEngine, which paints the
 * glyph afresh for the size asked, while a pixmap is painted once at the application's pixel
 * ratio. Both ways end in paintGlyph(), which takes its font from materialIconFont().
 */
#include "ui/Icons.h"

#include "ui/AppTheme.h"
#include "core/AppLog.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>

#include <array>

namespace {

struct IconEntry {
    IconFont font;
    // Matched together with `font`. The first matching row wins, so a pair entered twice would
    // leave the later row unused.
    int codePoint;
    char16_t glyph;
    const char *meaning;
};

// Every code point the screens name, with the Material sign drawn for it.
constexpr std::array iconTable{
    // The toolkit's standard set.
    IconEntry{IconFont::standard, 57882, 0xe3c9, "edit"},
    IconEntry{IconFont::standard, 57912, 0xe001, "error"},
    IconEntry{IconFont::standard, 58397, 0xe5e1, "next (forward arrow)"},
    IconEntry{IconFont::standard, 59711, 0xe8fd, "question"},
    IconEntry{IconFont::standard, 63235, 0xe62f, "VPN"},
    // The platform-style set.
    IconEntry{IconFont::platform, 62318, 0xe5cd, "close the image preview"},
    IconEntry{IconFont::platform, 62453, 0xe412, "camera"},
    IconEntry{IconFont::platform, 62462, 0xe86c, "success"},
    IconEntry{IconFont::platform, 62469, 0xe5cd, "close a sheet"},
    IconEntry{IconFont::platform, 62540, 0xe88e, "information"},
    IconEntry{IconFont::platform, 62660, 0xe92e, "delete"},
    IconEntry{IconFont::platform, 62661, 0xe872, "remove the attached image"},
    IconEntry{IconFont::platform, 62700, 0xe0b5, "income (money received)"},
    IconEntry{IconFont::platform, 62759, 0xe0b2, "outcome (money paid)"},
    IconEntry{IconFont::platform, 62905, 0xe43e, "attach an image"},
    IconEntry{IconFont::platform, 63335, 0xe413, "gallery"},
    IconEntry{IconFont::platform, 63645, 0xe648, "offline"},
    IconEntry{IconFont::platform, 63750, 0xe429, "filter and sort"},
};

// The same sign as the mapped "question" entry, so the glyph alone does not tell that a lookup
// failed; hasIconGlyph() does.
constexpr char16_t unknownGlyph = 0xe8fd;  // help_outline

const IconEntry *findEntry(IconFont font, int codePoint) {
    for (const IconEntry &entry : iconTable)
        if (entry.font == font && entry.codePoint == codePoint)
            return &entry;
    return nullptr;
}

// An invalid colour, the default argument, stands for the theme's text colour. It is read when the
// icon or pixmap is made and then kept, so an existing icon does not follow a later change of
// theme.
QColor resolved(const QColor &color) {
    return color.isValid() ? color : appTheme().text;
}

// Draws one glyph of the icon font, centred, filling the height of the rect.
void paintGlyph(QPainter *painter, const QRectF &rect, char16_t glyph, const QColor &color) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    // The shorter side sets the font size, fractions cut off: a rect of 30 × 24.5 gives 24. The
    // floor of 1 is there because QFont refuses a pixel size of zero or less.
    const int side = static_cast<int>(std::min(rect.width(), rect.height()));
    painter->setFont(materialIconFont(std::max(1, side)));
    painter->setPen(color);
    painter->drawText(rect, Qt::AlignCenter, QString(QChar(glyph)));
    painter->restore();
}

class GlyphIconEngine : public QIconEngine {
public:
    GlyphIconEngine(char16_t glyph, QColor color) : m_glyph(glyph), m_color(std::move(color)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override {
        paintGlyph(painter, rect, m_glyph, colorFor(mode));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        // Painting is done in device pixels: 24 × 24 at scale 2 fills 48 × 48. The ratio is set
        // after painting, since a painter opened on a pixmap of ratio 2 would read the same
        // coordinates as logical ones and draw the glyph twice as large.
        QPixmap pixmap(size * scale);
        pixmap.fill(Qt::transparent);
        {
            QPainter painter(&pixmap);
            paintGlyph(&painter, QRectF(QPointF(0, 0), QSizeF(size * scale)), m_glyph, colorFor(mode));
        }
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }

    QIconEngine *clone() const override { return new GlyphIconEngine(m_glyph, m_color); }
    QString key() const override { return QStringLiteral("nivaro-glyph"); }

private:
    QColor colorFor(QIcon::Mode mode) const {
        // Fading multiplies the colour's own alpha, so a translucent colour stays in proportion:
        // 1.0 becomes 0.38 and 0.5 becomes 0.19. Modes other than Disabled use the colour as it
        // is.
        QColor color = m_color;
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.38f);
        return color;
    }

    char16_t m_glyph;
    QColor m_color;
};

}  // namespace

char16_t iconGlyph(IconFont font, int codePoint) {
    if (const IconEntry *entry = findEntry(font, codePoint))
        return entry->glyph;
    qCWarning(appLog) << "no sign for icon code point" << codePoint;
    return unknownGlyph;
}

bool hasIconGlyph(IconFont font, int codePoint) {
    return findEntry(font, codePoint) != nullptr;
}

QFont materialIconFont(int pixelSize) {
    loadBundledFonts();
    QFont font(appTheme().iconFontFamily);
    font.setPixelSize(pixelSize);
    // Keeps Qt from borrowing a glyph this font lacks from some other font.
    font.setStyleStrategy(QFont::NoFontMerging);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QIcon materialIcon(char16_t glyph, const QColor &color) {
    loadBundledFonts();
    // The QIcon takes ownership of the engine.
    return QIcon(new GlyphIconEngine(glyph, resolved(color)));
}

QIcon icon(IconFont font, int codePoint, const QColor &color) {
    return materialIcon(iconGlyph(font, codePoint), color);
}

QPixmap materialPixmap(char16_t glyph, int size, const QColor &color) {
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        paintGlyph(&painter, QRectF(0, 0, size * ratio, size * ratio), glyph, resolved(color));
    }
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QPixmap iconPixmap(IconFont font, int codePoint, int size, const QColor &color) {
    return materialPixmap(iconGlyph(font, codePoint), size, color);
}
