// The list of rows of one height places its rows as QListView does (same
// rectangles, same scroll range, the same row under a point), also after
// rows are added at the top or the end and removed, also with a taller last
// row; a tap reaches the row under it, and
// scrolling to a row brings it into sight.

#include "ui/OneHeightListView.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QtTest>

namespace {

constexpr int rowHeight = 40;

// Rows of one height; the last one `lastExtra` taller (as the party list's).
class Rows : public QStyledItemDelegate {
public:
    explicit Rows(int lastExtra) : m_lastExtra(lastExtra) {}
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const bool last = index.row() == index.model()->rowCount() - 1;
        return {option.rect.width(), rowHeight + (last ? m_lastExtra : 0)};
    }

private:
    int m_lastExtra;
};

void fill(QStandardItemModel &model, int rows) {
    for (int row = 0; row < rows; ++row)
        model.appendRow(new QStandardItem(QStringLiteral("row %1").arg(row)));
}

// QListView with uniform item sizes takes every row's size from the first
// one: a taller last row needs them off.
void prepare(QListView &view, QStandardItemModel &model, Rows &rows, bool uniform = true) {
    view.setModel(&model);
    view.setItemDelegate(&rows);
    if (uniform)
        view.setUniformItemSizes(true);
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view.resize(300, 400);
    view.show();
}

void settle(QListView &view) {
    QApplication::processEvents();
    view.doItemsLayout();
    QApplication::processEvents();
}

// Both views agree on the scroll range and on every row's place, at the
// top and scrolled to the middle.
void compare(QListView &reference, OneHeightListView &view, QAbstractItemModel &model) {
    settle(reference);
    settle(view);
    QCOMPARE(view.verticalScrollBar()->maximum(), reference.verticalScrollBar()->maximum());
    for (int value : {0, reference.verticalScrollBar()->maximum() / 2}) {
        reference.verticalScrollBar()->setValue(value);
        view.verticalScrollBar()->setValue(value);
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row, 0);
            const QRect expected = reference.visualRect(index);
            QCOMPARE(view.visualRect(index), expected);
            if (expected.intersects(view.viewport()->rect()))
                QCOMPARE(view.indexAt(expected.center()), index);
        }
    }
}

}  // namespace

class OneHeightListViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void placesRowsAsQListView_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("lastExtra");
        QTest::newRow("one row") << 1 << 0;
        QTest::newRow("fewer rows than fit") << 5 << 0;
        QTest::newRow("many rows") << 200 << 0;
        QTest::newRow("one row, taller") << 1 << 24;
        QTest::newRow("few rows, a taller last row") << 3 << 24;
        QTest::newRow("many rows, a taller last row") << 200 << 24;
    }
    void placesRowsAsQListView() {
        QFETCH(int, count);
        QFETCH(int, lastExtra);
        QStandardItemModel model;
        fill(model, count);
        Rows rows(lastExtra);
        QListView reference;
        OneHeightListView view;
        prepare(reference, model, rows, lastExtra == 0);
        prepare(view, model, rows);
        compare(reference, view, model);

        model.insertRow(0, new QStandardItem(QStringLiteral("new first")));
        compare(reference, view, model);
        model.appendRow(new QStandardItem(QStringLiteral("new last")));
        compare(reference, view, model);
        model.removeRows(0, std::min(2, model.rowCount()));
        compare(reference, view, model);
    }

    void aTapReachesTheRowUnderIt() {
        QStandardItemModel model;
        fill(model, 100);
        Rows rows(0);
        OneHeightListView view;
        prepare(view, model, rows);
        settle(view);
        view.verticalScrollBar()->setValue(rowHeight * 10 + rowHeight / 2);
        QSignalSpy clicked(&view, &QAbstractItemView::clicked);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(150, rowHeight));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.first().first().toModelIndex().row(), 11);
    }

    void scrollingToARowBringsItIntoSight() {
        QStandardItemModel model;
        fill(model, 500);
        Rows rows(24);
        OneHeightListView view;
        prepare(view, model, rows);
        settle(view);
        for (int row : {499, 250, 0, 498}) {
            const QModelIndex index = model.index(row, 0);
            view.scrollTo(index);
            QVERIFY(view.viewport()->rect().contains(view.visualRect(index)));
        }
    }

    void anEmptyListHasNoRows() {
        QStandardItemModel model;
        Rows rows(0);
        OneHeightListView view;
        prepare(view, model, rows);
        settle(view);
        QCOMPARE(view.verticalScrollBar()->maximum(), 0);
        QVERIFY(!view.indexAt(QPoint(10, 10)).isValid());
        QVERIFY(view.grab().size().isValid());
    }
};

QTEST_MAIN(OneHeightListViewTest)
#include "tst_oneheightlistview.moc"
