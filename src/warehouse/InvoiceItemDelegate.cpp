/*
 * Paints invoice lines by hand and turns a click on the delete sign into removeRequested.
 * Positions are worked out left to right and mirrored just before drawing, so one set of sums
 * serves both directions. paint() and editorEvent() share deleteRect(), which keeps the clickable
 * area on the drawn sign. The line and its currency are read from the model at each paint, and
 * pictures come from the shared image cache, whose signal triggers a repaint.
 */
#include "warehouse/InvoiceItemDelegate.h"
#include "ui/ElideText.h"

#include "core/storage/ImageStore.h"
#include "core/storage/Preferences.h"
#include "ui/AppTheme.h"
#include "ui/Icons.h"
#include "ui/ServerImageCache.h"
#include "warehouse/InvoiceItemListModel.h"
#include "warehouse/InvoiceLine.h"
#include "warehouse/InvoicePageRules.h"
#include "warehouse/InvoicePdf.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int padding = 8;
constexpr int imageSide = 36;
constexpr int deleteSide = 24;

// Flips a rectangle inside the row when the direction is right to left, and returns it unchanged
// otherwise. In a row 200 wide starting at 0, a 36 wide picture at x = 8 moves to x = 156.
QRect mirrored(const QStyleOptionViewItem &option, const QRect &rect) {
    return QStyle::visualRect(option.direction, option.rect, rect);
}

// AlignAbsolute stops Qt from swapping left and right by itself under a right-to-left painter;
// without it the side chosen here would be flipped a second time.
Qt::Alignment startAlign(const QStyleOptionViewItem &option) {
    return Qt::AlignAbsolute | Qt::AlignVCenter |
           (option.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
}

}  // namespace

InvoiceItemDelegate::InvoiceItemDelegate(QAbstractItemView *view) : QStyledItemDelegate(view) {
    // The view is the context object, so the connection ends with it. The whole viewport is
    // repainted because the handler doesn't work out which rows show the picture.
    connect(&ServerImageCache::instance(), &ServerImageCache::imageReady, view,
            [view] { view->viewport()->update(); });
}

QSize InvoiceItemDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const {
    // The height is 36 + 2 * 8 + 1 = 53 for each row, whatever its content; the width is a fixed
    // hint, and long names are shortened in paint().
    return QSize(200, imageSide + 2 * padding + 1);
}

QRect InvoiceItemDelegate::deleteRect(const QStyleOptionViewItem &option) {
    const QRect row = option.rect;
    // For a row from x = 0 to 199 the sign starts at 199 - 8 - 24 = 167; mirrored, it starts at 9.
    return mirrored(option, QRect(row.right() - padding - deleteSide, row.center().y() - deleteSide / 2, deleteSide,
                                  deleteSide));
}

void InvoiceItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const {
    // The cast gives null for another model type, a proxy included, and the row then stays blank.
    // The return comes before save(), so save() and restore() stay paired.
    const auto *model = qobject_cast<const InvoiceItemListModel *>(index.model());
    const InvoiceItem *item = model ? model->itemAt(index.row()) : nullptr;
    if (!item || !item->commodity)
        return;
    const Commodity &commodity = *item->commodity;
    const AppTheme &theme = appTheme();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setLayoutDirection(option.direction);

    // Laid out left to right, mirrored for a right-to-left row.
    const QRect row = option.rect;
    // The unmirrored rectangle is kept because the text position below is derived from it; only
    // `image` is used for drawing.
    const QRect imageRect(row.left() + padding, row.center().y() - imageSide / 2, imageSide, imageSide);
    const QRect image = mirrored(option, imageRect);
    QImage picture;
    if (commodity.imageId && !commodity.imageId->isEmpty())
        picture = ServerImageCache::instance().image(ImageFolder::commodity, *commodity.imageId, commodity.imageType);
    QPainterPath clip;
    clip.addRoundedRect(image, 14, 14);
    if (!picture.isNull()) {
        painter->setClipPath(clip);
        // Scales to device pixels, not logical ones: at a pixel ratio of 2 the 36 wide target asks
        // for 72 pixels, which keeps the picture sharp.
        painter->drawImage(image, picture.scaled(image.size() * painter->device()->devicePixelRatioF(),
                                                 Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
        // The sign and the texts lie outside the picture, so they would be cut away if the clip
        // stayed on.
        painter->setClipping(false);
    } else {
        QPainterPath box;
        box.addRoundedRect(image, 12, 12);
        painter->fillPath(box, QColor(0xFFEEEEEE));
        // The inset of 6 on each side leaves 24 x 24, matching the 24 passed for the glyph.
        painter->drawPixmap(image.adjusted(6, 6, -6, -6), materialPixmap(0xe1a1, imageSide - 12, QColor(0xFF9E9E9E)));
    }

    // The delete sign at the far end.
    const QRect deleteArea = deleteRect(option);
    painter->drawPixmap(deleteArea, materialPixmap(0xe872, deleteSide, theme.danger));

    // The total and its currency word next to it.
    const QFont totalFont = theme.fontOf(13, 500);
    const QString total = groupedPersianNumber(lineTotalInBookUnit(*item, model->currency())) + QLatin1Char(' ') +
                          currencyWord(model->currency());
    const int totalWidth = QFontMetrics(totalFont).horizontalAdvance(total) + 6;
    // The total ends one padding before the sign: 199 - 8 - 24 - 8 = 159 in a row 200 wide
    // starting at 0.
    const int totalRight = row.right() - padding - deleteSide - padding;
    const QRect totalRect(totalRight - totalWidth, row.top(), totalWidth, row.height());

    // The name and the quantity in the room between the picture and the total.
    const int textLeft = imageRect.right() + 1 + padding;
    // A wide total in a narrow row can leave no room at all, so the width is held at zero instead
    // of going negative.
    const QRect textBand(textLeft, row.top(), std::max(0, totalRect.left() - padding - textLeft), row.height());
    const QFont nameFont = theme.fontOf(13, 500);
    const QFont quantityFont = theme.fontOf(12);
    const QString quantity = QLatin1Char('(') + invoiceQuantityText(item->quantity) + QLatin1Char(' ') +
                             commodity.unit + QLatin1Char(')');
    // The quantity gets its room first and the name takes what is left. With a band of 100 and a
    // quantity of 40, the name may use 100 - 40 - 4 = 56.
    const int quantityWidth = std::min(QFontMetrics(quantityFont).horizontalAdvance(quantity) + 6, textBand.width());
    const int nameWidth = std::max(0, textBand.width() - quantityWidth - 4);
    const QString name = elideEnd(QFontMetrics(nameFont), commodity.name, nameWidth);
    // A short name takes only its own width, so the quantity follows directly after it and not at
    // the end of the band.
    const int nameShown = std::min(QFontMetrics(nameFont).horizontalAdvance(name) + 4, nameWidth);

    painter->setPen(theme.text);
    painter->setFont(nameFont);
    painter->drawText(mirrored(option, QRect(textBand.left(), row.top(), nameShown, row.height())),
                      startAlign(option), name);
    painter->setFont(quantityFont);
    painter->setPen(QColor(0xFF616161));
    painter->drawText(
        mirrored(option, QRect(textBand.left() + nameShown + 4, row.top(), quantityWidth, row.height())),
        startAlign(option), QFontMetrics(quantityFont).elidedText(quantity, Qt::ElideRight, quantityWidth));
    painter->setFont(totalFont);
    painter->setPen(theme.text);
    painter->drawText(mirrored(option, totalRect), startAlign(option), total);
    painter->restore();
}

// Acts on the release of the left button; anything else goes to the base class. The delegate
// removes nothing itself: it reports the row and leaves the change to whoever listens.
bool InvoiceItemDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The area is widened by 6 on each side, so the 24 x 24 sign answers to clicks within 36 x
        // 36.
        if (mouse->button() == Qt::LeftButton && deleteRect(option).adjusted(-6, -6, 6, 6).contains(mouse->position().toPoint())) {
            Q_EMIT removeRequested(index.row());
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
