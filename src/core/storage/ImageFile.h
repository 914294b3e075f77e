#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class QImageReader;

// The largest side, in pixels, of an image the program sends or shows. A
// larger picture (any photo a phone or camera makes, also one beyond Qt's
// allocation limit of 256 MB) is read scaled down to it, never refused for
// its size.
inline constexpr int largestImageSide = 4096;

// Reads the image turned upright by its orientation tag and, when a side is
// larger than `largestSide`, scaled down (proportions kept) so that neither
// is. A null image when it cannot be read.
QImage readImageWithin(QImageReader &reader, int largestSide = largestImageSide);
QImage readImageWithin(const QString &path, int largestSide = largestImageSide);
QImage readImageWithin(const QByteArray &bytes, int largestSide = largestImageSide);
