#pragma once

#include "core/records/Enums.h"
#include "ui/ModalLayer.h"

#include <QList>
#include <functional>

class HomeDrawerEntry;
class QVariantAnimation;

// The home shell's side menu. It slides in from the start side (the right
// in this right-to-left program) over a dimmed barrier and shows the header
// image, the six page entries, a divider and the five service entries. The
// entry of the shell's tab page is marked. Choosing an entry marks it and
// reports its destination; the shell acts on it and closes the menu. A tap
// on the barrier or the back action slides the menu away.
class HomeDrawer : public ModalLayer {
    Q_OBJECT
public:
    using SelectionHandler = std::function<void(Destination)>;

    HomeDrawer(QWidget *context, int pageIndex, SelectionHandler onSelected);
    ~HomeDrawer() override;

    // Slides the menu in; false when the context has no window.
    bool slideIn();
    // Slides the menu out, then closes it. Safe to call more than once.
    void slideOut();

    QList<HomeDrawerEntry *> entries() const { return m_entries; }
    // The marked entry, or -1.
    int selectedEntry() const;
    QWidget *panel() const { return m_panel; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void choose(int position);
    void placePanel();

    SelectionHandler m_onSelected;
    QWidget *m_panel;
    QList<HomeDrawerEntry *> m_entries;
    QVariantAnimation *m_slide;
    double m_shown = 0;  // 0: out of sight, 1: fully in
    bool m_leaving = false;
};
