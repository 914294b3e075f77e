/*
 * Shows one attached image, or a placeholder, above a label, and lets the user preview, pick or
 * remove it. An image arrives from a pick, from a local copy or from a download, and all three go
 * through setFile(), which updates the thumbnail, the remove button and the geometry together. The
 * size methods derive from boxSize() and imageSizeFor(), so painting, button placement and layout
 * agree. Picking and downloading finish later, so their continuations check that the field still
 * exists before touching it.
 */
#include "ui/ImageAttachmentField.h"

#include "ui/AppTheme.h"
#include "core/AppLog.h"
#include "core/storage/ImageStore.h"
#include "ui/ImagePicker.h"
#include "ui/Icons.h"
#include "ui/ImagePreviewDialog.h"
#include "ui/ImageSourceSheet.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>

namespace {

constexpr int placeholderPadding = 16;
constexpr int placeholderSign = 64;
constexpr int imageMaxHeight = 150;
constexpr int removeSide = 36;
constexpr int removeBeyond = 18;
constexpr int labelGap = 8;

// Gives a null pixmap when the file cannot be read. The field then paints the placeholder although
// hasFile() is still true.
QPixmap thumbnailOf(const QString &file, QSize bound) {
    QImageReader reader(file);
    reader.setAutoTransform(true);
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QSize size = reader.size();
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    if (size.isValid() && (size.width() > bound.width() * ratio || size.height() > bound.height() * ratio))
        reader.setScaledSize(size.scaled(bound * ratio, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    QPixmap pixmap = QPixmap::fromImage(image);
    // Makes the layout count logical pixels: an image 300 pixels high at ratio 2 takes up 150.
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

}  // namespace

ImageAttachmentField::ImageAttachmentField(const QString &label, bool isTransactionImage, QWidget *parent)
    : TapArea(parent), m_label(label), m_isTransactionImage(isTransactionImage), m_remove(new QToolButton(this)) {
    const AppTheme &theme = appTheme();
    setObjectName(QStringLiteral("imageAttachmentField"));
    setHighlightRadius(12);
    setHighlightColor(QColor(0, 0, 0, 0));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_remove->setObjectName(QStringLiteral("removeImage"));
    m_remove->setIcon(icon(IconFont::platform, 62661, theme.danger));
    m_remove->setIconSize(QSize(20, 20));
    m_remove->setFixedSize(removeSide, removeSide);
    m_remove->setCursor(Qt::PointingHandCursor);
    m_remove->setToolTip(QStringLiteral("حذف تصویر"));
    m_remove->setAccessibleName(QStringLiteral("حذف تصویر"));
    m_remove->setStyleSheet(QStringLiteral("QToolButton { background: rgba(%1,%2,%3,255); border: none;"
                                           " border-radius: 10px; }"
                                           "QToolButton:pressed { background: rgba(%1,%2,%3,200); }")
                                .arg(theme.removeImageBackground.red())
                                .arg(theme.removeImageBackground.green())
                                .arg(theme.removeImageBackground.blue()));
    // Stays hidden until setFile() brings an image that may be removed.
    m_remove->hide();
    connect(m_remove, &QToolButton::clicked, this, &ImageAttachmentField::removeImage);
    connect(this, &TapArea::tapped, this, &ImageAttachmentField::pickAttachmentImage);
}

void ImageAttachmentField::setLabel(const QString &label) {
    m_label = label;
    // The label's width is part of sizeHint(), so a new text can change the room the field asks
    // for.
    updateGeometry();
    update();
}

void ImageAttachmentField::setAttachedImage(const std::optional<QString> &imageId,
                                            const std::optional<QString> &imageType) {
    // Just remembers the image; loading is started by the first showEvent() or by
    // loadAttachedImage(). An image already on display stays.
    m_imageId = imageId;
    m_imageType = imageType;
}

void ImageAttachmentField::setStoredImageRemovable(bool removable) {
    m_storedRemovable = removable;
    showRemoveButton();
}

void ImageAttachmentField::setPreviewOnly(QSize previewSize) {
    // Any valid size switches the field to preview only, and an invalid QSize() switches it back.
    m_previewSize = previewSize;
    showRemoveButton();
}

void ImageAttachmentField::setFile(const QString &file, bool isStored) {
    m_file = file;
    m_fileIsStored = isStored && !file.isEmpty();
    // The field may not be laid out yet, so the thumbnail gets a bound at least 240 wide. It is
    // not made again on resize; imageSizeFor() shrinks it for a narrower field.
    m_thumbnail = file.isEmpty() ? QPixmap() : thumbnailOf(file, QSize(std::max(width(), 240), imageMaxHeight));
    showRemoveButton();
    updateGeometry();
    // Has to follow the new thumbnail, because the button's place is computed from the size of the
    // image box.
    layoutRemoveButton();
    update();
}

void ImageAttachmentField::removeImage() {
    // A stored image that must stay is not cleared, even when this is called without the button.
    if (showsStoredImage() && !m_storedRemovable)
        return;
    setFile(QString());
    Q_EMIT imageRemoved();
    // Here the cleared image was a pick, so the record's own image comes back. The signal goes out
    // before that reload. When stored images are removable, the field stays empty, though
    // imageId() still gives the old id.
    if (!m_storedRemovable)
        loadAttachedImage();
}

void ImageAttachmentField::pickAttachmentImage() {
    // One pick at a time: the flag is held from opening the source sheet until an answer arrives,
    // so repeated taps do not stack sheets.
    if (m_picking)
        return;
    if (hasFile()) {
        // A shown image opens its preview; nothing else changes.
        ImagePreviewDialog::show(this, m_file, m_previewSize);
        return;
    }
    if (isPreviewOnly())
        return;
    m_picking = true;
    // The sheet and the picker answer later, when the field may be gone; the pointer is then null
    // and the answer is dropped.
    QPointer<ImageAttachmentField> self(this);
    auto *sheet = ImageSourceSheet::ask(this, [self](std::optional<ImageSource> source) {
        if (!self)
            return;
        if (!source) {
            self->m_picking = false;
            return;
        }
        pickImageFromSource(self, *source, [self](const std::optional<QString> &file) {
            if (!self)
                return;
            // Cleared before the file is looked at, so a cancelled pick leaves the field ready for
            // another tap too.
            self->m_picking = false;
            if (!file)
                return;
            self->setFile(*file);
            Q_EMIT self->imagePicked(*file);
        });
    });
    // Without a sheet no answer would come to clear the flag, and later taps would be ignored.
    if (!sheet)
        m_picking = false;
}

void ImageAttachmentField::loadAttachedImage() {
    if (!m_imageId || m_imageId->isEmpty())
        return;
    const std::optional<QString> local = findLocalImage(*m_imageId, m_imageType);
    if (!local)
        return;  // a refused id, or no documents folder: the placeholder stays
    // A local copy that is not an image does not stand in for the server's.
    if (QFileInfo::exists(*local) && QImageReader(*local).canRead()) {
        setFile(*local, true);
        return;
    }
    downloadAttachedImage(*m_imageId, m_imageType);
}

// The arguments are taken by value because the coroutine outlives the call: references to the
// members could change or dangle while the download is awaited. The caller drops the task, so
// errors are caught and logged here, and the placeholder stays.
QCoro::Task<> ImageAttachmentField::downloadAttachedImage(QString imageId, std::optional<QString> imageType) {
    QPointer<ImageAttachmentField> self(this);
    const bool isTransaction = m_isTransactionImage;
    try {
        const QString file = co_await downloadServerImage(imageId, imageType, isTransaction);
        // The record may have changed, or a picked image replaced it meanwhile.
        if (self && !self->hasFile() && self->m_imageId == imageId)
            self->setFile(file, true);
    } catch (const std::exception &error) {
        qCDebug(appLog) << "attached image not loaded:" << error.what();
    }
}

void ImageAttachmentField::showEvent(QShowEvent *event) {
    TapArea::showEvent(event);
    // Loads on the first show alone, so hiding and showing the form again does not bring back an
    // image the user has removed.
    if (!m_loadedOnce) {
        m_loadedOnce = true;
        loadAttachedImage();
    }
}

QSize ImageAttachmentField::boxSize() const {
    if (!m_thumbnail.isNull())
        return m_thumbnail.deviceIndependentSize().toSize();
    // The sign with its padding on both sides: 64 + 2 × 16 = 96.
    const int side = placeholderSign + 2 * placeholderPadding;
    return {side, side};
}

QSize ImageAttachmentField::imageSizeFor(int width) const {
    QSize size = boxSize();
    // A narrow field shows the image smaller, keeping room for the button.
    const int room = std::max(1, width - 2 * removeBeyond);
    if (!m_thumbnail.isNull() && size.width() > room)
        size = size.scaled(room, size.height(), Qt::KeepAspectRatio);
    return size;
}

QRect ImageAttachmentField::imageRect() const {
    const QSize size = imageSizeFor(width());
    return QRect(QPoint((width() - size.width()) / 2, 0), size);
}

int ImageAttachmentField::labelTop() const {
    // With an image the label moves down by the part of the button that hangs below it: a 150 high
    // image puts it at 150 + 8 + 18 = 176, the placeholder at 96 + 8 = 104.
    return imageRect().height() + labelGap + (hasFile() ? removeBeyond : 0);
}

int ImageAttachmentField::heightForWidth(int width) const {
    const QFontMetrics metrics(appTheme().font(TextStyle::titleSmall));
    // Repeats the sum of labelTop() for the given width instead of the current one. The two must
    // change together, or the label gets cut off.
    return imageSizeFor(width).height() + labelGap + (hasFile() ? removeBeyond : 0) + metrics.height() + 4;
}

QSize ImageAttachmentField::sizeHint() const {
    const QFontMetrics metrics(appTheme().font(TextStyle::titleSmall));
    const int width = std::max(boxSize().width() + 2 * removeBeyond + 8, metrics.horizontalAdvance(m_label) + 16);
    return {width, heightForWidth(width)};
}

QSize ImageAttachmentField::minimumSizeHint() const {
    const int side = placeholderSign + 2 * placeholderPadding;
    return {side + 2 * removeBeyond, heightForWidth(side + 2 * removeBeyond)};
}

void ImageAttachmentField::resizeEvent(QResizeEvent *event) {
    TapArea::resizeEvent(event);
    layoutRemoveButton();
}

void ImageAttachmentField::showRemoveButton() {
    // A picked image can be removed whatever m_storedRemovable says; a stored one needs that
    // permission. Preview only hides the button in both cases.
    m_remove->setVisible(hasFile() && (m_storedRemovable || !m_fileIsStored) && !isPreviewOnly());
}

void ImageAttachmentField::layoutRemoveButton() {
    const QRect box = imageRect();
    // QRect::right() and bottom() name the last pixel inside, hence the + 1. For a box ending at x
    // = 200 the button starts at 200 + 18 − 36 = 182, so its centre lies on the corner.
    m_remove->move(box.right() + 1 + removeBeyond - removeSide, box.bottom() + 1 + removeBeyond - removeSide);
}

void ImageAttachmentField::paintEvent(QPaintEvent *event) {
    TapArea::paintEvent(event);
    const AppTheme &theme = appTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect box = imageRect();
    QPainterPath path;
    if (!m_thumbnail.isNull()) {
        path.addRoundedRect(QRectF(box), 14, 14);
        painter.save();
        painter.setClipPath(path);
        painter.drawPixmap(box, m_thumbnail);
        // Drops the clip, which would otherwise cut off the label and the outer half of the focus
        // outline.
        painter.restore();
    } else {
        path.addRoundedRect(QRectF(box), 12, 12);
        painter.fillPath(path, theme.attachmentPlaceholder);
        const QPixmap sign = iconPixmap(IconFont::platform, 62905, placeholderSign, theme.text);
        painter.drawPixmap(box.adjusted(placeholderPadding, placeholderPadding, -placeholderPadding,
                                        -placeholderPadding),
                           sign);
    }
    if (hasFocus()) {
        painter.setPen(QPen(theme.seed, 2));
        painter.drawPath(path);
    }
    painter.setFont(theme.font(TextStyle::titleSmall));
    painter.setPen(theme.color(TextStyle::titleSmall));
    const QRect labelArea(0, labelTop(), width(), height() - labelTop());
    painter.drawText(labelArea, Qt::AlignHCenter | Qt::AlignTop, m_label);
}
