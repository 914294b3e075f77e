/*
 * Paints a laid-out document onto a cairo PDF surface and returns the bytes. renderPdfDocument
 * builds one CairoPdf, sets its metadata, paints the pages in order, and passes the bytes from
 * finish on to finishCairoPdf. Each item goes to the painter of its kind; text is laid out again
 * by Qt and handed to cairo as glyphs with their text, or as outlines when FreeType cannot open
 * the font. Font faces and image surfaces are kept for the whole document and shared by its pages.
 * Drawing errors are not checked along the way but in finish, which comes last and runs once.
 */
#include "ui/pdf/PdfRenderer.h"

#include "ui/pdf/PdfFinishing.h"
#include "ui/pdf/PdfFontFile.h"
#include "ui/pdf/PdfTextRuns.h"

#include <QHash>
#include <QMutex>
#include <QPageSize>
#include <QPainterPath>
#include <QTextLayout>

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

// Merges several lambdas into one callable whose overloads std::visit picks by the type held.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// The FreeType library of one document. Its faces may outlive the document in
// cairo's font caches, so each face keeps the library alive, and the library
// is closed when the last of them is released (on whatever thread that is).
struct FreeTypeLibrary {
    FT_Library library = nullptr;
    QMutex mutex;  // FreeType creates and frees the faces of one library one at a time

    FreeTypeLibrary() {
        if (FT_Init_FreeType(&library) != 0)
            throw std::runtime_error("FreeType cannot start");
    }
    ~FreeTypeLibrary() { FT_Done_FreeType(library); }
    FreeTypeLibrary(const FreeTypeLibrary &) = delete;
    FreeTypeLibrary &operator=(const FreeTypeLibrary &) = delete;
};

// What a cairo font face owns: the FreeType face and the font file it reads.
struct FaceOwner {
    // Keeps the mutex and the library that releaseFace needs, even when the CairoPdf is already
    // gone.
    std::shared_ptr<FreeTypeLibrary> library;
    // FreeType reads a memory face from this buffer without copying it, so the bytes must stay
    // until FT_Done_Face.
    QByteArray file;
    // Has to be closed by hand under the library's mutex; deleting the owner does not close it.
    FT_Face face = nullptr;
};

// Cairo tells user data apart by the address of the key, so the key needs one fixed place and no
// content.
const cairo_user_data_key_t faceOwnerKey{};

// Cairo calls this when the last reference to a font face goes. The face is closed before its file
// bytes are freed, and the lock ends before the delete: the owner may hold the last reference to
// the library, whose mutex must not be destroyed while locked.
void releaseFace(void *data) {
    auto *owner = static_cast<FaceOwner *>(data);
    {
        QMutexLocker lock(&owner->library->mutex);
        FT_Done_Face(owner->face);
    }
    delete owner;
}

// Cairo's write callback; the closure is the m_bytes of the CairoPdf that made the surface.
cairo_status_t appendToBytes(void *closure, const unsigned char *data, unsigned int length) {
    static_cast<QByteArray *>(closure)->append(reinterpret_cast<const char *>(data), qsizetype(length));
    return CAIRO_STATUS_SUCCESS;
}

void setColor(cairo_t *cr, const QColor &color) {
    cairo_set_source_rgba(cr, color.redF(), color.greenF(), color.blueF(), color.alphaF());
}

// Qt places glyphs on a grid of 1/64 of a device unit (its fixed-point
// type cuts the text's position to it), so the glyphs land where Qt drew them.
qreal onQtGrid(qreal value) {
    // The cast drops the fraction instead of rounding: 10.03 * 64 = 641.92 becomes 641, which
    // gives 10.015625.
    return qreal(qint64(value * 64)) / 64;
}

// Walks clockwise from the end of the top-left corner. Qt counts angles counter-clockwise with 90
// at the top, so each corner sweeps by -90. A corner of radius zero gets no arc and stays sharp.
QPainterPath roundedPath(const QRectF &rect, const PdfRadii &radii) {
    QPainterPath path;
    if (radii.isZero()) {
        path.addRect(rect);
        return path;
    }
    // No radius may exceed half the shorter side, or two corners would overlap: a 100 by 20 box
    // asking for 30 gets 10.
    const qreal limit = std::min(rect.width(), rect.height()) / 2;
    const qreal tl = std::min(radii.topLeft, limit);
    const qreal tr = std::min(radii.topRight, limit);
    const qreal br = std::min(radii.bottomRight, limit);
    const qreal bl = std::min(radii.bottomLeft, limit);
    path.moveTo(rect.left() + tl, rect.top());
    path.lineTo(rect.right() - tr, rect.top());
    if (tr > 0)
        path.arcTo(QRectF(rect.right() - 2 * tr, rect.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(rect.right(), rect.bottom() - br);
    if (br > 0)
        path.arcTo(QRectF(rect.right() - 2 * br, rect.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(rect.left() + bl, rect.bottom());
    if (bl > 0)
        path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(rect.left(), rect.top() + tl);
    if (tl > 0)
        path.arcTo(QRectF(rect.left(), rect.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

// The path as cairo draws it: the same lines and Bézier curves.
void addPath(cairo_t *cr, const QPainterPath &path) {
    cairo_new_path(cr);
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            cairo_move_to(cr, element.x, element.y);
            break;
        case QPainterPath::LineToElement:
            cairo_line_to(cr, element.x, element.y);
            break;
        // Qt stores a cubic curve as three elements: the first control point here, then the second
        // control point and the end point as data elements. All three are used at once and the
        // index skips the other two.
        case QPainterPath::CurveToElement: {
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            cairo_curve_to(cr, element.x, element.y, c2.x, c2.y, end.x, end.y);
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    // Qt closes a subpath with a plain line back to its start. Telling cairo that it is closed
    // makes a stroke join there instead of ending in two caps. Fills do not depend on this, since
    // cairo closes open subpaths when it fills.
    if (path.elementCount() > 1 && path.elementAt(0).x == path.elementAt(path.elementCount() - 1).x &&
        path.elementAt(0).y == path.elementAt(path.elementCount() - 1).y)
        cairo_close_path(cr);
}

class CairoPdf {
public:
    // The surface keeps the address of m_bytes and writes there until it is finished. A failure
    // here is not checked at once; it leaves the context in an error state that finish reports.
    CairoPdf(const QSizeF &pageSize, const PdfTheme &theme) : m_theme(theme) {
        m_surface = cairo_pdf_surface_create_for_stream(appendToBytes, &m_bytes, pageSize.width(), pageSize.height());
        m_cr = cairo_create(m_surface);
    }
    ~CairoPdf() {
        if (m_cr)
            cairo_destroy(m_cr);
        for (cairo_surface_t *image : std::as_const(m_images))
            cairo_surface_destroy(image);
        // This drops only the document's own reference; releaseFace runs once cairo has let go of
        // the face too. Null entries mark fonts without a usable face.
        for (cairo_font_face_t *face : std::as_const(m_faces))
            if (face)
                cairo_font_face_destroy(face);
        // Destroying a surface that was never finished still writes to m_bytes, which is alive
        // here because members are destroyed after this body.
        if (m_surface)
            cairo_surface_destroy(m_surface);
    }
    // A copy would release the same cairo objects twice, and the surface would still write into
    // the first object's bytes.
    CairoPdf(const CairoPdf &) = delete;
    CairoPdf &operator=(const CairoPdf &) = delete;

    void setMetadata(const QString &title, const QString &creator) {
        cairo_pdf_surface_set_metadata(m_surface, CAIRO_PDF_METADATA_TITLE, title.toUtf8().constData());
        cairo_pdf_surface_set_metadata(m_surface, CAIRO_PDF_METADATA_CREATOR, creator.toUtf8().constData());
    }

    void paintPage(const PdfPage &page) {
        for (const PdfItem &item : page.items) {
            // Save and restore keep an item's clip, colour and scaling from reaching the next
            // item. The current path is not part of that state, so each painter must leave it
            // empty.
            cairo_save(m_cr);
            if (item.clip) {
                cairo_rectangle(m_cr, item.clip->x(), item.clip->y(), item.clip->width(), item.clip->height());
                cairo_clip(m_cr);
            }
            // Every kind of item needs a lambda here; a new kind without a matching one does not
            // compile.
            std::visit(Overloaded{
                           [&](const PdfFrameItem &frame) { paintFrame(frame); },
                           [&](const PdfTextItem &text) { paintText(text); },
                           [&](const PdfImageItem &image) { paintImage(image); },
                           [&](const PdfLineItem &line) { paintLine(line); },
                       },
                       item.content);
            cairo_restore(m_cr);
        }
        cairo_show_page(m_cr);
    }

    QByteArray finish() {
        // A failed drawing call leaves cairo in an error state that ignores
        // everything after it: such a document is not written.
        const cairo_status_t drawing = cairo_status(m_cr);
        // The status was read first because the context is gone after this. Clearing the pointer
        // keeps the destructor from releasing it again.
        cairo_destroy(m_cr);
        m_cr = nullptr;
        if (drawing != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error(std::string("the PDF cannot be drawn: ") + cairo_status_to_string(drawing));
        // Finishing writes the rest of the PDF through appendToBytes, so the bytes are complete,
        // and the status final, only after this call.
        cairo_surface_finish(m_surface);
        const cairo_status_t status = cairo_surface_status(m_surface);
        if (status != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error(std::string("the PDF cannot be written: ") + cairo_status_to_string(status));
        return std::move(m_bytes);
    }

private:
    void paintFrame(const PdfFrameItem &frame) {
        // One path serves both fill and border. The border is stroked last and centred on the
        // edge, so a width of 0.5 puts 0.25 outside the rectangle and covers 0.25 of the fill.
        addPath(m_cr, roundedPath(frame.rect, frame.radii));
        if (frame.fill.isValid()) {
            setColor(m_cr, frame.fill);
            cairo_fill_preserve(m_cr);
        }
        if (frame.border && frame.border->width > 0) {
            setColor(m_cr, frame.border->color);
            cairo_set_line_width(m_cr, frame.border->width);
            cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_BEVEL);
            cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_SQUARE);
            cairo_stroke_preserve(m_cr);
        }
        // Both calls above preserve the path, and cairo_restore does not clear it; left over, it
        // would be added to the next item's clip or line.
        cairo_new_path(m_cr);
    }

    void paintLine(const PdfLineItem &line) {
        setColor(m_cr, line.color);
        cairo_set_line_width(m_cr, line.width);
        cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_BUTT);
        cairo_move_to(m_cr, line.line.x1(), line.line.y1());
        cairo_line_to(m_cr, line.line.x2(), line.line.y2());
        cairo_stroke(m_cr);
    }

    // Scales the image to cover the rectangle and cuts what lies outside.
    void paintImage(const PdfImageItem &item) {
        if (item.image.isNull() || item.rect.isEmpty())
            return;
        const QSizeF source = item.image.size();
        // The larger ratio fills both sides. A 200 by 100 image in a 50 by 50 box has ratios 0.25
        // and 0.5: at 0.5 the box shows 100 by 100 source pixels, and 50 are cut from the left and
        // from the right.
        const qreal scale = std::max(item.rect.width() / source.width(), item.rect.height() / source.height());
        const QSizeF shown(item.rect.width() / scale, item.rect.height() / scale);
        const QPointF cut((source.width() - shown.width()) / 2, (source.height() - shown.height()) / 2);
        // The clip is set in page units, so it must come before the translation and the scale. All
        // three end with the restore in paintPage.
        cairo_rectangle(m_cr, item.rect.x(), item.rect.y(), item.rect.width(), item.rect.height());
        cairo_clip(m_cr);
        cairo_translate(m_cr, item.rect.x(), item.rect.y());
        cairo_scale(m_cr, scale, scale);
        cairo_set_source_surface(m_cr, imageSurface(item.image), -cut.x(), -cut.y());
        // The filter belongs to the source pattern, so it is set after the source is chosen.
        cairo_pattern_set_filter(cairo_get_source(m_cr), CAIRO_FILTER_FAST);
        cairo_paint(m_cr);
    }

    // One surface per image of the document, so each is written once.
    cairo_surface_t *imageSurface(const QImage &image) {
        // The key is that of the image as given, not of the converted copy, whose key would be new
        // each time. Copies of a QImage that share their pixels share the key.
        const auto found = m_images.constFind(image.cacheKey());
        if (found != m_images.cend())
            return *found;
        // This matches cairo's ARGB32: four bytes a pixel, with the colours multiplied by the
        // alpha.
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, argb.width(), argb.height());
        cairo_surface_flush(surface);
        unsigned char *data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        // Rows are copied one by one because the two images may pad their rows differently.
        for (int y = 0; y < argb.height(); ++y)
            std::memcpy(data + qsizetype(y) * stride, argb.constScanLine(y), size_t(argb.width()) * 4);
        // Cairo must be told that the pixels were changed behind its back, just as it had to flush
        // before they were touched.
        cairo_surface_mark_dirty(surface);
        m_images.insert(image.cacheKey(), surface);
        return surface;
    }

    void paintText(const PdfTextItem &item) {
        // The item is set again as one unwrapped line, and the glyph positions are read from that
        // line.
        QTextLayout layout(item.text, m_theme.font(item.style));
        QTextOption option(item.alignment);
        option.setTextDirection(item.direction);
        option.setWrapMode(QTextOption::NoWrap);
        option.setUseDesignMetrics(true);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            layout.endLayout();
            return;
        }
        // Alignment works within this width, so it decides where centred or right-aligned text
        // starts.
        line.setLineWidth(item.rect.width());
        line.setPosition(QPointF(0, 0));
        layout.endLayout();

        setColor(m_cr, item.style.color);
        // Glyph positions are relative to the layout, so the item's corner is added to each of
        // them.
        const QPointF origin = item.rect.topLeft();
        for (const PdfGlyphSpan &span : pdfGlyphSpans(line, item.text)) {
            // Shapes are the marks taken out of the clusters. They are drawn in either case, while
            // the glyphs become outlines only when there is no face.
            paintOutlines(span.font, span.shapes, origin);
            cairo_font_face_t *face = fontFace(span.font);
            if (!face) {
                paintOutlines(span.font, span.glyphs, origin);
                continue;
            }
            cairo_set_font_face(m_cr, face);
            cairo_set_font_size(m_cr, span.font.pixelSize());
            std::vector<cairo_glyph_t> glyphs;
            glyphs.reserve(span.glyphs.size());
            for (const PdfGlyph &glyph : span.glyphs)
                glyphs.push_back(cairo_glyph_t{glyph.index, onQtGrid(origin.x() + glyph.position.x()),
                                               onQtGrid(origin.y() + glyph.position.y())});
            // The bytes of the clusters must add up to the UTF-8 length and their glyphs to the
            // glyph count, or cairo rejects the call. Flags of zero mean that text and glyphs run
            // in the same order.
            std::vector<cairo_text_cluster_t> clusters;
            clusters.reserve(span.clusters.size());
            for (const PdfGlyphCluster &cluster : span.clusters)
                clusters.push_back(cairo_text_cluster_t{cluster.bytes, cluster.glyphs});
            cairo_show_text_glyphs(m_cr, span.utf8.constData(), int(span.utf8.size()), glyphs.data(),
                                   int(glyphs.size()), clusters.data(), int(clusters.size()),
                                   cairo_text_cluster_flags_t(0));
        }

        if (!item.link.isEmpty()) {
            // The link covers the text's advance on its line.
            const qreal a = line.cursorToX(0);
            // In right-to-left text the start lies to the right of the end, hence the minimum and
            // the absolute value: 80 and 20 give a left edge of 20 and a width of 60.
            const qreal b = line.cursorToX(int(item.text.size()));
            const QRectF area(origin.x() + std::min(a, b), origin.y(), std::abs(b - a), item.rect.height());
            QString uri = item.link.toString(QUrl::FullyEncoded);
            // Backslashes are doubled first; done second, this would also double those put before
            // the quotes.
            uri.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
            const QByteArray attributes = QStringLiteral("uri='%1' rect=[%2 %3 %4 %5]")
                                              .arg(uri)
                                              .arg(area.x(), 0, 'f', 4)
                                              .arg(area.y(), 0, 'f', 4)
                                              .arg(area.width(), 0, 'f', 4)
                                              .arg(area.height(), 0, 'f', 4)
                                              .toUtf8();
            cairo_tag_begin(m_cr, CAIRO_TAG_LINK, attributes.constData());
            cairo_tag_end(m_cr, CAIRO_TAG_LINK);
        }
    }

    // Glyphs drawn as their outlines (they carry no text): those of a font
    // the PDF cannot embed, and marks off the baseline.
    void paintOutlines(const QRawFont &font, const std::vector<PdfGlyph> &glyphs, const QPointF &origin) {
        for (const PdfGlyph &glyph : glyphs) {
            // The outline is relative to the glyph's own origin. It is empty for glyphs such as a
            // space.
            const QPainterPath outline = font.pathForGlyph(glyph.index);
            if (outline.isEmpty())
                continue;
            cairo_save(m_cr);
            cairo_translate(m_cr, origin.x() + glyph.position.x(), origin.y() + glyph.position.y());
            addPath(m_cr, outline);
            // The outline's own rule decides which inner contours stay open as holes.
            cairo_set_fill_rule(m_cr, outline.fillRule() == Qt::WindingFill ? CAIRO_FILL_RULE_WINDING
                                                                            : CAIRO_FILL_RULE_EVEN_ODD);
            cairo_fill(m_cr);
            cairo_restore(m_cr);
        }
    }

    // The cairo face of a font a glyph run uses, made once per document from
    // the font's own tables; none when the font has no outlines to embed.
    cairo_font_face_t *fontFace(const QRawFont &font) {
        // The size is not part of the key, as paintText sets it for each span; one face serves all
        // sizes of a font.
        const QString key = font.familyName() + QLatin1Char('\n') + font.styleName() + QLatin1Char('\n') +
                            QString::number(font.weight()) + QLatin1Char('\n') + QString::number(int(font.style()));
        const auto found = m_faces.constFind(key);
        if (found != m_faces.cend())
            return *found;
        if (!m_library)
            m_library = std::make_shared<FreeTypeLibrary>();
        auto owner = std::make_unique<FaceOwner>();
        owner->library = m_library;
        owner->file = pdfFontFile(font);
        {
            QMutexLocker lock(&m_library->mutex);
            if (owner->file.isEmpty() ||
                FT_New_Memory_Face(m_library->library, reinterpret_cast<const FT_Byte *>(owner->file.constData()),
                                   FT_Long(owner->file.size()), 0, &owner->face) != 0) {
                // The failure is remembered too, so later runs of this font go straight to
                // outlines.
                m_faces.insert(key, nullptr);
                return nullptr;
            }
        }
        cairo_font_face_t *face = cairo_ft_font_face_create_for_ft_face(owner->face, FT_LOAD_NO_HINTING);
        // On success cairo takes over the owner and frees it through releaseFace. On failure
        // nothing was handed over, so the face is closed here and the unique_ptr frees the rest.
        if (cairo_font_face_set_user_data(face, &faceOwnerKey, owner.get(), releaseFace) != CAIRO_STATUS_SUCCESS) {
            cairo_font_face_destroy(face);
            QMutexLocker lock(&m_library->mutex);
            FT_Done_Face(owner->face);
            throw std::runtime_error("a document font cannot be used");
        }
        owner.release();
        m_faces.insert(key, face);
        return face;
    }

    // Held by reference: the theme must outlive this object.
    const PdfTheme &m_theme;
    QByteArray m_bytes;
    cairo_surface_t *m_surface = nullptr;
    cairo_t *m_cr = nullptr;
    std::shared_ptr<FreeTypeLibrary> m_library;
    // A null value means the font has no usable face and is drawn as outlines.
    QHash<QString, cairo_font_face_t *> m_faces;
    QHash<qint64, cairo_surface_t *> m_images;
};

}  // namespace

QByteArray renderPdfDocument(const PdfDocumentModel &model, const PdfTheme &theme, const PdfDocumentInfo &info) {
    // The page box in whole points, as A4 has always been written.
    const QSizeF pageSize =
        QPageSize(model.pageSize, QPageSize::Point, QString(), QPageSize::FuzzyMatch).sizePoints();
    // A model page of 595.2756 by 841.8898 becomes 595 by 842 here. The items keep their
    // coordinates; nothing is scaled to the rounded box.
    CairoPdf pdf(pageSize, theme);
    pdf.setMetadata(info.title, info.creator);
    for (const PdfPage &page : model.pages)
        pdf.paintPage(page);
    // A language tag is plain ASCII, so Latin-1 loses nothing.
    return finishCairoPdf(pdf.finish(), info.language.toLatin1());
}
