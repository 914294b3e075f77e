/*
 * Keeps an aspect ratio and a minimum size in a window's WM_NORMAL_HINTS property. setAspect()
 * stores both, and update() merges them into the property as it stands on the X server. The native
 * event filter calls update() again when that property changes, so hints overwritten later get the
 * two values back. Without xcb, attach() returns null and nothing is written.
 */
#include "platform/X11SizeHints.h"

#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#ifdef NIVARO_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace {

// WM_SIZE_HINTS: flags, x, y, width, height, min width, min height, max
// width, max height, width step, height step, min aspect (x, y), max aspect
// (x, y), base width, base height, gravity.
constexpr std::uint32_t minSizeFlag = 1u << 4;
constexpr std::uint32_t aspectFlag = 1u << 7;
constexpr int minWidthField = 5;
constexpr int minAspectField = 11;

}  // namespace

X11SizeHints::Fields X11SizeHints::withAspect(Fields fields, double ratio, QSize minimum) {
    // The ratio as a fraction of whole numbers: 0.5625 is 9/16.
    constexpr long scale = 10000;
    const long numerator = std::lround(ratio * scale);
    // Worked for 0.5625: the numerator is 5625, its common divisor with 10000 is 625, so x is 9
    // and y is 16. A ratio is held to four decimals, so one third becomes 3333/10000.
    const long divisor = std::gcd(numerator, scale);
    const auto x = std::uint32_t(numerator / divisor);
    const auto y = std::uint32_t(scale / divisor);
    fields[0] |= aspectFlag | minSizeFlag;
    // The minimum and the maximum aspect get the same fraction, which leaves the window manager no
    // range between them.
    fields[minAspectField] = x;
    fields[minAspectField + 1] = y;
    fields[minAspectField + 2] = x;
    fields[minAspectField + 3] = y;
    fields[minWidthField] = std::uint32_t(std::max(1, minimum.width()));
    fields[minWidthField + 1] = std::uint32_t(std::max(1, minimum.height()));
    return fields;
}

X11SizeHints *X11SizeHints::attach(QWidget *window) {
#ifdef NIVARO_HAVE_XCB
    if (!window || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return nullptr;
    // The window becomes the QObject parent and deletes the hints with itself. winId() creates the
    // native window when there is none yet.
    return new X11SizeHints(window, x11->connection(), std::uint32_t(window->winId()));
#else
    Q_UNUSED(window);
    return nullptr;
#endif
}

X11SizeHints::X11SizeHints(QWidget *window, void *connection, std::uint32_t windowId)
    : QObject(window), m_window(window), m_connection(connection), m_windowId(windowId) {
    qApp->installNativeEventFilter(this);
}

X11SizeHints::~X11SizeHints() {
    if (qApp)
        qApp->removeNativeEventFilter(this);
}

void X11SizeHints::setAspect(double ratio, QSize minimum) {
    m_ratio = ratio;
    m_minimum = minimum;
    update();
}

void X11SizeHints::update() {
#ifdef NIVARO_HAVE_XCB
    // The ratio is 0 until setAspect() runs; property changes before that are left alone.
    if (m_ratio <= 0)
        return;
    auto *connection = static_cast<xcb_connection_t *>(m_connection);
    const xcb_get_property_cookie_t cookie = xcb_get_property(
        connection, 0, m_windowId, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, Fields().size());
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    Fields current{};
    // Without a reply the fields stay zero and the hints are written from nothing; a property
    // shorter than 18 words leaves the rest zero.
    if (reply) {
        const int length = xcb_get_property_value_length(reply);
        std::memcpy(current.data(), xcb_get_property_value(reply),
                    std::min<std::size_t>(std::max(length, 0), sizeof(current)));
        std::free(reply);
    }
    const Fields wanted = withAspect(current, m_ratio, m_minimum);
    // Writing changes the property again; a second pass finds nothing to do.
    if (reply && wanted == current)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, m_windowId, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, wanted.size(), wanted.data());
    xcb_flush(connection);
#endif
}

bool X11SizeHints::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) {
#ifdef NIVARO_HAVE_XCB
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit only marks events sent by another client, so it is masked off before the type is
    // compared.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
    if (notify->window == m_windowId && notify->atom == XCB_ATOM_WM_NORMAL_HINTS)
        update();
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
#endif
    // False lets Qt handle the event too.
    return false;
}
