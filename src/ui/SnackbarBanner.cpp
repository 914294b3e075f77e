/*
 * Draws a message box and moves it through its whole life: start() lays it out, puts it in the
 * window's overlay host and runs the slide-in; the end of that animation starts the timer, and the
 * timer runs slideOut(), which hides and deletes the banner. Both animations go through
 * setSlide(), which keeps the last position so that a layout after a window resize can restore it.
 * dismissNow() cuts this path short at any point.
 */
#include "ui/SnackbarBanner.h"

#include "ui/AppTheme.h"
#include "ui/Icons.h"
#include "ui/OverlayHost.h"
#include "ui/RoundedPanel.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>

namespace {

constexpr int sideMargin = 16;
constexpr int topMargin = 16;
constexpr int shadowRoom = 44;  // blur 30 below an offset of 8, with some air
constexpr int minimumBoxHeight = 80;
constexpr int horizontalPadding = 24;
constexpr int verticalPadding = 16;
constexpr int maxLines = 3;

struct Look {
    QColor background;
    QColor text;
    IconFont font;
    int codePoint;
};

// The error look sits after the switch, so a value outside the listed cases also gets a look.
Look lookOf(MySnackbarType type) {
    const AppTheme &theme = appTheme();
    switch (type) {
    case MySnackbarType::success:
        return {theme.snackbarSuccess, theme.snackbarSuccessText, IconFont::platform, 62462};
    case MySnackbarType::info:
        return {theme.snackbarInfo, theme.snackbarText, IconFont::platform, 62540};
    case MySnackbarType::error:
        break;
    }
    return {theme.snackbarError, theme.snackbarText, IconFont::standard, 57912};
}

// The coloured box with its large faint sign, cut by the rounded corners.
class BannerBox : public RoundedPanel {
public:
    BannerBox(char16_t glyph, QWidget *parent) : RoundedPanel(parent), m_glyph(glyph) {}

protected:
    void paintEvent(QPaintEvent *event) override {
        RoundedPanel::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The clip must be set before the translation and rotation, otherwise the rounded outline
        // would be moved and turned together with the sign.
        painter.setClipPath(surfacePath());
        painter.translate(52, 44);
        painter.rotate(-14);
        painter.setFont(materialIconFont(120));
        painter.setPen(appTheme().snackbarIcon);
        // The rectangle is centred on the origin, so the sign turns around its own middle, which
        // lies at (52, 44) in the box.
        painter.drawText(QRectF(-60, -60, 120, 120), Qt::AlignCenter, QString(QChar(m_glyph)));
    }

private:
    char16_t m_glyph;
};

}  // namespace

SnackbarBanner::SnackbarBanner(const QString &message, MySnackbarType type, QWidget *window)
    : QWidget(window), m_type(type), m_window(window), m_timer(new QTimer(this)) {
    setObjectName(QStringLiteral("snackbar"));
    // The layer spans the full window width, so clicks have to pass through it to the widgets
    // below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);

    const AppTheme &theme = appTheme();
    const Look look = lookOf(type);
    m_box = new BannerBox(iconGlyph(look.font, look.codePoint), this);
    m_box->setBackground(look.background);
    m_box->setRadius(12);
    auto *shadow = new QGraphicsDropShadowEffect(m_box);
    shadow->setColor(theme.snackbarShadow);
    shadow->setOffset(0, 8);
    shadow->setBlurRadius(30);
    m_box->setGraphicsEffect(shadow);

    m_text = new QLabel(m_box);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setFont(theme.font(TextStyle::titleMedium));
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::WindowText, look.text);
    m_text->setPalette(palette);
    m_text->setText(message);

    m_timer->setSingleShot(true);
    m_timer->setInterval(displayMilliseconds(type));
    connect(m_timer, &QTimer::timeout, this, &SnackbarBanner::slideOut);
    // Resizes of the window reach eventFilter(), which lays the banner out again.
    if (window)
        window->installEventFilter(this);
}

int SnackbarBanner::displayMilliseconds(MySnackbarType type) {
    return type == MySnackbarType::success ? 1000 : 3000;
}

QString SnackbarBanner::message() const {
    return m_text->text();
}

void SnackbarBanner::start() {
    OverlayHost *host = OverlayHost::of(m_window);
    // Without a host there is nowhere to show the banner. It still deletes itself, so the caller
    // has nothing to clean up.
    if (!host) {
        deleteLater();
        return;
    }
    layoutBanner();
    host->addLayer(this, OverlayHost::Kind::Floating);
    m_slide = new QVariantAnimation(this);
    m_slide->setStartValue(0.0);
    m_slide->setEndValue(1.0);
    m_slide->setDuration(350);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setSlide(value.toDouble()); });
    // The display time counts from the end of the slide-in, not from start(): a success message
    // stays 1000 ms after the 350 ms slide.
    connect(m_slide, &QVariantAnimation::finished, this, [this] { m_timer->start(); });
    setSlide(0.0);
    m_slide->start();
}

void SnackbarBanner::dismissNow() {
    // Set first, so that a slideOut() arriving later returns without starting an animation.
    m_leaving = true;
    m_timer->stop();
    if (m_slide)
        m_slide->stop();
    hide();
    deleteLater();
}

void SnackbarBanner::slideOut() {
    if (m_leaving)
        return;
    m_leaving = true;
    auto *out = new QVariantAnimation(this);
    // Starts from the current position, so the box does not jump.
    out->setStartValue(m_slideValue);
    out->setEndValue(0.0);
    out->setDuration(250);
    out->setEasingCurve(QEasingCurve::InCubic);
    connect(out, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setSlide(value.toDouble()); });
    connect(out, &QVariantAnimation::finished, this, [this] {
        hide();
        deleteLater();
    });
    out->start();
}

void SnackbarBanner::setSlide(double value) {
    m_slideValue = value;
    // Far enough up to hide the box and its shadow. For a box 80 high this is -(80 + 16 + 44) =
    // -140, so value 0 gives y = -140, 0.5 gives -62 and 1 gives 16.
    const int hidden = -(m_box->height() + topMargin + shadowRoom);
    const int y = static_cast<int>(hidden + (topMargin - hidden) * value);
    m_box->move(sideMargin, y);
}

void SnackbarBanner::layoutBanner() {
    if (!m_window)
        return;
    const int width = std::max(120, m_window->width() - 2 * sideMargin);
    const int textWidth = width - 2 * horizontalPadding;
    const QFontMetrics metrics(m_text->font());
    // Text beyond three lines is cut off, not allowed to stretch the box. With a text height of 20
    // the box keeps its minimum of 80 and the text starts at y = 30; with 60 it grows to 92.
    const int textHeight = std::min(m_text->heightForWidth(textWidth), metrics.lineSpacing() * maxLines);
    const int height = std::max(minimumBoxHeight, textHeight + 2 * verticalPadding);
    m_box->resize(width, height);
    m_text->setGeometry(horizontalPadding, (height - textHeight) / 2, textWidth, textHeight);
    setGeometry(0, 0, m_window->width(), topMargin + height + shadowRoom);
    // The hidden position depends on the box height, so the position is computed again after a
    // resize.
    setSlide(m_slideValue);
}

bool SnackbarBanner::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_window && event->type() == QEvent::Resize)
        layoutBanner();
    return QWidget::eventFilter(watched, event);
}
