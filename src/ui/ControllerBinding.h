#pragma once

#include "ui/Page.h"

#include <QObject>
#include <memory>

// Ties a controller that a page (or a tab page) created to that widget:
// `onState` runs for each state the controller emits while the widget lives,
// and the controller is closed as soon as the widget goes away — for a page,
// already when it leaves the navigation history — so an answer that arrives
// later changes nothing.
template <typename C, typename OnState>
void bindController(QWidget *owner, const std::shared_ptr<C> &controller, OnState onState) {
    controller->listen(owner, std::move(onState));
    QObject::connect(owner, &QObject::destroyed, [controller] { controller->close(); });
    if (auto *page = qobject_cast<Page *>(owner))
        QObject::connect(page, &Page::removed, page, [controller] { controller->close(); });
}
