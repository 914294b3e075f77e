#include "platform/WindowFit.h"

#include "platform/X11SizeHints.h"

#include <QEvent>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <algorithm>

namespace {

constexpr char fitProperty[] = "nivaroWindowFit";

bool isNormal(Qt::WindowStates states) {
    return !(states & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

}  // namespace

WindowFit *WindowFit::install(QWidget *window) {
    if (WindowFit *existing = of(window))
        return existing;
    return new WindowFit(window);
}

WindowFit *WindowFit::of(const QWidget *window) {
    return window ? qobject_cast<WindowFit *>(window->property(fitProperty).value<QObject *>()) : nullptr;
}

WindowFit::WindowFit(QWidget *window) : QObject(window), m_window(window) {
    m_window->setProperty(fitProperty, QVariant::fromValue<QObject *>(this));
    m_window->installEventFilter(this);
    m_settleTimer.setSingleShot(true);
    m_settleTimer.setInterval(settleMs);
    connect(&m_settleTimer, &QTimer::timeout, this, &WindowFit::settle);
    m_normalSize = m_window->size();
    watchScreen();
    applyLimits();
}

void WindowFit::setRatio(double ratio) {
    if (ratio <= 0)
        return;
    m_ratio = ratio;
    applyLimits();
}

void WindowFit::setWantedMinimum(QSize size) {
    m_wantedMinimum = size;
    applyLimits();
}

void WindowFit::setWantedMaximum(QSize size) {
    m_wantedMaximum = size;
    applyLimits();
}

void WindowFit::setSize(QSize size) {
    // Taken as it is where it fits; on a screen too small for it, the
    // largest size of the ratio that the screen allows.
    const QSize bounded = size.expandedTo(m_limits.minimum).boundedTo(m_limits.maximum);
    resizeAsProgram(bounded == size ? size : windowsetup::constrainUserResize(size, size, m_limits, m_ratio));
    m_normalSize = m_window->size();
}

void WindowFit::resizeAsProgram(QSize size) {
    m_programResize = true;
    m_window->resize(size);
    m_programResize = false;
}

void WindowFit::watchScreen() {
    QScreen *screen = m_window->screen();
    if (screen == m_screen)
        return;
    if (m_screen)
        disconnect(m_screen, nullptr, this, nullptr);
    m_screen = screen;
    if (m_screen)
        connect(m_screen, &QScreen::availableGeometryChanged, this, &WindowFit::applyLimits);
}

void WindowFit::applyLimits() {
    QSize room = m_wantedMaximum;
    if (m_screen) {
        if (const QWindow *handle = m_window->windowHandle())
            m_frame = handle->frameMargins();
        room = m_screen->availableGeometry().size().shrunkBy(m_frame);
    }
    const windowsetup::Limits limits = windowsetup::limitsFor(room, m_ratio, m_wantedMinimum, m_wantedMaximum);
    m_limits = limits;
    m_programResize = true;
    m_window->setMinimumSize(limits.minimum);
    m_window->setMaximumSize(limits.maximum);
    m_programResize = false;
    if (!m_x11Hints)
        m_x11Hints = X11SizeHints::attach(m_window);
    if (m_x11Hints)
        m_x11Hints->setAspect(m_ratio, windowsetup::smallestWithRatio(limits, m_ratio));
    // New limits (another screen, a known frame) may leave the window
    // partly off the screen: checked once things are still.
    if (m_window->isVisible())
        m_settleTimer.start();
}

bool WindowFit::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::ScreenChangeInternal:
        watchScreen();
        applyLimits();
        m_settleTimer.start();  // the frame is known only later
        break;
    case QEvent::Move:
        // A window moved (by the user or the window manager) partly off
        // the free area goes back into it once it is still.
        if (!frameChanged() && !m_programMove && m_window->isVisible())
            m_settleTimer.start();
        break;
    case QEvent::Resize:
        onResized(static_cast<QResizeEvent *>(event)->oldSize());
        break;
    case QEvent::WindowStateChange:
        onStateChanged(static_cast<QWindowStateChangeEvent *>(event)->oldState());
        break;
    default:
        break;
    }
    return false;
}

void WindowFit::onResized(QSize oldSize) {
    if (m_programResize || !m_window->isVisible())
        return;
    if (!m_userResize)
        m_resizeStart = oldSize.isValid() ? oldSize : m_normalSize;
    m_userResize = true;
    m_settleTimer.start();
}

void WindowFit::onStateChanged(Qt::WindowStates before) {
    const Qt::WindowStates now = m_window->windowState();
    if (isNormal(before) && !isNormal(now) && !(now & Qt::WindowMinimized)) {
        // The size to return to is the one the window had before.
        m_settleTimer.stop();
        m_userResize = false;
        m_restoreAfterMaximise = true;
    } else if (!isNormal(before) && isNormal(now) && m_restoreAfterMaximise) {
        m_settleTimer.start();
    }
}

bool WindowFit::frameChanged() {
    // The window manager adds its frame after the window is shown, and the
    // frame (a title bar) takes room from the screen: the limits follow.
    const QWindow *handle = m_window->windowHandle();
    if (!handle || handle->frameMargins() == m_frame)
        return false;
    applyLimits();
    return true;
}

void WindowFit::settle() {
    if (frameChanged())
        return;  // settled again with the new limits
    if (!isNormal(m_window->windowState()))
        return;
    if (m_restoreAfterMaximise) {
        m_restoreAfterMaximise = false;
        if (m_normalSize.isValid() && m_window->size() != m_normalSize)
            resizeAsProgram(m_normalSize);
    } else if (m_userResize) {
        m_userResize = false;
        const QSize now = m_window->size();
        const QSize wanted = windowsetup::constrainUserResize(now, m_resizeStart, m_limits, m_ratio);
        const bool fits = windowsetup::keepsRatio(now, m_ratio) &&
                          now == now.expandedTo(m_limits.minimum).boundedTo(m_limits.maximum);
        if (!fits && wanted != now)
            resizeAsProgram(wanted);
        m_normalSize = m_window->size();
    }
    keepOnScreen();
}

void WindowFit::keepOnScreen() {
    if (!m_screen || !isNormal(m_window->windowState()))
        return;
    const QRect available = m_screen->availableGeometry();
    QRect frame = m_window->frameGeometry();
    if (windowsetup::placeWithin(frame, available).size() != frame.size()) {
        // Larger than the free area (limits set before the frame was
        // known): the largest size of the ratio that fits.
        applyLimits();
        const QSize size = m_window->size();
        const QSize fitting = size.expandedTo(m_limits.minimum).boundedTo(m_limits.maximum) == size
                                  ? size
                                  : windowsetup::constrainUserResize(size, size, m_limits, m_ratio);
        if (fitting != size)
            resizeAsProgram(fitting);
        m_normalSize = m_window->size();
        frame = m_window->frameGeometry();
    }
    const QRect placed = windowsetup::placeWithin(frame, available);
    if (placed.topLeft() == frame.topLeft())
        return;
    m_programMove = true;
    m_window->move(placed.topLeft());
    m_programMove = false;
}
