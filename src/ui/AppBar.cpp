/*
 * Places a title and icon buttons on a plain coloured strip, without a Qt layout. Whatever changes
 * the contents or the size ends in layoutBar(), which computes all positions anew from the current
 * leading button, actions and title, mirrored for right-to-left. Buttons come from makeButton(),
 * belong to the bar and are returned so the caller can connect to them.
 */
#include "ui/AppBar.h"

#include "ui/AppTheme.h"
#include "ui/Icons.h"
#include "ui/Page.h"

#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace {
constexpr int barHeight = 56;
constexpr int buttonSide = 48;
constexpr int edgePadding = 4;
}  // namespace

AppBar::AppBar(const QString &title, QWidget *parent) : QWidget(parent), m_title(new QLabel(this)) {
    const AppTheme &theme = appTheme();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(barHeight);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFont(theme.font(TextStyle::titleLarge));
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, theme.appBarForeground);
    m_title->setPalette(palette);
    setTitle(title);
}

void AppBar::setTitle(const QString &title) {
    m_title->setText(title);
    layoutBar();
}

QString AppBar::title() const {
    return m_title->text();
}

// The bar takes ownership. Pass a new widget each time, as the one held so far is scheduled for
// deletion; null brings the text title back.
void AppBar::setTitleWidget(QWidget *widget) {
    if (m_titleWidget)
        m_titleWidget->deleteLater();
    m_titleWidget = widget;
    m_title->setVisible(widget == nullptr);
    if (widget) {
        widget->setParent(this);
        // Changing the parent hides a widget, so it has to be shown again.
        widget->show();
    }
    layoutBar();
}

QToolButton *AppBar::makeButton(const QIcon &icon, const QString &toolTip) {
    auto *button = new QToolButton(this);
    button->setIcon(icon);
    button->setIconSize(QSize(24, 24));
    button->setToolTip(toolTip);
    // The button has only an icon, so screen readers need this name.
    button->setAccessibleName(toolTip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(buttonSide, buttonSide);
    // The radius of 24 is half of buttonSide, which makes the hover and pressed marks circles.
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 24px; background: transparent; }"
                                         "QToolButton:hover { background: rgba(255,255,255,20); }"
                                         "QToolButton:pressed { background: rgba(255,255,255,40); }"));
    // A child added to a bar already on screen stays hidden until shown.
    button->show();
    return button;
}

QToolButton *AppBar::addBackButton() {
    // The back arrow points toward the start of the text: right in Persian.
    const char16_t glyph = layoutDirection() == Qt::RightToLeft ? 0xe5c8 /* arrow_forward */
                                                                : 0xe5c4 /* arrow_back */;
    QToolButton *button = setLeadingButton(materialIcon(glyph, appTheme().appBarForeground), QStringLiteral("بازگشت"));
    // The page is looked up at the click, so the button can be added before the bar is put into a
    // page.
    connect(button, &QToolButton::clicked, this, [this] {
        if (Page *page = Page::of(this))
            page->handleBack();
    });
    return button;
}

QToolButton *AppBar::setLeadingButton(const QIcon &icon, const QString &toolTip) {
    // Deferred deletion lets a click on the old button replace it. Pointers to the old button must
    // not be kept.
    if (m_leading)
        m_leading->deleteLater();
    m_leading = makeButton(icon, toolTip);
    layoutBar();
    return m_leading;
}

QToolButton *AppBar::addActionButton(const QIcon &icon, const QString &toolTip) {
    QToolButton *button = makeButton(icon, toolTip);
    m_actions.append(button);
    layoutBar();
    return button;
}

QSize AppBar::sizeHint() const {
    return {375, barHeight};
}

void AppBar::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    layoutBar();
}

void AppBar::layoutBar() {
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int top = (height() - buttonSide) / 2;
    // Start side: right in a right-to-left layout.
    auto place = [&](QWidget *widget, int fromStart, bool atStart) {
        // The left edge is used for the start in left-to-right and for the end in right-to-left.
        // At width 375, a leading button at 4 from the start goes to x = 4, or to 375 - 4 - 48 =
        // 323 when mirrored.
        const int x = (atStart != rtl) ? fromStart : width() - fromStart - widget->width();
        widget->move(x, top);
    };
    int startUsed = edgePadding;
    if (m_leading) {
        place(m_leading, startUsed, true);
        startUsed += buttonSide;
    }
    int endUsed = edgePadding;
    for (QToolButton *button : m_actions) {
        place(button, endUsed, false);
        endUsed += buttonSide;
    }
    // The title is centred on the whole bar, clear of the buttons.
    const int side = std::max(startUsed, endUsed) + 4;
    QWidget *title = m_titleWidget ? m_titleWidget : m_title;
    title->setGeometry(side, 0, std::max(0, width() - 2 * side), height());
}

void AppBar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), appTheme().appBarBackground);
}
