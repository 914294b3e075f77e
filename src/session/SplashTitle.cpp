/*
 * Draws a line of text over blurred copies of itself, with the costly blur kept out of painting.
 * The constructor fixes the height from the font and the reach of the shadows. A resize then runs
 * renderShadows(), which draws and blurs one layer per shadow and merges them into the cached
 * m_shadowImage. paintEvent() only copies that image and draws the sharp text on top. The text,
 * font and shadows have no setters, so a new size is what makes the cache be rendered again.
 */
#include "session/SplashTitle.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// One horizontal and one vertical box pass of half-width `r` over every
// channel of a premultiplied ARGB image.
void boxPass(QImage &image, int r, bool horizontal) {
    // A running sum per channel makes the cost per pixel independent of r: each step drops one
    // pixel and takes in another.
    if (r <= 0)
        return;
    const int w = image.width();
    const int h = image.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    // The sums read from this copy, because the image is overwritten in place and pixels already
    // blurred must not enter the window again.
    std::vector<quint32> line(length);
    for (int l = 0; l < lines; ++l) {
        auto pixel = [&](int i) -> quint32 & {
            return horizontal ? reinterpret_cast<quint32 *>(image.scanLine(l))[i]
                              : reinterpret_cast<quint32 *>(image.scanLine(i))[l];
        };
        for (int i = 0; i < length; ++i)
            line[i] = pixel(i);
        int sums[4] = {0, 0, 0, 0};
        auto add = [&](int i, int sign) {
            // Pixels beyond the edge count as transparent, yet the sum is still divided by the
            // full window, so the picture fades toward its borders.
            if (i < 0 || i >= length)
                return;
            const quint32 p = line[i];
            sums[0] += sign * static_cast<int>((p >> 24) & 0xFF);
            sums[1] += sign * static_cast<int>((p >> 16) & 0xFF);
            sums[2] += sign * static_cast<int>((p >> 8) & 0xFF);
            sums[3] += sign * static_cast<int>(p & 0xFF);
        };
        for (int i = -r; i <= r; ++i)
            add(i, 1);
        const int window = 2 * r + 1;
        for (int i = 0; i < length; ++i) {
            // All four channels are divided and rounded down alike, so no colour can exceed its
            // alpha and the pixel stays valid premultiplied data.
            pixel(i) = (static_cast<quint32>(sums[0] / window) << 24) | (static_cast<quint32>(sums[1] / window) << 16) |
                       (static_cast<quint32>(sums[2] / window) << 8) | static_cast<quint32>(sums[3] / window);
            add(i - r, -1);
            add(i + r + 1, 1);
        }
    }
}

}  // namespace

SplashTitle::SplashTitle(const QString &text, const QFont &font, const QColor &color, std::vector<Shadow> shadows,
                         QWidget *parent)
    : QWidget(parent), m_text(text), m_font(font), m_color(color), m_shadows(std::move(shadows)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Clicks pass through to whatever lies beneath the title.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(sizeHint().height());
}

// Gives one margin for all four sides, taken from the shadow that reaches furthest: a blur of 8
// with offset (0, 2) gives 10. Without shadows it is 0.
int SplashTitle::margin() const {
    double reach = 0;
    for (const Shadow &shadow : m_shadows)
        reach = std::max(reach, shadow.blurRadius + std::max(std::abs(shadow.offset.x()), std::abs(shadow.offset.y())));
    return static_cast<int>(std::ceil(reach));
}

QSize SplashTitle::sizeHint() const {
    const QFontMetrics metrics(m_font);
    return {metrics.horizontalAdvance(m_text) + 2 * margin(), metrics.height() + 2 * margin()};
}

QSize SplashTitle::minimumSizeHint() const {
    return sizeHint();
}

void SplashTitle::blur(QImage &image, double blurRadius) {
    if (blurRadius <= 0 || image.isNull())
        return;
    // boxPass() reads each pixel as 32 bits with four 8-bit channels, so other formats are
    // converted first; the caller's image then changes format too.
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A blur radius b is a Gaussian of sigma 0.57735 b + 0.5; three box
    // passes of width sqrt(12 sigma^2 / 3 + 1) come close to it.
    const double sigma = blurRadius * 0.57735 + 0.5;
    const double boxWidth = std::sqrt(4.0 * sigma * sigma + 1.0);
    // For a blur radius of 10, sigma is 6.27 and the box width 12.59, so r is 6 and the window 13
    // pixels. The lower bound of 1 matters for tiny radii, where r would round to 0 and boxPass()
    // would do nothing.
    const int r = std::max(1, static_cast<int>(std::lround((boxWidth - 1.0) / 2.0)));
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(image, r, true);
        boxPass(image, r, false);
    }
}

void SplashTitle::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    renderShadows();
}

void SplashTitle::renderShadows() {
    const double ratio = devicePixelRatioF();
    // The image is sized in device pixels, but its pixel ratio lets the painters below keep using
    // logical coordinates.
    QImage combined(QSize(std::lround(width() * ratio), std::lround(height() * ratio)),
                    QImage::Format_ARGB32_Premultiplied);
    combined.setDevicePixelRatio(ratio);
    combined.fill(Qt::transparent);
    QPainter into(&combined);
    for (const Shadow &shadow : m_shadows) {
        QImage layer(combined.size(), QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(ratio);
        layer.fill(Qt::transparent);
        {
            // The inner block ends this painter before blur() touches the layer's pixels.
            QPainter painter(&layer);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.setFont(m_font);
            painter.setPen(shadow.color);
            painter.drawText(QRectF(rect()).translated(shadow.offset), Qt::AlignCenter, m_text);
        }
        // blur() counts in raw pixels, so the logical radius is scaled: 10 at a ratio of 2 becomes
        // 20.
        blur(layer, shadow.blurRadius * ratio);
        into.drawImage(QPointF(0, 0), layer);
    }
    into.end();
    m_shadowImage = combined;
}

void SplashTitle::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (!m_shadowImage.isNull())
        painter.drawImage(QPointF(0, 0), m_shadowImage);
    painter.setFont(m_font);
    painter.setPen(m_color);
    painter.drawText(QRectF(rect()), Qt::AlignCenter, m_text);
}
