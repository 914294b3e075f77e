/*
 * Shows the slides one at a time and paints the change between two of them by hand. A click or a
 * swipe ends in moveTo(), which sets m_target and starts the animation; its values drive m_reveal
 * and repaints, and its end makes the target the new m_position. Positions may run past the number
 * of slides, and slideIndex() maps them back to a slide. While the animation runs, clicks and
 * swipes change nothing. Only the button can leave the page, from the last slide, through
 * finish().
 */
#include "session/IntroPage.h"

#include "ui/AppTheme.h"
#include "core/AppLog.h"
#include "core/storage/BundledAssets.h"
#include "core/storage/Preferences.h"
#include "session/CubicEasing.h"
#include "session/GlowingNextButton.h"
#include "session/IntroSlide.h"
#include "session/RegisterPage.h"
#include "ui/Navigator.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVariantAnimation>

#include <cmath>

namespace {

constexpr int imageSize = 250;
constexpr int swipeDistance = 40;

// Wraps a position into the range of slides. The remainder of a negative number is negative in
// C++, so the count is added before the second remainder: with three slides, -1 gives 2 and 4
// gives 1. The list must not be empty.
int slideIndex(int position) {
    const int count = static_cast<int>(introSlides().size());
    return ((position % count) + count) % count;
}

// Lays a centred paragraph out from `top` and draws it; returns its bottom.
// The intro runs left to right, so the paragraph does too.
double drawParagraph(QPainter &painter, const QString &text, const QFont &font, const QColor &color, double top,
                     double width, double lineHeightFactor) {
    const double lineHeight = font.pixelSize() * lineHeightFactor;
    double y = top;
    painter.setPen(color);
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        QTextOption option(Qt::AlignHCenter);
        option.setTextDirection(Qt::LeftToRight);
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        double lineTop = 0;
        // createLine() returns an invalid line once the paragraph's text is used up. Each line
        // needs its width before its height is read, as the width decides where the text breaks.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // Each line gets the line height; the glyphs sit in its middle.
            line.setPosition(QPointF(0, lineTop + (lineHeight - line.height()) / 2.0));
            lineTop += lineHeight;
        }
        layout.endLayout();
        layout.draw(&painter, QPointF(0, y));
        y += lineTop;
    }
    return y;
}

}  // namespace

IntroPage::IntroPage(QWidget *parent)
    : Page(parent), m_next(new GlowingNextButton(this)), m_animation(new QVariantAnimation(this)) {
    // The one place of the program laid out left to right.
    setLayoutDirection(Qt::LeftToRight);
    setAutoFillBackground(false);
    // Promises Qt that paintEvent covers the whole widget, so Qt does not clear it first. Both
    // paths of paintEvent therefore begin by filling the full rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    ensureBundledAssets();
    for (const IntroSlide &slide : introSlides())
        m_images.emplace_back(slide.image);
    // Both image lists share the slide's index. The scaled entries stay null until imageAt() first
    // needs them.
    m_scaledImages.resize(m_images.size());

    m_next->setObjectName(QStringLiteral("introNext"));
    // The disc shows the colour of the slide the button leads to, so it starts with that of the
    // second.
    m_next->setDiscColor(slideAt(1).backgroundColor);
    connect(m_next, &QAbstractButton::clicked, this, &IntroPage::onNext);

    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(revealMs);
    m_animation->setEasingCurve(cubicEasing(0.445, 0.05, 0.55, 0.95));
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_reveal = value.toDouble();
        update();
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        // The animation has already stopped here, so the next paint takes the plain path;
        // m_position must hold the new slide by then or the old one would reappear.
        m_position = m_target;
        m_reveal = 0;
        m_next->setDiscColor(slideAt(m_position + 1).backgroundColor);
        update();
    });
    qCDebug(appLog) << "intro page built";
}

IntroPage::~IntroPage() = default;

int IntroPage::currentSlide() const {
    return slideIndex(m_position);
}

bool IntroPage::isTransitioning() const {
    return m_animation->state() == QAbstractAnimation::Running;
}

const IntroSlide &IntroPage::slideAt(int position) const {
    return introSlides()[slideIndex(position)];
}

const QImage &IntroPage::imageAt(int position) {
    // Scaled once to the drawn size, not on every frame of a reveal.
    const int index = slideIndex(position);
    const double ratio = devicePixelRatioF();
    // The picture is scaled in device pixels: at a ratio of 2 the side is 500, and setting the
    // ratio on the result makes it draw 250 wide. Comparing with this side also renews the copy
    // when the window moves to a screen with another ratio.
    const int side = static_cast<int>(std::lround(imageSize * ratio));
    QImage &scaled = m_scaledImages[index];
    if (scaled.width() != side && !m_images[index].isNull()) {
        scaled = m_images[index].scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
    }
    return scaled;
}

QPointF IntroPage::buttonCentre() const {
    return {width() / 2.0, height() * buttonHeightFactor};
}

void IntroPage::placeButton() {
    // The button's box has the radius at which the reveal circle starts, so the new slide seems to
    // grow out of the disc. At a width of 400 the radius is 40 and the arrow's circle is 32
    // across.
    const int radius = static_cast<int>(std::lround(width() * revealRadiusFactor));
    const QPointF centre = buttonCentre();
    m_next->setGeometry(static_cast<int>(std::lround(centre.x())) - radius,
                        static_cast<int>(std::lround(centre.y())) - radius, 2 * radius, 2 * radius);
    m_next->setIconDiameter(static_cast<int>(std::lround(width() * buttonSizeFactor)));
}

void IntroPage::resizeEvent(QResizeEvent *event) {
    Page::resizeEvent(event);
    placeButton();
}

void IntroPage::onNext() {
    if (isTransitioning())
        return;
    // Compares the wrapped index, so the last slide also ends the intro when swiping has carried
    // the position beyond the first round. Swiping forward there does not finish; it wraps to the
    // first slide.
    if (currentSlide() == static_cast<int>(introSlides().size()) - 1) {
        finish();
        return;
    }
    moveTo(m_position + 1);
}

void IntroPage::moveTo(int position) {
    // Rejecting negative positions makes a swipe back on the very first slide do nothing.
    if (isTransitioning() || position < 0 || position == m_position)
        return;
    m_target = position;
    m_reveal = 0;
    // A swipe back needs this: until now the disc had the colour of the following slide, not of
    // the one about to grow out of it.
    m_next->setDiscColor(slideAt(position).backgroundColor);
    m_animation->start();
}

void IntroPage::finish() {
    // Stored before the navigator check, so the intro counts as seen even if the page cannot be
    // replaced now.
    markIntroSeen();
    if (Navigator *nav = navigator(); nav && isShown())
        nav->replace(new RegisterPage);
}

void IntroPage::mousePressEvent(QMouseEvent *event) {
    m_pressed = event->button() == Qt::LeftButton;
    m_pressAt = event->position().toPoint();
    event->accept();
}

void IntroPage::mouseReleaseEvent(QMouseEvent *event) {
    if (!m_pressed || event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    const QPoint moved = event->position().toPoint() - m_pressAt;
    // A move of (-60, 20) is a swipe, while (-60, 80) is mostly vertical and (-30, 0) too short,
    // so both are ignored.
    if (std::abs(moved.x()) < swipeDistance || std::abs(moved.x()) < std::abs(moved.y()))
        return;
    // Left to right: a swipe to the left brings the next slide.
    moveTo(moved.x() < 0 ? m_position + 1 : m_position - 1);
}

void IntroPage::paintSlide(QPainter &painter, int position, bool withBackground) {
    const IntroSlide &slide = slideAt(position);
    const double w = width();
    const double h = height();
    if (withBackground)
        painter.fillRect(rect(), slide.backgroundColor);

    // At a height of 800 the picture starts at 80 and the heading at 80 + 250 + 64 = 394. A
    // picture that failed to load still keeps its space, so the texts do not move.
    double y = h * 0.10;
    const QImage &image = imageAt(position);
    if (!image.isNull()) {
        painter.drawImage(QPointF((w - imageSize) / 2.0, y), image);
    }
    y += imageSize + h * 0.08;

    // Sizes follow the screen's height; they are not scaled again by the
    // text scale, so the texts keep clear of the button.
    QFont titleFont = appTheme().fontOf(0, 900);
    titleFont.setPixelSize(std::max(1, static_cast<int>(std::lround(h * 0.04))));
    QFont textFont = titleFont;
    textFont.setPixelSize(std::max(1, static_cast<int>(std::lround(h * 0.03))));
    const double textWidth = w - 48;
    painter.save();
    painter.translate(24, 0);
    y = drawParagraph(painter, slide.title, titleFont, slide.textColor, y, textWidth, 1.2);
    y += h * 0.02;
    drawParagraph(painter, slide.text, textFont, slide.textColor, y, textWidth, 1.5);
    painter.restore();
}

void IntroPage::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!isTransitioning()) {
        paintSlide(painter, m_position, true);
        return;
    }

    // The slide that goes shrinks toward the button and fades.
    const QPointF centre = buttonCentre();
    painter.fillRect(rect(), slideAt(m_position).backgroundColor);
    painter.save();
    const double scale = 1.0 - revealScaleFactor * m_reveal;
    // Moving the origin to the button's centre, scaling and moving back keeps that point fixed.
    // Halfway through, the scale is 0.85 and the opacity 0.5.
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
    painter.setOpacity(1.0 - (1.0 - revealOpacityFactor) * m_reveal);
    paintSlide(painter, m_position, false);
    painter.restore();

    // The slide that comes grows out of the button's circle.
    const double start = width() * revealRadiusFactor;
    // The distance to the farthest corner is the smallest radius that covers the page. At 400 by
    // 800 the centre is (200, 600) and the radius grows from 40 to about 632, so the reveal ends
    // without a jump.
    const double farthest = std::max({std::hypot(centre.x(), centre.y()), std::hypot(width() - centre.x(), centre.y()),
                                      std::hypot(centre.x(), height() - centre.y()),
                                      std::hypot(width() - centre.x(), height() - centre.y())});
    const double radius = start + (farthest - start) * m_reveal;
    QPainterPath circle;
    circle.addEllipse(centre, radius, radius);
    painter.setClipPath(circle);
    paintSlide(painter, m_target, true);
}
