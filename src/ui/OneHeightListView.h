#pragma once

#include <QListView>

// A list whose rows all have one height (the last one may be taller), laid
// out by arithmetic: row r sits at r times the row height. QListView keeps a
// position for every row and walks every row again on each insert, removal
// or reset; here an added row costs the same with ten rows as with 100,000,
// and only the rows in sight are painted. Top to bottom only, without
// spacing, wrapping, hidden rows or icon mode; the rows fill the viewport's
// width.
class OneHeightListView : public QListView {
    Q_OBJECT
public:
    explicit OneHeightListView(QWidget *parent = nullptr);

    QRect visualRect(const QModelIndex &index) const override;
    QModelIndex indexAt(const QPoint &point) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void updateGeometries() override;
    QSize viewportSizeHint() const override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    void scrollContentsBy(int dx, int dy) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    bool viewportEvent(QEvent *event) override;

private:
    int rowCount() const;
    // The row's rectangle in content coordinates (not scrolled).
    QRect contentRect(int row) const;
    int contentHeight() const;
    // The first row whose rectangle reaches content position `y`, or -1.
    int rowAtContentY(int y) const;
    void measureRows();

    QPersistentModelIndex m_hover;
    int m_rowHeight = 0;
    int m_lastRowHeight = 0;
};
