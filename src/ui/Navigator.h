#pragma once

#include <QPointer>
#include <QWidget>
#include <any>
#include <functional>
#include <type_traits>
#include <vector>

class Page;
class QStackedLayout;

// A page that closes with a value of type T, or with none (an empty T).
// A page class states its result as `using Result = T;`; a TypedPage is made
// only from a page whose Result is T, so the opener's handler and the page
// that closes always agree on the type.
template <typename T>
class TypedPage {
public:
    TypedPage() = default;
    template <typename P>
    TypedPage(P *page) : m_page(page) {  // NOLINT: implicit on purpose
        static_assert(std::is_same_v<typename P::Result, T>, "the page closes with another type");
    }
    Page *page() const { return m_page; }
    explicit operator bool() const { return m_page != nullptr; }

private:
    Page *m_page = nullptr;
};

// The navigation history of the window: pages are pushed on top, replaced
// or popped with a result. A removed page is deleted on a later turn of the
// event loop, so code that runs inside the page (or inside a listener of one
// of its controllers) is never deleted under its own feet.
class Navigator : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget *parent = nullptr);
    ~Navigator() override;

    // Shows `page` on top; it closes without a result for its opener.
    void push(Page *page);
    // Shows `page` on top. When it is popped, `onResult` runs with the value
    // the page closed with (an empty T when it closed without one), but only
    // while `context` is alive.
    template <typename T, typename Handler>
    void push(TypedPage<T> page, const QObject *context, Handler onResult) {
        pushWithHandler(page.page(), context, [onResult = std::move(onResult)](const std::any &result) {
            const T *value = std::any_cast<T>(&result);
            onResult(value ? *value : T{});
        });
    }
    template <typename P, typename Handler>
    void push(P *page, const QObject *context, Handler onResult) {
        push(TypedPage<typename P::Result>(page), context, std::move(onResult));
    }
    // Closes `page` with `value` when it is the top page (see push).
    template <typename P>
    void finish(P *page, typename P::Result value) {
        popPage(page, std::any(std::move(value)));
    }
    // `page` takes the place of the top page, which is removed; the back
    // action cannot return to it.
    void replace(Page *page);
    // Replaces the whole history by `page`.
    void replaceAll(Page *page);
    // Removes the top page without a result. The last page is never popped.
    void pop();
    // Pops `page`, without a result, when it is the top page; does nothing
    // otherwise.
    void popPage(Page *page) { popPage(page, std::any()); }
    // Pops the pages above `page`, top first, then `page` itself, each
    // without a result (a page whose record is gone takes the pages opened
    // from it along). Nothing when `page` is not in the history or is its
    // first page.
    void popThrough(Page *page);

    Page *top() const;
    int depth() const { return static_cast<int>(m_entries.size()); }
    QList<Page *> pages() const;

    // The navigator that holds `widget`, searching its parents.
    static Navigator *of(const QWidget *widget);

Q_SIGNALS:
    void topChanged(Page *page);

private:
    using ResultHandler = std::function<void(const std::any &result)>;
    void pushWithHandler(Page *page, const QObject *context, ResultHandler onResult);
    void popPage(Page *page, std::any result);
    void popWith(std::any result);

    struct Entry {
        QPointer<Page> page;
        QPointer<const QObject> context;
        bool hasContext = false;
        ResultHandler onResult;
    };

    void install(Page *page);
    void remove(Entry entry, const std::any &result);
    void showTop();

    QStackedLayout *m_stack;
    std::vector<Entry> m_entries;
};
