/*
 * Sends the back action, from a key press or a direct call, to what lies on top: a modal layer if
 * there is one, otherwise the navigator's top page. Only the navigator sits in the layout and
 * fills the window.
 */
#include "ui/AppWindow.h"

#include "ui/Navigator.h"
#include "ui/OverlayHost.h"
#include "ui/Page.h"

#include <QKeyEvent>
#include <QVBoxLayout>

AppWindow::AppWindow(QWidget *parent)
    : QWidget(parent), m_navigator(new Navigator(this)), m_overlays(new OverlayHost(this)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_navigator);
}

AppWindow::~AppWindow() = default;

AppWindow *AppWindow::of(const QWidget *widget) {
    return widget ? qobject_cast<AppWindow *>(widget->window()) : nullptr;
}

void AppWindow::back() {
    // An open layer ends the action here: it is only asked by signal, and the page below gets
    // nothing.
    if (QWidget *layer = m_overlays->topModalLayer()) {
        Q_EMIT dismissRequested(layer);
        return;
    }
    if (Page *page = m_navigator->top())
        page->handleBack();
}

void AppWindow::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back ||
        (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier)) {
        back();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
