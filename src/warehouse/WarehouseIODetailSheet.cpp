/*
 * Builds the sheet for one stock movement in the constructor, from top to bottom: a coloured
 * header, the total, the party line, the commodity with its quantity, then date, description and
 * picture. The contents are set once from the movement; only the picture comes later, through a
 * callback of the image cache. Whether the movement has a party decides if a delete button exists,
 * and confirmDelete() relies on that pointer. The sheet deletes nothing itself: a confirmed
 * question ends in the deleteConfirmed() signal.
 */
#include "warehouse/WarehouseIODetailSheet.h"

#include "core/format/NumberFormat.h"
#include "core/format/QuantityText.h"
#include "core/storage/ImageStore.h"
#include "ui/AppTheme.h"
#include "ui/FormLabels.h"
#include "ui/Icons.h"
#include "ui/QuestionDialogs.h"
#include "ui/RoundedPanel.h"
#include "ui/ServerImageCache.h"
#include "warehouse/WarehouseTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// In logical pixels; the thumbnail multiplies it by the screen's ratio, and the picture label uses
// it as it is.
constexpr int imageSide = 120;



// Gives the commodity box and the details box the same look; the caller adds the layout.
RoundedPanel *framed(QWidget *parent) {
    auto *frame = new RoundedPanel(parent);
    frame->setBackground(Qt::white);
    frame->setRadius(12);
    frame->setBorder(appTheme().outlineVariant, 1);
    return frame;
}

// Puts an icon before `content` and takes the widget over: whatever parent it was made with, it
// ends up as a child of the new row. The icon is aligned to the top so that it stays beside the
// first line when the text wraps, and the stretch of 1 gives the text the remaining width.
QWidget *iconLine(const QIcon &icon, QWidget *content, QWidget *parent) {
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *sign = new QLabel(row);
    sign->setPixmap(icon.pixmap(18, 18));
    layout->addWidget(sign, 0, Qt::AlignTop);
    content->setParent(row);
    layout->addWidget(content, 1);
    return row;
}

// A 120 x 120 image, cropped to fill, with rounded corners.
QPixmap roundedThumbnail(const QImage &image, qreal ratio) {
    // Works in device pixels: at a ratio of 1.5 the side is 180 and the corner radius 18.
    const int side = int(imageSide * ratio);
    // Expanding makes the shorter side fit and lets the longer one overhang. For a side of 180, a
    // 400 x 200 image becomes 360 x 180.
    const QImage filled = image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPixmap result(side, side);
    // A new pixmap has undefined contents, so without this the corners outside the clip could show
    // stray pixels.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, side, side), 12 * ratio, 12 * ratio);
    painter.setClipPath(clip);
    // Centres the overhang so that both ends are cut alike: a width of 360 on a side of 180 starts
    // at x = -90 and loses 90 pixels at each end.
    painter.drawImage(QPoint((side - filled.width()) / 2, (side - filled.height()) / 2), filled);
    painter.end();
    // Set only after painting. Set earlier, it would make the painter scale coordinates that are
    // already in device pixels. Now 180 pixels at 1.5 show as 120.
    result.setDevicePixelRatio(ratio);
    return result;
}

}  // namespace

// A null movement is replaced by an empty record, so m_movement is never null and the code below
// reads it without a test.
WarehouseIODetailSheet::WarehouseIODetailSheet(QWidget *context, const QString &commodityName,
                                               std::shared_ptr<WarehouseIO> movement)
    : BottomSheet(context), m_movement(movement ? std::move(movement) : std::make_shared<WarehouseIO>()) {
    setObjectName(QStringLiteral("warehouseIODetailSheet"));
    const AppTheme &theme = appTheme();
    // Read from the member, because the parameter has been moved from.
    const WarehouseIO &io = *m_movement;
    const bool in = io.type == WarehouseIOType::income;

    auto *header = new RoundedPanel(panel());
    // A QColor made from a number ignores the alpha byte and is opaque, so the slight transparency
    // of an exit has to be set separately.
    QColor headerColor = in ? QColor(0xFF2A9D8F) : QColor(0xFFD70040);
    if (!in)
        headerColor.setAlphaF(0.9);
    header->setBackground(headerColor);
    // Only the top corners are rounded, with the sheet's own radius, so the header follows the
    // sheet's edge and meets the body squarely.
    header->setRadius(theme.sheetRadius, RoundedPanel::TopCorners);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(12, 10, 12, 10);
    auto *closeButton = new QToolButton(header);
    closeButton->setObjectName(QStringLiteral("closeDetail"));
    closeButton->setIcon(materialIcon(0xe5cd, Qt::white));
    closeButton->setIconSize(QSize(24, 24));
    closeButton->setAutoRaise(true);
    closeButton->setToolTip(QStringLiteral("بستن"));
    closeButton->setCursor(Qt::PointingHandCursor);
    headerRow->addWidget(closeButton);
    auto *title = plainLabel(QStringLiteral("جزئیات  ") + warehouseIOKind(io), theme.fontOf(16, 700), header);
    title->setStyleSheet(QStringLiteral("color: white;"));
    title->setAlignment(Qt::AlignCenter);
    headerRow->addWidget(title, 1);
    // Only a movement without a party gets the button. Otherwise m_delete stays null, which
    // deleteButton() passes on and confirmDelete() tests.
    if (!hasParty(io)) {
        m_delete = new QToolButton(header);
        m_delete->setObjectName(QStringLiteral("deleteMovement"));
        m_delete->setIcon(materialIcon(0xe872, Qt::white));
        m_delete->setIconSize(QSize(24, 24));
        m_delete->setAutoRaise(true);
        m_delete->setToolTip(QStringLiteral("حذف"));
        m_delete->setCursor(Qt::PointingHandCursor);
        headerRow->addWidget(m_delete);
        connect(m_delete, &QToolButton::clicked, this, &WarehouseIODetailSheet::confirmDelete);
    } else {
        // Keeps the title centred; a movement of an invoice is not deleted here.
        auto *spacer = new QWidget(header);
        spacer->setFixedSize(closeButton->sizeHint());
        headerRow->addWidget(spacer);
    }
    bodyLayout()->addWidget(header);
    connect(closeButton, &QToolButton::clicked, this, &ModalLayer::close);

    auto *body = new QWidget(panel());
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);

    auto *amountBox = new RoundedPanel(body);
    amountBox->setBackground(Qt::white);
    amountBox->setRadius(12);
    auto *amountRow = new QHBoxLayout(amountBox);
    amountRow->setContentsMargins(12, 12, 12, 12);
    auto *amount = plainLabel(formatNumber(io.lineTotal) + QStringLiteral(" تومان"), theme.fontOf(20, 700), amountBox);
    amount->setObjectName(QStringLiteral("movementTotal"));
    amount->setAlignment(Qt::AlignCenter);
    amountRow->addWidget(amount);
    layout->addWidget(amountBox);

    auto *partyLine = plainLabel(warehouseIOPartyLine(io), theme.font(TextStyle::bodyLarge), body);
    partyLine->setObjectName(QStringLiteral("movementPartyLine"));
    partyLine->setAlignment(Qt::AlignCenter);
    partyLine->setWordWrap(true);
    layout->addWidget(partyLine);

    auto *commodityFrame = framed(body);
    auto *commodityRow = new QHBoxLayout(commodityFrame);
    commodityRow->setContentsMargins(12, 10, 12, 10);
    commodityRow->setSpacing(6);
    const QFont bodyFont = theme.font(TextStyle::bodyMedium);
    // The name comes from the caller, not from the movement. It takes the spare width and wraps,
    // so a long name does not push out the quantity and the total.
    auto *nameLabel = plainLabel(commodityName, theme.fontOf(14, 700), commodityFrame);
    nameLabel->setWordWrap(true);
    commodityRow->addWidget(nameLabel, 1);
    auto *quantity =
        plainLabel(QLatin1Char('(') + warehouseIOQuantityText(io) + QLatin1Char(')'), bodyFont, commodityFrame);
    quantity->setObjectName(QStringLiteral("movementQuantity"));
    commodityRow->addWidget(quantity);
    commodityRow->addWidget(plainLabel(formatNumber(io.lineTotal), bodyFont, commodityFrame));
    commodityRow->addWidget(plainLabel(QStringLiteral("تومان"), bodyFont, commodityFrame));
    layout->addWidget(commodityFrame);

    auto *details = framed(body);
    auto *detailLayout = new QVBoxLayout(details);
    detailLayout->setContentsMargins(12, 10, 12, 10);
    detailLayout->setSpacing(8);
    const QColor signColor = theme.onSurfaceVariant;
    detailLayout->addWidget(iconLine(materialIcon(0xe935, signColor),
                                     plainLabel(io.dateText + QStringLiteral(" - ساعت ") + io.timeText, bodyFont, details),
                                     details));
    detailLayout->addWidget(divider(details));
    // The description is optional; without one the caption stands alone.
    auto *description = plainLabel(QStringLiteral("توضیحات : ") + io.description.value_or(QString()), bodyFont, details);
    description->setWordWrap(true);
    detailLayout->addWidget(iconLine(materialIcon(0xe873, signColor), description, details));
    detailLayout->addWidget(divider(details));
    detailLayout->addWidget(
        iconLine(materialIcon(0xe3f4, signColor), plainLabel(QStringLiteral("تصویر ضمیمه "), bodyFont, details), details));
    // The image id may be absent or present but empty; in both cases the caption above stays and
    // no picture label is made.
    if (io.imageId && !io.imageId->isEmpty()) {
        auto *picture = new QLabel(details);
        picture->setObjectName(QStringLiteral("movementImage"));
        // The fixed size reserves the space before the image has arrived, so the sheet does not
        // change height when it does.
        picture->setFixedSize(imageSide, imageSide);
        detailLayout->addWidget(picture, 0, Qt::AlignHCenter);
        // The label can be destroyed with the sheet before the image arrives; the guarded pointer
        // then turns null and the callback does nothing.
        QPointer<QLabel> target(picture);
        ServerImageCache::instance().load(ImageFolder::transaction, *io.imageId, io.imageType, picture,
                                          [target](const QImage &image) {
                                              // A null image leaves the label blank. The pixel
                                              // ratio is read on arrival, so it is that of the
                                              // screen the sheet is on by then.
                                              if (target && !image.isNull())
                                                  target->setPixmap(roundedThumbnail(image, target->devicePixelRatioF()));
                                          });
    }
    layout->addWidget(details);
    bodyLayout()->addWidget(body);
}

void WarehouseIODetailSheet::confirmDelete() {
    // The method is public, so it can be called for a movement that has a party; it then asks
    // nothing.
    if (!m_delete)
        return;
    // The question may be answered after the sheet is gone, so the callback holds a guarded
    // pointer instead of `this`.
    QPointer<WarehouseIODetailSheet> self(this);
    showConfirmDialog(QStringLiteral("آیا از حذف این تراکنش اطمینان دارید؟"), this, QString(), [] {}, [self] {
        // A sheet that still exists but has closed in the meantime reports nothing either.
        if (self && self->isOpen())
            Q_EMIT self->deleteConfirmed();
    });
}
