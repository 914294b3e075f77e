#pragma once

#include "platform/WindowSetup.h"

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QTimer>

class QScreen;
class QWidget;
class X11SizeHints;

// Keeps a top-level window at its aspect ratio and within its screen:
// - the size limits follow the free area of the screen the window is on
//   (less its frame), keeping the ratio, so the window never outgrows it;
// - where the window manager takes X11 aspect hints they are set, so a
//   mouse drag keeps the ratio as it goes; otherwise (and with a window
//   manager that ignores them) the size is corrected once a drag has
//   ended, with the side the user changed more leading;
// - a window that was maximised or made full screen returns to the size it
//   had before, and a window pushed off the screen's free area by a move or
//   a resize is moved back into it (placeWithin) once it is still.
class WindowFit : public QObject {
    Q_OBJECT
public:
    // The keeper of `window`, made on first use; owned by the window.
    static WindowFit *install(QWidget *window);
    // The keeper of `window`, or none.
    static WindowFit *of(const QWidget *window);

    // How long the size must stay still before a drag counts as ended.
    static constexpr int settleMs = 300;

    void setRatio(double ratio);
    void setWantedMinimum(QSize size);
    void setWantedMaximum(QSize size);
    // Sets the window's size as the program's own (not corrected as a user
    // resize), within the limits.
    void setSize(QSize size);

    double ratio() const { return m_ratio; }
    // A resize or move waits for the window to be still.
    bool isSettling() const { return m_settleTimer.isActive(); }
    const windowsetup::Limits &limits() const { return m_limits; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WindowFit(QWidget *window);

    void watchScreen();
    void applyLimits();
    void onResized(QSize oldSize);
    void onStateChanged(Qt::WindowStates before);
    bool frameChanged();
    void settle();
    void resizeAsProgram(QSize size);
    void keepOnScreen();

    QWidget *m_window;
    double m_ratio = windowsetup::aspectRatio;
    QSize m_wantedMinimum = windowsetup::minimumSize;
    QSize m_wantedMaximum = windowsetup::maximumSize;
    windowsetup::Limits m_limits{windowsetup::minimumSize, windowsetup::maximumSize};
    QPointer<QScreen> m_screen;
    QMargins m_frame;
    QTimer m_settleTimer;
    // The size before a user resize began, and the last settled size of the
    // normal (not maximised) window.
    QSize m_resizeStart;
    QSize m_normalSize;
    bool m_restoreAfterMaximise = false;
    bool m_userResize = false;  // a resize not made by the program awaits its settling
    bool m_programResize = false;
    bool m_programMove = false;
    X11SizeHints *m_x11Hints = nullptr;
};
