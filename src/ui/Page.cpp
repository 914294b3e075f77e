/*
 * Ties a page's back action to its Navigator and finds the page around a widget by climbing its
 * parents.
 */
#include "ui/Page.h"

#include "ui/Navigator.h"

Page::Page(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_StyledBackground, true);
    setAutoFillBackground(true);
}

Page::~Page() = default;

Navigator *Page::navigator() const {
    return m_navigator;
}

void Page::handleBack() {
    // A page below the top cannot pop the one above it.
    if (m_navigator && m_navigator->depth() > 1 && m_navigator->top() == this)
        m_navigator->pop();
}

Page *Page::of(const QWidget *widget) {
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (auto *page = qobject_cast<const Page *>(w))
            return const_cast<Page *>(page);
    return nullptr;
}
