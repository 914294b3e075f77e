/*
 * Paints the bundled logo as a centred square, worked out again from the widget's current size on
 * each paint, so a resize needs no handling of its own.
 */
#include "session/SplashLogo.h"

#include "core/storage/BundledAssets.h"

#include <QPainter>

#include <algorithm>

SplashLogo::SplashLogo(int size, QWidget *parent) : QWidget(parent), m_size(size) {
    ensureBundledAssets();
    m_image.load(QStringLiteral(":/images/logo.png"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // Lets a tight layout shrink the square, from 128 down to 64 for example.
    setMinimumHeight(size / 2);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SplashLogo::paintEvent(QPaintEvent *) {
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int side = std::min({m_size, width(), height()});
    QRectF target(0, 0, side, side);
    target.moveCenter(QRectF(rect()).center());
    // Cover: the image fills the square; what sticks out is cut off.
    const double scale = std::max(target.width() / m_image.width(), target.height() / m_image.height());
    // The part of the image that is shown, in image pixels. A 200 by 100 image on a side of 100
    // gives scale 1 and a source of 100 by 100 starting at x = 50.
    const QSizeF shown(target.width() / scale, target.height() / scale);
    const QRectF source(QPointF((m_image.width() - shown.width()) / 2, (m_image.height() - shown.height()) / 2), shown);
    painter.drawImage(target, m_image, source);
}
