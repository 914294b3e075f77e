/*
 * Keeps the history as a vector of entries, the last being the page on show, and mirrors it in a
 * stacked layout. Each entry also holds the opener's result handler. A change takes the old entry
 * out of the vector first, shows the new top, and only then retires the old page and runs its
 * handler. Handlers and slots may therefore change the history again.
 */
#include "ui/Navigator.h"

#include "ui/AppWindow.h"
#include "ui/Page.h"

#include <QStackedLayout>

#include <algorithm>

Navigator::Navigator(QWidget *parent) : QWidget(parent), m_stack(new QStackedLayout(this)) {
    m_stack->setContentsMargins(0, 0, 0, 0);
}

// The entries are moved out first, so a slot of removed() sees an empty history. Result handlers
// do not run here.
Navigator::~Navigator() {
    // Pages go with the navigator; each learns that it leaves the history.
    auto entries = std::move(m_entries);
    m_entries.clear();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (Page *page = it->page) {
            page->m_inHistory = false;
            Q_EMIT page->removed();
        }
    }
}

void Navigator::install(Page *page) {
    Q_ASSERT(page);
    page->m_navigator = this;
    page->m_inHistory = true;
    m_stack->addWidget(page);
}

void Navigator::push(Page *page) {
    pushWithHandler(page, nullptr, {});
}

void Navigator::pushWithHandler(Page *page, const QObject *context, ResultHandler onResult) {
    install(page);
    // Whether a context was given is stored apart from the pointer, which also turns null when the
    // context is destroyed.
    m_entries.push_back(Entry{page, context, context != nullptr, std::move(onResult)});
    showTop();
}

void Navigator::replace(Page *page) {
    if (m_entries.empty()) {
        push(page);
        return;
    }
    Entry old = std::move(m_entries.back());
    m_entries.pop_back();
    install(page);
    m_entries.push_back(Entry{page, nullptr, false, {}});
    showTop();
    // The replaced page's opener still gets its handler called, with an empty result; the new
    // entry has no handler.
    remove(std::move(old), {});
}

void Navigator::replaceAll(Page *page) {
    auto old = std::move(m_entries);
    m_entries.clear();
    install(page);
    m_entries.push_back(Entry{page, nullptr, false, {}});
    showTop();
    for (auto it = old.rbegin(); it != old.rend(); ++it)
        remove(std::move(*it), {});
}

void Navigator::pop() {
    popWith(std::any());
}

void Navigator::popWith(std::any result) {
    // The first page stays, so its entry is never popped.
    if (m_entries.size() <= 1)
        return;
    Entry old = std::move(m_entries.back());
    m_entries.pop_back();
    // The page below is on top again before the handler runs, so a page pushed by the handler
    // lands above it and stays there.
    showTop();
    remove(std::move(old), result);
}

void Navigator::popPage(Page *page, std::any result) {
    // A page that finishes while another covers it changes nothing. The null check matters because
    // top() is null for an empty history.
    if (page && top() == page)
        popWith(std::move(result));
}

void Navigator::popThrough(Page *page) {
    const auto at = std::find_if(m_entries.begin(), m_entries.end(),
                                 [page](const Entry &entry) { return page && entry.page == page; });
    if (at == m_entries.end() || at == m_entries.begin())
        return;
    // One at a time from the top: a page's result handler may act on the
    // history, so whether `page` is still there is asked again each time.
    const auto held = [this, page] {
        // Skips the first entry, which cannot be popped. The loop tests the size before calling
        // this, so begin() + 1 is valid.
        return std::any_of(m_entries.begin() + 1, m_entries.end(),
                           [page](const Entry &entry) { return entry.page == page; });
    };
    while (m_entries.size() > 1 && held()) {
        // Noted before the pop, since a handler may change the top. For A, B, C, D and
        // popThrough(B), D, C and B go in that order and A remains.
        const bool last = top() == page;
        popWith(std::any());
        if (last)
            break;
    }
}

// Takes the entry by value, so the handler being run outlives any change it makes to m_entries.
void Navigator::remove(Entry entry, const std::any &result) {
    if (Page *page = entry.page) {
        page->m_inHistory = false;
        m_stack->removeWidget(page);
        // Removing a widget from a layout neither hides nor reparents it, so it is hidden here
        // until its deletion.
        page->hide();
        Q_EMIT page->removed();
        page->deleteLater();
    }
    // Without a context the handler runs regardless; with one, only while that object is alive.
    if (entry.onResult && (!entry.hasContext || entry.context))
        entry.onResult(result);
}

void Navigator::showTop() {
    Page *page = top();
    if (!page)
        return;
    m_stack->setCurrentWidget(page);
    // The page takes the keyboard, or the field it names for that (a
    // form's first field).
    QWidget *field = page->focusOnShow();
    // A field that is disabled or lies outside the page is passed over, and the page itself takes
    // the focus.
    if (field && page->isAncestorOf(field) && field->isEnabled())
        field->setFocus(Qt::OtherFocusReason);
    else
        page->setFocus(Qt::OtherFocusReason);
    Q_EMIT topChanged(page);
}

Page *Navigator::top() const {
    return m_entries.empty() ? nullptr : m_entries.back().page.data();
}

// Listed from the bottom up. Entries whose page was destroyed elsewhere are skipped, so the list
// can be shorter than depth().
QList<Page *> Navigator::pages() const {
    QList<Page *> list;
    for (const Entry &entry : m_entries)
        if (entry.page)
            list.append(entry.page);
    return list;
}

Navigator *Navigator::of(const QWidget *widget) {
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *page = qobject_cast<const Page *>(w); page && page->navigator())
            return page->navigator();
        if (auto *navigator = qobject_cast<const Navigator *>(w))
            return const_cast<Navigator *>(navigator);
    }
    // Widgets of a dialog or sheet live above the pages, in the window.
    if (AppWindow *window = AppWindow::of(widget))
        return window->navigator();
    return nullptr;
}
