#pragma once

#include <QListView>

// A list whose rows act on a tap: a click on a row, or Enter or Space on
// the current row, emits rowTapped() once. Rows are not selectable.
class TapListView : public QListView {
    Q_OBJECT
public:
    explicit TapListView(QWidget *parent = nullptr);

    // Empty room under the last row (for a floating button over the list).
    void setBottomRoom(int height) { setViewportMargins(0, 0, 0, height); }

Q_SIGNALS:
    void rowTapped(const QModelIndex &index);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
