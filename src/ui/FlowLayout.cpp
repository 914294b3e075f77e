/*
 * Arranges items in rows that wrap at the available width. place() does the work for both
 * heightForWidth(), which only measures, and setGeometry(), which also moves the items, so the
 * height promised and the height used come from the same steps. The layout owns its QLayoutItems,
 * and changes to the items or spacings call invalidate() so that cached sizes are worked out
 * again.
 */
#include "ui/FlowLayout.h"

#include <QStyle>
#include <QWidget>

FlowLayout::FlowLayout(QWidget *parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent), m_hSpacing(horizontalSpacing), m_vSpacing(verticalSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

// Deletes the layout items only; the widgets belong to their parent widget. takeAt() returns null
// once the list is empty, which ends the loop.
FlowLayout::~FlowLayout() {
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::setHorizontalSpacing(int spacing) {
    m_hSpacing = spacing;
    invalidate();
}

void FlowLayout::setVerticalSpacing(int spacing) {
    m_vSpacing = spacing;
    invalidate();
}

void FlowLayout::addItem(QLayoutItem *item) {
    m_items.append(item);
    invalidate();
}

int FlowLayout::count() const {
    return static_cast<int>(m_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const {
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

// The caller owns the returned item and has to delete it.
QLayoutItem *FlowLayout::takeAt(int index) {
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

void FlowLayout::clear() {
    while (QLayoutItem *item = takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // deleteLater() waits for the event loop, so hiding takes the widget off the screen at
            // once.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

Qt::Orientations FlowLayout::expandingDirections() const {
    return {};
}

bool FlowLayout::hasHeightForWidth() const {
    return true;
}

int FlowLayout::heightForWidth(int width) const {
    return place(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const {
    // One row of everything is the natural size.
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // Spacing goes between items, not before the first: two items 40 wide with spacing 8 give
        // 88.
        width += (width > 0 ? m_hSpacing : 0) + hint.width();
        height = std::max(height, hint.height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect &rect) {
    QLayout::setGeometry(rect);
    place(rect, true);
}

int FlowLayout::place(const QRect &rect, bool apply) const {
    const QMargins margins = contentsMargins();
    const QRect area = rect.marginsRemoved(margins);
    const Qt::LayoutDirection direction = parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    bool any = false;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        // An item wider than the row is narrowed to it; the lower bound of 1 keeps the width
        // positive when the area has none.
        const QSize hint = item->sizeHint().boundedTo(QSize(std::max(area.width(), 1), QWIDGETSIZE_MAX));
        // With width 100, spacing 8 and items 40 wide, the second ends at 88 and stays, while the
        // third would end at 136 and wraps. The first item of a row never wraps, so no row is left
        // empty.
        if (x > area.x() && x + hint.width() > area.x() + area.width()) {
            x = area.x();
            y += rowHeight + m_vSpacing;
            rowHeight = 0;
        }
        if (apply) {
            const QRect logical(QPoint(x, y), hint);
            // Positions are computed left to right and mirrored within the area here, so wrapping
            // is the same in both directions.
            item->setGeometry(QStyle::visualRect(direction, area, logical));
        }
        x += hint.width() + m_hSpacing;
        rowHeight = std::max(rowHeight, hint.height());
        any = true;
    }
    // y already includes the top margin, so only the bottom one is added.
    return any ? y + rowHeight - rect.y() + margins.bottom() : margins.top() + margins.bottom();
}
