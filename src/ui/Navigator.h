#pragma once

#include <QPointer>
#include <QWidget>
#include <any>
#include <functional>
#include <vector>

class Page;
class QStackedLayout;

// The navigation history of the window: pages are pushed on top, replaced
// or popped with a result. A removed page is deleted on a later turn of the
// event loop, so code that runs inside the page (or inside a listener of one
// of its controllers) is never deleted under its own feet.
class Navigator : public QWidget {
    Q_OBJECT
public:
    using ResultHandler = std::function<void(const std::any &result)>;

    explicit Navigator(QWidget *parent = nullptr);
    ~Navigator() override;

    // Shows `page` on top. When it is popped, `onResult` runs with its result
    // (an empty std::any when it was closed without one), but only while
    // `context` is alive.
    void push(Page *page, const QObject *context = nullptr, ResultHandler onResult = {});
    // `page` takes the place of the top page, which is removed; the back
    // action cannot return to it.
    void replace(Page *page);
    // Replaces the whole history by `page`.
    void replaceAll(Page *page);
    // Removes the top page and hands `result` to whoever pushed it. The last
    // page is never popped.
    void pop(std::any result = {});
    // Pops `page` when it is the top page; does nothing otherwise.
    void popPage(Page *page, std::any result = {});

    Page *top() const;
    int depth() const { return static_cast<int>(m_entries.size()); }
    QList<Page *> pages() const;

    // The navigator that holds `widget`, searching its parents.
    static Navigator *of(const QWidget *widget);

Q_SIGNALS:
    void topChanged(Page *page);

private:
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
