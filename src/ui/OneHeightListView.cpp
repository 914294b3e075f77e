/*
 * Places, hit-tests, scrolls and paints list rows from two measured heights, without storing a
 * position per row. A layout run measures the first and the last row; the other methods then
 * compute rectangles from these heights and the model's row count. They work in content
 * coordinates, and the scroll bar's value converts to and from viewport coordinates. Until rows
 * are measured the heights are zero, which the geometry methods take as an empty list, so a layout
 * must run before rows can be found or drawn.
 */
#include "ui/OneHeightListView.h"

#include <QEvent>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

OneHeightListView::OneHeightListView(QWidget *parent) : QListView(parent) {
    setUniformItemSizes(true);
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollMode(ScrollPerPixel);
}

int OneHeightListView::rowCount() const {
    const QAbstractItemModel *items = model();
    // A model without the displayed column counts as empty, so callers that got a non-zero count
    // can build an index for modelColumn().
    if (!items || items->columnCount(rootIndex()) <= modelColumn())
        return 0;
    return items->rowCount(rootIndex());
}

void OneHeightListView::measureRows() {
    const int count = rowCount();
    if (count == 0) {
        m_rowHeight = 0;
        m_lastRowHeight = 0;
        return;
    }
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = QRect(0, 0, viewport()->width(), 0);
    const auto heightOf = [&](int row) {
        const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
        QAbstractItemDelegate *delegate = itemDelegateForIndex(index);
        // At least 1, so that a height of 0 keeps meaning that no rows were measured.
        return std::max(1, delegate ? delegate->sizeHint(option, index).height() : 1);
    };
    m_rowHeight = heightOf(0);
    m_lastRowHeight = count > 1 ? heightOf(count - 1) : m_rowHeight;
}

QRect OneHeightListView::contentRect(int row) const {
    // The last row has its own height, but its top still follows the common one. With heights 40
    // and 60 and five rows, row 4 spans 160 to 219 and the content is 220 high.
    const int height = row == rowCount() - 1 ? m_lastRowHeight : m_rowHeight;
    return {0, row * m_rowHeight, viewport()->width(), height};
}

int OneHeightListView::contentHeight() const {
    const int count = rowCount();
    if (count == 0 || m_rowHeight == 0)
        return 0;
    return (count - 1) * m_rowHeight + m_lastRowHeight;
}

int OneHeightListView::rowAtContentY(int y) const {
    const int count = rowCount();
    if (count == 0 || m_rowHeight == 0)
        return -1;
    // The clamp covers a taller last row: with five rows of 40, the last of 60, y = 210 gives 5,
    // which becomes 4. Positions outside the content also map to an end row, so callers that need
    // a real hit must check the rectangle.
    const int row = y / m_rowHeight;
    return std::clamp(row, 0, count - 1);
}

void OneHeightListView::doItemsLayout() {
    // Two rows measured, none walked.
    measureRows();
    // Bypasses QListView's own item layout. The base call updates the scroll bars through
    // updateGeometries(), so the heights must be measured before it.
    QAbstractItemView::doItemsLayout();
}

QRect OneHeightListView::visualRect(const QModelIndex &index) const {
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex() ||
        index.column() != modelColumn() || index.row() >= rowCount() || m_rowHeight == 0)
        return {};
    return contentRect(index.row()).translated(-horizontalOffset(), -verticalOffset());
}

QModelIndex OneHeightListView::indexAt(const QPoint &point) const {
    const int y = point.y() + verticalOffset();
    const int row = rowAtContentY(y);
    // A point below the last row was clamped to that row; the rectangle check turns it into no
    // hit.
    if (row < 0 || !contentRect(row).contains(point.x() + horizontalOffset(), y))
        return {};
    return model()->index(row, modelColumn(), rootIndex());
}

void OneHeightListView::scrollTo(const QModelIndex &index, ScrollHint hint) {
    // Runs a pending layout first, so that the heights and the scroll range fit the model before a
    // target is computed.
    executeDelayedItemsLayout();
    if (!index.isValid() || index.parent() != rootIndex() || index.row() >= rowCount() || m_rowHeight == 0)
        return;
    const QRect rect = contentRect(index.row());
    const int area = viewport()->height();
    QScrollBar *bar = verticalScrollBar();
    int value = bar->value();
    switch (hint) {
    case EnsureVisible:
        // A row in full view leaves the value alone. One below scrolls just far enough: in an area
        // of 100, a row at 120 to 159 gives 160 - 100 = 60. For a row taller than the area the
        // smaller value wins, which shows its top.
        if (rect.top() < value)
            value = rect.top();
        else if (rect.bottom() + 1 > value + area)
            value = std::min(rect.top(), rect.bottom() + 1 - area);
        break;
    case PositionAtTop:
        value = rect.top();
        break;
    case PositionAtBottom:
        value = rect.bottom() + 1 - area;
        break;
    case PositionAtCenter:
        value = rect.center().y() - area / 2;
        break;
    }
    // The bar bounds the value to its range, so rows near either end need no check above.
    bar->setValue(value);
}

void OneHeightListView::updateGeometries() {
    const int area = viewport()->height();
    QScrollBar *bar = verticalScrollBar();
    bar->setSingleStep(std::max(1, m_rowHeight));
    bar->setPageStep(std::max(1, area));
    // With 220 of content in an area of 100 the range ends at 120; content that fits leaves
    // nothing to scroll.
    bar->setRange(0, std::max(0, contentHeight() - area));
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
}

QSize OneHeightListView::viewportSizeHint() const {
    return {QAbstractItemView::viewportSizeHint().width(), contentHeight()};
}

int OneHeightListView::horizontalOffset() const {
    return 0;
}

int OneHeightListView::verticalOffset() const {
    return verticalScrollBar()->value();
}

void OneHeightListView::scrollContentsBy(int dx, int dy) {
    viewport()->scroll(isRightToLeft() ? -dx : dx, dy);
}

QModelIndex OneHeightListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers) {
    const int count = rowCount();
    if (count == 0)
        return {};
    const QModelIndex current = currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    // Whole rows per page, 100 / 40 giving 2, and at least one so that the page keys still move in
    // a very low viewport.
    const int page = std::max(1, viewport()->height() / std::max(1, m_rowHeight));
    int next = row;
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        next = row < 0 ? 0 : row - 1;
        break;
    case MoveDown:
    case MoveNext:
        next = row + 1;
        break;
    case MovePageUp:
        next = row - page;
        break;
    case MovePageDown:
        next = row < 0 ? page - 1 : row + page;
        break;
    case MoveHome:
        next = 0;
        break;
    case MoveEnd:
        next = count - 1;
        break;
    case MoveLeft:
    case MoveRight:
        break;
    }
    // Without a current row, left, right and page up yield no index. With one, a negative target,
    // such as up from row 0, is clamped to the first row.
    if (next < 0 && row < 0)
        return {};
    return model()->index(std::clamp(next, 0, count - 1), modelColumn(), rootIndex());
}

void OneHeightListView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) {
    if (!selectionModel())
        return;
    const QRect content = rect.normalized().translated(horizontalOffset(), verticalOffset());
    const int first = rowAtContentY(content.top());
    const int last = rowAtContentY(content.bottom());
    QItemSelection selection;
    // Both rows are clamped, so a rectangle wholly above or below the rows is ruled out here. The
    // empty selection is still passed on, so that a clearing command takes effect.
    if (first >= 0 && contentRect(last).top() <= content.bottom() && contentRect(first).bottom() >= content.top())
        selection.select(model()->index(first, modelColumn(), rootIndex()),
                         model()->index(last, modelColumn(), rootIndex()));
    selectionModel()->select(selection, command);
}

QRegion OneHeightListView::visualRegionForSelection(const QItemSelection &selection) const {
    QRegion region;
    const QRect sight = viewport()->rect();
    for (const QItemSelectionRange &range : selection) {
        if (range.parent() != rootIndex() || range.left() > modelColumn() || range.right() < modelColumn())
            continue;
        const QRect top = visualRect(model()->index(range.top(), modelColumn(), rootIndex()));
        const QRect bottom = visualRect(model()->index(range.bottom(), modelColumn(), rootIndex()));
        // One rectangle spans the whole range, since its rows lie without gaps; the cost follows
        // the number of ranges, not of rows.
        region += QRect(top.topLeft(), bottom.bottomRight()).intersected(sight);
    }
    return region;
}

bool OneHeightListView::viewportEvent(QEvent *event) {
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        m_hover = indexAt(static_cast<QHoverEvent *>(event)->position().toPoint());
        break;
    case QEvent::MouseMove:
        m_hover = indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        break;
    case QEvent::HoverLeave:
    case QEvent::Leave:
        m_hover = QPersistentModelIndex();
        break;
    default:
        break;
    }
    return QListView::viewportEvent(event);
}

void OneHeightListView::paintEvent(QPaintEvent *event) {
    const int offset = verticalOffset();
    const int first = rowAtContentY(event->rect().top() + offset);
    const int last = rowAtContentY(event->rect().bottom() + offset);
    if (first < 0)
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State state = option.state;
    const bool enabled = state & QStyle::State_Enabled;
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QItemSelectionModel *selections = selectionModel();
    QPainter painter(viewport());
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
        option.rect = visualRect(index);
        // Starts afresh from the view's state, or the selected and focus flags of one row would
        // carry over to the next.
        option.state = state;
        if (selections && selections->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (enabled) {
            const bool itemEnabled = model()->flags(index) & Qt::ItemIsEnabled;
            option.state.setFlag(QStyle::State_Enabled, itemEnabled);
            option.palette.setCurrentColorGroup(itemEnabled ? QPalette::Normal : QPalette::Disabled);
        }
        if (focus && current == index) {
            option.state |= QStyle::State_HasFocus;
            // Needs "this->" because the local style flags hide the view's state().
            if (this->state() == EditingState)
                option.state |= QStyle::State_Editing;
        }
        option.state.setFlag(QStyle::State_MouseOver, index == m_hover);
        style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
        if (QAbstractItemDelegate *delegate = itemDelegateForIndex(index))
            delegate->paint(&painter, option, index);
    }
}
