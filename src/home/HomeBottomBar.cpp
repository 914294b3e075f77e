/*
 * Paints the bar by hand and turns clicks and keys into destinations. Painting and hit-testing
 * both take their geometry from itemRect(), so the area drawn for an item is the area that answers
 * a tap. Mouse and keyboard input both end in choose(), which marks the item and calls the
 * handler, while setPageIndex() moves the mark without calling it. Pressed, current and focused
 * item are three separate states, and each change to one of them asks for a repaint.
 */
#include "home/HomeBottomBar.h"

#include "ui/AppTheme.h"
#include "home/HomeNavigation.h"
#include "ui/Icons.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int barHeight = 72;
constexpr int iconSize = 24;
}  // namespace

HomeBottomBar::HomeBottomBar(DestinationHandler openDestination, QWidget *parent)
    : QWidget(parent), m_openDestination(std::move(openDestination)) {
    setObjectName(QStringLiteral("homeBottomBar"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(barHeight);
    // Tab moves the focus here but a click does not, so the arrow keys work only once the bar was
    // reached that way or was given the focus by code.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setPageIndex(homenav::partiesPage);
}

// Sets the mark without calling the handler, so the shell can call this from within a page change
// without starting another one.
void HomeBottomBar::setPageIndex(int pageIndex) {
    const homenav::BottomBarHighlight highlight = homenav::bottomBarHighlight(pageIndex);
    m_currentItem = highlight.currentItem;
    m_highlighted = highlight.highlighted;
    update();
}

QSize HomeBottomBar::sizeHint() const {
    return {375, barHeight};
}

QSize HomeBottomBar::minimumSizeHint() const {
    return {5 * 48, barHeight};
}

// Both edges are computed from the full width, so neighbours share an edge and the rounding
// remainder is spread: at width 377 the edges are 0, 75, 150, 226, 301 and 377. In a right-to-left
// layout item 0 moves to x = 377 - 75 = 302.
QRect HomeBottomBar::itemRect(int item) const {
    const int count = static_cast<int>(homenav::bottomBarItems().size());
    const int left = width() * item / count;
    const int right = width() * (item + 1) / count;
    QRect area(left, 0, right - left, height());
    // The first item sits at the start: the right in a right-to-left layout.
    if (isRightToLeft())
        area.moveLeft(width() - right);
    return area;
}

int HomeBottomBar::itemAt(const QPoint &point) const {
    const int count = static_cast<int>(homenav::bottomBarItems().size());
    for (int item = 0; item < count; ++item)
        if (itemRect(item).contains(point))
            return item;
    // Reached when the point lies outside the bar, as when a press is dragged off it before
    // release.
    return -1;
}

void HomeBottomBar::choose(int item) {
    const auto &items = homenav::bottomBarItems();
    if (item < 0 || item >= static_cast<int>(items.size()))
        return;
    // The mark is set before the handler runs, so a setPageIndex() call made by the handler has
    // the last word. m_highlighted stays as it was: if nothing was marked, the item shows as
    // selected only after setPageIndex() turns the mark on.
    m_currentItem = item;
    update();
    if (m_openDestination)
        m_openDestination(items[static_cast<size_t>(item)].destination);
}

void HomeBottomBar::mousePressEvent(QMouseEvent *event) {
    // Another button stores -1, which no release can match, so only a left press can begin a tap.
    m_pressedItem = event->button() == Qt::LeftButton ? itemAt(event->position().toPoint()) : -1;
    update();
}

void HomeBottomBar::mouseReleaseEvent(QMouseEvent *event) {
    const int item = itemAt(event->position().toPoint());
    // Press and release must fall on the same item; sliding off it cancels the tap.
    const bool tapped = event->button() == Qt::LeftButton && item >= 0 && item == m_pressedItem;
    m_pressedItem = -1;
    update();
    if (tapped)
        choose(item);
}

void HomeBottomBar::keyPressEvent(QKeyEvent *event) {
    const int count = static_cast<int>(homenav::bottomBarItems().size());
    const bool rtl = isRightToLeft();
    switch (event->key()) {
    case Qt::Key_Left:
        // Item 0 is at the right in a right-to-left layout, so Left raises the index there. The
        // clamp stops the focus at the ends instead of wrapping it round.
        m_focusItem = std::clamp(m_focusItem + (rtl ? 1 : -1), 0, count - 1);
        update();
        return;
    case Qt::Key_Right:
        m_focusItem = std::clamp(m_focusItem + (rtl ? -1 : 1), 0, count - 1);
        update();
        return;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The arrows move only the focus; a destination opens here, on confirmation.
        choose(m_focusItem);
        return;
    default:
        // The base class leaves unused keys unaccepted, so they can go on to the parent widget.
        QWidget::keyPressEvent(event);
    }
}

void HomeBottomBar::focusInEvent(QFocusEvent *event) {
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QWidget::focusInEvent(event);
    update();
}

void HomeBottomBar::focusOutEvent(QFocusEvent *event) {
    m_keyboardFocus = false;
    QWidget::focusOutEvent(event);
    update();
}

void HomeBottomBar::paintEvent(QPaintEvent *) {
    const AppTheme &theme = appTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The bar with its top corners rounded.
    const QRectF area(rect());
    const double radius = theme.bottomBarRadius;
    QPainterPath path;
    path.addRoundedRect(area, radius, radius);
    QPainterPath bottom;
    // Covers the lower half, which squares the bottom corners once the two paths are united: at
    // height 72 it spans y = 36 to 72.
    bottom.addRect(area.adjusted(0, area.height() / 2, 0, 0));
    painter.fillPath(path.united(bottom), theme.navigationBar);

    const auto &items = homenav::bottomBarItems();
    QFont labelFont = theme.fontOf(14, 500);
    for (int item = 0; item < static_cast<int>(items.size()); ++item) {
        const homenav::NavigationItem &entry = items[static_cast<size_t>(item)];
        const QRect cell = itemRect(item);
        const bool selected = m_highlighted && item == m_currentItem;
        const QColor color = selected ? theme.navigationSelected : theme.navigationUnselected;
        if (item == m_pressedItem) {
            QColor press = theme.navigationSelected;
            press.setAlphaF(0.08f);
            painter.setPen(Qt::NoPen);
            painter.setBrush(press);
            painter.drawRoundedRect(QRectF(cell).adjusted(6, 6, -6, -6), 16, 16);
        }
        if (m_keyboardFocus && hasFocus() && item == m_focusItem) {
            painter.setPen(QPen(theme.navigationSelected, 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(cell).adjusted(4, 4, -4, -4), 16, 16);
        }
        const char16_t glyph = selected ? entry.selectedIcon : entry.icon;
        const QRect iconRect(cell.center().x() - iconSize / 2, cell.top() + 12, iconSize, iconSize);
        painter.drawPixmap(iconRect, materialPixmap(glyph, iconSize, color));
        QFont font = labelFont;
        font.setWeight(selected ? QFont::Bold : QFont::Medium);
        painter.setFont(font);
        painter.setPen(color);
        // QRect::bottom() is the last row inside. In a 72-pixel cell the icon takes rows 12 to 35,
        // and the label starts at 39 with a height of 71 - 35 - 8 = 28.
        const QRect labelRect(cell.left(), iconRect.bottom() + 4, cell.width(), cell.bottom() - iconRect.bottom() - 8);
        painter.drawText(labelRect, Qt::AlignHCenter | Qt::AlignTop, QString::fromUtf16(entry.title));
    }
}
