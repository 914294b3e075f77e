#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

// A modal layer of the window: a barrier over the whole window (it takes
// every click and, through the overlay host, every key meant for the page
// beneath) with one content widget placed in the centre or at the bottom.
// Dialogs, pickers, sheets and the busy overlay are modal layers.
//
// - open() shows it above the pages and every earlier layer; it stays until
//   close() (or until its context widget goes away, see below).
// - A dismissible layer closes when the barrier is tapped or the back action
//   (Escape) runs; it then emits dismissed() before closed().
// - The layer belongs to the window, but lives no longer than its context:
//   when the context widget is destroyed, or its page leaves the navigation
//   history, the layer closes at once (emitting closed(), never dismissed()).
// - A closed layer deletes itself on a later turn of the event loop.
// - The layer itself takes the keyboard focus when it opens (so the Enter
//   that opened it cannot press one of its buttons); focus a field of it
//   after open() when it should take typing at once. The overlay host keeps
//   every key away from the page beneath while it is shown.
class ModalLayer : public QWidget {
    Q_OBJECT
public:
    enum class Placement { centre, bottom };

    // `context` is the widget the layer is shown for (a page or a widget in
    // it); its window is the one that shows the layer.
    explicit ModalLayer(QWidget *context);
    ~ModalLayer() override;

    void setBarrierColor(const QColor &color);
    QColor barrierColor() const { return m_barrier; }
    // A second colour painted over the barrier (the picker sheets' grey).
    void setScrimColor(const QColor &color);
    void setDismissible(bool dismissible) { m_dismissible = dismissible; }
    bool isDismissible() const { return m_dismissible; }
    void setPlacement(Placement placement);
    // Space kept between a centred content and the window's edges.
    void setEdgeMargin(int margin);
    // How long the layer takes to appear (0: at once).
    void setEnterDuration(int milliseconds) { m_enterMs = milliseconds; }
    // How long a bottom layer takes to slide away when closed (0: at once).
    void setExitDuration(int milliseconds) { m_exitMs = milliseconds; }
    // A bottom content is at most this share of the window's height.
    void setMaxHeightFactor(double factor);

    // The widget shown on the barrier; the layer takes ownership.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }
    QWidget *context() const { return m_context; }

    // Shows the layer in the context's window. False (and the layer deletes
    // itself) when the context is gone or has no window with an overlay host.
    bool open();
    // Closes the layer: emits closed() once and removes it. Safe to call
    // more than once.
    void close();
    // Closes the layer as a barrier tap does: only when it is dismissible.
    void dismiss();

    bool isOpen() const { return m_opened && !m_closing; }
    bool isClosing() const { return m_closing; }

Q_SIGNALS:
    void dismissed();
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // 0 while hidden, 1 when fully shown; follows the enter animation.
    double progress() const { return m_progress; }
    void layoutContent();

private:
    void setProgress(double value);
    void finishClose();

    QPointer<QWidget> m_context;
    QPointer<QWidget> m_content;
    QColor m_barrier;
    QColor m_scrim;
    Placement m_placement = Placement::centre;
    bool m_dismissible = true;
    bool m_opened = false;
    bool m_closing = false;
    bool m_pressOnBarrier = false;
    int m_enterMs = 100;
    int m_exitMs = 0;
    int m_edgeMargin = 24;
    double m_maxHeightFactor = 0.9;
    double m_progress = 1.0;
    QVariantAnimation *m_animation = nullptr;
};
