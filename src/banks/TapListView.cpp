/*
 * Turns mouse and keyboard input on a list into one signal that carries the index of the row acted
 * on. Events that are not a tap keep the base class's handling.
 */
#include "banks/TapListView.h"

#include <QKeyEvent>
#include <QMouseEvent>

TapListView::TapListView(QWidget *parent) : QListView(parent) {
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(true);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
}

void TapListView::mouseReleaseEvent(QMouseEvent *event) {
    // Looked up before the base class handles the release, since slots run from there could scroll
    // or change the list under the pointer.
    const QModelIndex pressed = indexAt(event->position().toPoint());
    QListView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && pressed.isValid())
        Q_EMIT rowTapped(pressed);
}

void TapListView::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    // Without a current row these keys go on to the base class, so rowTapped() carries a valid
    // index.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && currentIndex().isValid()) {
        event->accept();
        Q_EMIT rowTapped(currentIndex());
        return;
    }
    QListView::keyPressEvent(event);
}
