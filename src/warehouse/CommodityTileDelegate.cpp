/*
 * Paints a commodity row in three parts: image, texts and stock column. The layout is computed as
 * if the row ran left to right, and each finished rectangle is mirrored just before drawing, so a
 * right-to-left row needs no second set of sums. The stock column is measured before the texts
 * because the name and description get the width it leaves. A picture the cache can't give yet is
 * drawn as a placeholder, and the cache's signal later triggers the repaint that shows it.
 */
#include "warehouse/CommodityTileDelegate.h"
#include "ui/ElideText.h"

#include "core/storage/ImageStore.h"
#include "ui/AppTheme.h"
#include "ui/Icons.h"
#include "ui/ServerImageCache.h"
#include "warehouse/CommodityListModel.h"
#include "warehouse/WarehouseTexts.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int padding = 12;
constexpr int imageSide = 36;

QRect mirrored(const QStyleOptionViewItem &option, const QRect &rect) {
    // In a right-to-left row 300 wide starting at 0, a rectangle at x 12 and 36 wide moves to x
    // 252, which keeps the margin of 12 at the other edge.
    return QStyle::visualRect(option.direction, option.rect, rect);
}

// Alignments are visual (the painter would mirror them again in a
// right-to-left row).
Qt::Alignment startAlign(const QStyleOptionViewItem &option) {
    return Qt::AlignAbsolute | (option.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
}

Qt::Alignment endAlign(const QStyleOptionViewItem &option) {
    return Qt::AlignAbsolute | (option.direction == Qt::RightToLeft ? Qt::AlignLeft : Qt::AlignRight);
}

}  // namespace

CommodityTileDelegate::CommodityTileDelegate(QAbstractItemView *view) : QStyledItemDelegate(view) {
    // The signal is taken whichever image it is for, so the whole viewport is updated. With the
    // view as context, the connection ends when the view is destroyed.
    connect(&ServerImageCache::instance(), &ServerImageCache::imageReady, view,
            [view] { view->viewport()->update(); });
}

QSize CommodityTileDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const {
    const AppTheme &theme = appTheme();
    // The index is ignored, so all rows come out equally high, as a list with uniform item sizes
    // requires. Font heights of 24 and 20 give 44 + 20 = 64, the minimum; 28 and 24 give 72.
    const int lines = QFontMetrics(theme.font(TextStyle::bodyLarge)).height() +
                      QFontMetrics(theme.font(TextStyle::bodyMedium)).height();
    return QSize(200, std::max(64, lines + 20));
}

void CommodityTileDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const {
    const auto *model = qobject_cast<const CommodityListModel *>(index.model());
    const auto commodity = model ? model->commodityAt(index.row()) : nullptr;
    if (!commodity)
        return;
    const AppTheme &theme = appTheme();
    // Saved only after the early return above, so each save() is matched by the restore() at the
    // end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setLayoutDirection(option.direction);
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, QColor(0, 0, 0, 10));

    // Rects are laid out left to right and mirrored for a right-to-left row.
    const QRect row = option.rect;
    const int left = row.left() + padding;
    const QRect imageRect(left, row.center().y() - imageSide / 2, imageSide, imageSide);
    const QRect image = mirrored(option, imageRect);
    QImage picture;
    if (commodity->imageId && !commodity->imageId->isEmpty())
        picture = ServerImageCache::instance().image(ImageFolder::commodity, *commodity->imageId,
                                                     commodity->imageType);
    QPainterPath clip;
    clip.addRoundedRect(image, 8, 8);
    if (!picture.isNull()) {
        painter->setClipPath(clip);
        // Scaled in device pixels to stay sharp on dense screens, and expanded to cover the
        // square. At a ratio of 2 the square is 72 x 72; a 200 x 100 picture becomes 144 x 72, and
        // the source below starts at (144 - 72) / 2 = 36, cutting equal strips from both sides.
        const QImage scaled = picture.scaled(image.size() * painter->device()->devicePixelRatioF(),
                                             Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        const QRect source((scaled.width() - image.width() * painter->device()->devicePixelRatioF()) / 2,
                           (scaled.height() - image.height() * painter->device()->devicePixelRatioF()) / 2,
                           image.width() * painter->device()->devicePixelRatioF(),
                           image.height() * painter->device()->devicePixelRatioF());
        painter->drawImage(image, scaled, source);
        // The clip must go before the texts are drawn, since they lie outside the image square and
        // would not appear.
        painter->setClipping(false);
    } else {
        painter->fillPath(clip, QColor(0xFFEEEEEE));
        // Six pixels off each side leave 24 of the 36, the same size as the requested pixmap.
        painter->drawPixmap(image.adjusted(6, 6, -6, -6), materialPixmap(0xe1a1, imageSide - 12, QColor(0xFF9E9E9E)));
    }

    // The end column: stock and status word.
    const CommodityStockLine stock = commodityStockLine(*commodity);
    const QFont bodyFont = theme.font(TextStyle::bodyMedium);
    QFont statusFont = bodyFont;
    statusFont.setWeight(QFont::Bold);
    // A little slack: shaped Persian text may measure a pixel short.
    const int endWidth = std::max(QFontMetrics(bodyFont).horizontalAdvance(stock.stockText),
                                  QFontMetrics(statusFont).horizontalAdvance(stock.statusWord)) + 8;
    // The column takes at most a third of the row, so a long stock text can't squeeze out the
    // name. In a row 300 wide, a need of 138 is cut to 100 and the stock text is elided to fit.
    const int endColumn = std::min(endWidth, row.width() / 3);
    const QRect endRect(row.right() - padding - endColumn, row.top(), endColumn, row.height());
    const QRect endArea = mirrored(option, endRect);
    const int half = row.height() / 2;
    painter->setFont(bodyFont);
    painter->setPen(QColor(0xFF424242));
    const QString stockShown = endWidth <= endColumn
                                   ? stock.stockText
                                   : QFontMetrics(bodyFont).elidedText(stock.stockText, Qt::ElideRight, endColumn);
    // The two lines meet at the middle of the row: in a row 64 high, the stock sits at the bottom
    // of the band from 8 to 32 and the status word at the top of the one from 32 to 56.
    painter->drawText(endArea.adjusted(0, 8, 0, -half), endAlign(option) | Qt::AlignBottom | Qt::TextDontClip,
                      stockShown);
    painter->setFont(statusFont);
    painter->setPen(stock.statusColor);
    painter->drawText(endArea.adjusted(0, half, 0, -8), endAlign(option) | Qt::AlignTop, stock.statusWord);

    // The middle: name and description.
    const int textLeft = imageRect.right() + 1 + padding;
    // With the row at 0, 300 wide, and a stock column of 80, the texts start at 60 and the column
    // at 207, which leaves 207 - 12 - 60 = 135.
    const QRect textRect(textLeft, row.top(), endRect.left() - padding - textLeft, row.height());
    const QString description = commodity->description.trimmed();
    const QFont titleFont = theme.font(TextStyle::bodyLarge);
    painter->setFont(titleFont);
    painter->setPen(theme.text);
    const QString title = elideEnd(QFontMetrics(titleFont), commodity->name, textRect.width());
    // Each text gets a rect of its own width at the start side.
    auto atStart = [&](const QRect &band, const QString &text, const QFont &font) {
        // Four spare pixels guard against a text measured slightly short, and the band's width is
        // the upper limit.
        const int width = std::min(QFontMetrics(font).horizontalAdvance(text) + 4, band.width());
        return mirrored(option, QRect(band.left(), band.top(), width, band.height()));
    };
    // A description of blanks alone was trimmed to nothing, so it counts as none and the name is
    // centred over the full height.
    if (description.isEmpty()) {
        painter->drawText(atStart(textRect, title, titleFont), startAlign(option) | Qt::AlignVCenter, title);
    } else {
        painter->drawText(atStart(textRect.adjusted(0, 8, 0, -half), title, titleFont),
                          startAlign(option) | Qt::AlignBottom, title);
        painter->setFont(bodyFont);
        painter->setPen(theme.onSurfaceVariant);
        const QString shown = elideEnd(QFontMetrics(bodyFont), description, textRect.width());
        painter->drawText(atStart(textRect.adjusted(0, half, 0, -8), shown, bodyFont), startAlign(option) | Qt::AlignTop,
                          shown);
    }

    painter->setPen(theme.outlineVariant);
    painter->drawLine(row.bottomLeft(), row.bottomRight());
    painter->restore();
}
