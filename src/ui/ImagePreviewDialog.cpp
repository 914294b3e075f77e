/*
 * Shows an image file in a modal layer, whole or cropped to a given size, with a close button at
 * its lower right corner. show() reads and crops the image, then gives it to a PreviewBox, which
 * fits it to the window and paints it. imageBox() is the one source of the picture's place:
 * painting, the button's position and the test for taps beside the picture all use it. The close
 * button and such a tap both end the layer.
 */
#include "ui/ImagePreviewDialog.h"

#include "core/storage/ImageFile.h"
#include "ui/AppTheme.h"
#include "ui/Icons.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

constexpr int closeSide = 44;
constexpr int beyondRight = 20;
constexpr int beyondBottom = 10;

// The image in a box of its own pixel size, scaled down to fit; the close
// button sits 20 beyond the box's right edge and 10 below its bottom edge.
class PreviewBox : public QWidget {
public:
    PreviewBox(QImage image, QWidget *parent) : QWidget(parent), m_image(std::move(image)) {
        m_close = new QToolButton(this);
        m_close->setObjectName(QStringLiteral("closePreview"));
        m_close->setIcon(icon(IconFont::platform, 62318, Qt::black));
        m_close->setIconSize(QSize(32, 32));
        m_close->setFixedSize(closeSide, closeSide);
        m_close->setCursor(Qt::PointingHandCursor);
        m_close->setToolTip(QStringLiteral("بستن"));
        m_close->setAccessibleName(QStringLiteral("بستن"));
        m_close->setStyleSheet(QStringLiteral("QToolButton { background: rgba(255,255,255,128); border: none;"
                                              " border-radius: %1px; }")
                                   .arg(closeSide / 2));
    }

    QToolButton *closeButton() const { return m_close; }
    QSize shownSize() const { return imageBox().size(); }

    QSize sizeHint() const override {
        // The room imageBox() keeps around the picture.
        return m_image.size() + QSize(24 + beyondRight + 24, 24 + beyondBottom + 24);
    }

protected:
    void resizeEvent(QResizeEvent *) override {
        const QRect box = imageBox();
        // The + 1 turns QRect's last inner pixel into the edge. Of the button's 44 pixels, 20 lie
        // beyond the right edge and 10 below the bottom one; the rest covers the image.
        m_close->move(box.right() + 1 + beyondRight - closeSide, box.bottom() + 1 + beyondBottom - closeSide);
    }

    // Taps beside the picture are taps on the barrier.
    void mousePressEvent(QMouseEvent *event) override {
        // Remembered for the release, as both ends of a tap must lie beside the picture. A drag
        // that starts on it and ends outside does not close the preview.
        m_pressOutside = !imageBox().contains(event->position().toPoint());
        event->accept();
    }

    void mouseReleaseEvent(QMouseEvent *event) override {
        event->accept();
        const bool outside = m_pressOutside && !imageBox().contains(event->position().toPoint());
        // Reset before dismiss(), which comes last, so no member is touched after the layer has
        // been told to go.
        m_pressOutside = false;
        if (outside && event->button() == Qt::LeftButton)
            if (auto *layer = qobject_cast<ModalLayer *>(parentWidget()))
                layer->dismiss();
    }

    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawImage(imageBox(), m_image);
    }

private:
    QRect imageBox() const {
        // Room is kept around the image for the button beyond its corner.
        const QRect room = rect().adjusted(24, 24, -(beyondRight + 24), -(beyondBottom + 24));
        // An image that fits both ways keeps its size; otherwise it shrinks in proportion, so 400
        // × 300 in a room of 200 × 200 becomes 200 × 150. m_image itself stays whole, and a larger
        // window shows it larger again.
        const QSize size = m_image.size().boundedTo(room.size()) == m_image.size()
                               ? m_image.size()
                               : m_image.size().scaled(room.size(), Qt::KeepAspectRatio);
        QRect box(QPoint(0, 0), size);
        box.moveCenter(room.center());
        return box;
    }

    QImage m_image;
    QToolButton *m_close;
    bool m_pressOutside = false;
};

}  // namespace

// Returns null when the file cannot be read or the layer does not open. An invalid or empty
// `shownSize` leaves the image uncropped.
ImagePreviewDialog *ImagePreviewDialog::show(QWidget *context, const QString &file, QSize shownSize) {
    QImage image = readImageWithin(file);
    if (image.isNull())
        return nullptr;
    if (shownSize.isValid() && !shownSize.isEmpty()) {
        // Scaled to cover the size, then cut to it around the centre.
        const QImage covering = image.scaled(shownSize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        QRect crop(QPoint(0, 0), shownSize);
        crop.moveCenter(covering.rect().center());
        image = covering.copy(crop);
    }
    auto *dialog = new ImagePreviewDialog(context, std::move(image));
    return dialog->open() ? dialog : nullptr;
}

ImagePreviewDialog::ImagePreviewDialog(QWidget *context, QImage image) : ModalLayer(context) {
    setObjectName(QStringLiteral("imagePreview"));
    setBarrierColor(appTheme().sheetBarrier);
    setEdgeMargin(0);
    auto *box = new PreviewBox(std::move(image), this);
    m_box = box;
    connect(box->closeButton(), &QToolButton::clicked, this, &ModalLayer::close);
    setContent(box);
}

QSize ImagePreviewDialog::shownImageSize() const {
    // The constructor stores a PreviewBox in m_box, which is what makes this cast valid; other
    // content there would break it.
    return m_box ? static_cast<const PreviewBox *>(m_box)->shownSize() : QSize();
}
