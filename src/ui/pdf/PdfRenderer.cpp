#include "ui/pdf/PdfRenderer.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextLayout>

namespace {

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

QPainterPath roundedPath(const QRectF &rect, const PdfRadii &radii) {
    QPainterPath path;
    if (radii.isZero()) {
        path.addRect(rect);
        return path;
    }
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

void paintFrame(QPainter &painter, const PdfFrameItem &frame) {
    const QPainterPath path = roundedPath(frame.rect, frame.radii);
    if (frame.fill.isValid())
        painter.fillPath(path, frame.fill);
    if (frame.border && frame.border->width > 0)
        painter.strokePath(path, QPen(frame.border->color, frame.border->width));
}

void paintText(QPainter &painter, const PdfTheme &theme, const PdfTextItem &item) {
    QTextLayout layout(item.text, theme.font(item.style));
    QTextOption option(item.alignment);
    option.setTextDirection(item.direction);
    option.setWrapMode(QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    if (!item.link.isEmpty()) {
        QTextCharFormat format;
        format.setAnchor(true);
        format.setAnchorHref(item.link.toString(QUrl::FullyEncoded));
        layout.setFormats({QTextLayout::FormatRange{0, int(item.text.size()), format}});
    }
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(item.rect.width());
        line.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
    painter.setPen(item.style.color);
    layout.draw(&painter, item.rect.topLeft());
}

// Scales the image to cover the rectangle and cuts what lies outside.
void paintImage(QPainter &painter, const PdfImageItem &item) {
    if (item.image.isNull() || item.rect.isEmpty())
        return;
    const QSizeF source = item.image.size();
    const qreal scale = std::max(item.rect.width() / source.width(), item.rect.height() / source.height());
    const QSizeF shown(item.rect.width() / scale, item.rect.height() / scale);
    const QRectF cut(QPointF((source.width() - shown.width()) / 2, (source.height() - shown.height()) / 2), shown);
    painter.drawImage(item.rect, item.image, cut);
}

}  // namespace

QByteArray renderPdfDocument(const PdfDocumentModel &model, const PdfTheme &theme, const QString &title) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(model.pageSize, QPageSize::Point, QString(), QPageSize::FuzzyMatch),
                                         QPageLayout::Portrait, QMarginsF()));
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("نیوارو"));
        QPainter painter(&writer);
        painter.setRenderHint(QPainter::Antialiasing);
        for (size_t n = 0; n < model.pages.size(); ++n) {
            if (n > 0)
                writer.newPage();
            for (const PdfItem &item : model.pages[n].items) {
                painter.save();
                if (item.clip)
                    painter.setClipRect(*item.clip);
                std::visit(Overloaded{
                               [&](const PdfFrameItem &frame) { paintFrame(painter, frame); },
                               [&](const PdfTextItem &text) { paintText(painter, theme, text); },
                               [&](const PdfImageItem &image) { paintImage(painter, image); },
                               [&](const PdfLineItem &line) {
                                   painter.setPen(QPen(line.color, line.width, Qt::SolidLine, Qt::FlatCap));
                                   painter.drawLine(line.line);
                               },
                           },
                           item.content);
                painter.restore();
            }
        }
    }
    return bytes;
}
