#pragma once

#include "ui/ModalLayer.h"

class QVBoxLayout;
class RoundedPanel;

// A modal bottom sheet: a panel with rounded top corners that slides up
// from the bottom of the window over a dimmed barrier. A tap on the barrier
// or the back action (Escape) closes it, unless setDismissible(false). It is
// a modal layer like a dialog: it sits above the pages and the layers opened
// before it, and below the top message.
//
//     auto *sheet = new BottomSheet(page);
//     sheet->bodyLayout()->addWidget(...);   // or setBody(widget)
//     connect(sheet, &ModalLayer::closed, page, ...);
//     sheet->open();
//
// The sheet is as tall as its body asks (at most 90 % of the window); a
// long body brings its own scroll area.
class BottomSheet : public ModalLayer {
    Q_OBJECT
public:
    explicit BottomSheet(QWidget *context);
    ~BottomSheet() override;

    // The panel the body sits on (background, corner radius).
    RoundedPanel *panel() const { return m_panel; }
    // The layout of the panel, with no margins; add the sheet's widgets to it.
    QVBoxLayout *bodyLayout() const { return m_layout; }
    // Replaces the body by one widget (takes ownership).
    void setBody(QWidget *body);

private:
    RoundedPanel *m_panel;
    QVBoxLayout *m_layout;
};
