/*
 * Reads images from a path, from bytes or from a ready reader, all through one function that
 * bounds their size.
 */
#include "core/storage/ImageFile.h"

#include <QBuffer>
#include <QImageReader>

QImage readImageWithin(QImageReader &reader, int largestSide) {
    reader.setAutoTransform(true);
    // The bound is a square: what fits does not depend on the turn.
    const QSize size = reader.size();
    // With a bound of 4096, 8000 x 6000 becomes 4096 x 3072; 10000 x 1 would get height 0, so
    // expandedTo keeps one pixel.
    if (size.isValid() && (size.width() > largestSide || size.height() > largestSide))
        reader.setScaledSize(size.scaled(largestSide, largestSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return reader.read();
}

QImage readImageWithin(const QString &path, int largestSide) {
    QImageReader reader(path);
    return readImageWithin(reader, largestSide);
}

QImage readImageWithin(const QByteArray &bytes, int largestSide) {
    // The reader holds only a pointer to the buffer, so the buffer is declared first and outlives
    // it.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readImageWithin(reader, largestSide);
}
