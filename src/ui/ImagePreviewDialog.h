#pragma once

#include "ui/ModalLayer.h"

#include <QImage>

// Shows an attached image over a dimmed barrier, as large as its pixels
// allow within the window (scaled down to fit, centred), with a close
// button just beyond its bottom-right corner. A tap outside or the back
// action closes it too.
class ImagePreviewDialog : public ModalLayer {
    Q_OBJECT
public:
    // Reads and decodes the file first; returns the open dialog, or null
    // when the file is not a readable image. With a `shownSize`, the picture
    // is shown at that many logical pixels, cropped to fill them (a record's
    // detail sheet shows its image so).
    static ImagePreviewDialog *show(QWidget *context, const QString &file, QSize shownSize = QSize());
    // The logical size the picture is shown at.
    QSize shownImageSize() const;

private:
    ImagePreviewDialog(QWidget *context, QImage image);

    QWidget *m_box = nullptr;
};
