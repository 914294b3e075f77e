#pragma once

#include <QPointer>
#include <QWidget>
#include <any>

class Navigator;

// One full-window page in the navigation history. A page closes its own
// controllers and overlays when it is destroyed.
class Page : public QWidget {
    Q_OBJECT
public:
    explicit Page(QWidget *parent = nullptr);
    ~Page() override;

    // The navigator that shows this page (none before it is pushed).
    Navigator *navigator() const;
    // True while the page is in a navigation history and not being removed.
    bool isShown() const { return m_inHistory; }

    // What the back action does on this page; by default it pops the page
    // (without a result) when it is not the only one.
    virtual void handleBack();

    // The field that takes the keyboard whenever the navigator shows this
    // page (none: the page itself takes it).
    void setFocusOnShow(QWidget *field) { m_focusOnShow = field; }
    QWidget *focusOnShow() const { return m_focusOnShow; }

    // The page that holds `widget` (the widget itself or one of its
    // parents), or none.
    static Page *of(const QWidget *widget);

Q_SIGNALS:
    // The page leaves the navigation history (popped, replaced or the
    // navigator goes away). Emitted once, before the page is deleted.
    void removed();

private:
    friend class Navigator;
    Navigator *m_navigator = nullptr;
    bool m_inHistory = false;
    QPointer<QWidget> m_focusOnShow;
};
