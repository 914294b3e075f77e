#include "platform/WindowSetup.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace windowsetup {

QSize constrainUserResize(QSize requested, double ratio, QSize min, QSize max) {
    const int width = std::clamp(requested.width(), min.width(), max.width());
    const int height =
        std::clamp(static_cast<int>(std::lround(width / ratio)), min.height(), max.height());
    return {width, height};
}

void setTitle(QWidget *window, const QString &title) {
    window->setWindowTitle(title);
}

void centerOnScreen(QWidget *window) {
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    QRect frame = window->frameGeometry();
    if (!window->isVisible())
        frame.setSize(window->size());
    frame.moveCenter(available.center());
    window->move(frame.topLeft());
}

void setMinimumSize(QWidget *window, QSize size) {
    window->setMinimumSize(size);
}

void setMaximumSize(QWidget *window, QSize size) {
    window->setMaximumSize(size);
}

void setSize(QWidget *window, QSize size) {
    window->resize(size);
}

}  // namespace windowsetup
