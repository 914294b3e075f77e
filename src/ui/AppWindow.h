#pragma once

#include <QWidget>

class Navigator;
class OverlayHost;

// The program's one window: the navigation history of pages, with the
// overlay layers above it. Its ratio and size limits are kept by the
// window layer (platform/WindowFit) that start-up installs.
class AppWindow : public QWidget {
    Q_OBJECT
public:
    explicit AppWindow(QWidget *parent = nullptr);
    ~AppWindow() override;

    Navigator *navigator() const { return m_navigator; }
    OverlayHost *overlays() const { return m_overlays; }

    // The window that holds `widget`.
    static AppWindow *of(const QWidget *widget);

    // Runs the back action: the top modal layer's, else the top page's.
    void back();

Q_SIGNALS:
    // Asks the top modal layer to dismiss itself (the back action on a
    // dialog or sheet).
    void dismissRequested(QWidget *layer);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Navigator *m_navigator;
    OverlayHost *m_overlays;
};
