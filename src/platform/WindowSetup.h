#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// The desktop window layer: title, centring, aspect ratio and size limits.
namespace windowsetup {

inline constexpr double aspectRatio = 0.5625;  // width : height = 9 : 16
inline constexpr QSize minimumSize{375, 812};
inline constexpr QSize maximumSize{1080, 1920};
inline constexpr QSize initialSize{375, 812};

// The size limits of the window on one screen.
struct Limits {
    QSize minimum;
    QSize maximum;
};

// The limits within `room`, the screen's free area less the window's frame:
// the maximum is the largest size of the ratio within both `max` and the
// room; the minimum is `min`, cut down to the maximum on a screen too small
// for it. The window never grows beyond the screen.
Limits limitsFor(QSize room, double ratio = aspectRatio, QSize min = minimumSize, QSize max = maximumSize);

// True when the size has the ratio, up to the rounding to whole pixels.
bool keepsRatio(QSize size, double ratio = aspectRatio);

// The smallest size of the ratio within the limits: what a window manager
// that holds the ratio can give as the minimum.
QSize smallestWithRatio(const Limits &limits, double ratio = aspectRatio);

// The size a user resize from `before` to `requested` ends at: the side the
// user changed more decides, the other follows it by the ratio, within the
// limits.
QSize constrainUserResize(QSize requested, QSize before, const Limits &limits, double ratio = aspectRatio);

// Where a window's frame goes so that it lies within `area` (the free area
// of its screen): moved in by the least distance; a side longer than the
// area's is cut to the area's, from its top or left edge (so the title bar
// stays within reach). A frame inside the area stays as it is.
QRect placeWithin(const QRect &frame, const QRect &area);

void setTitle(QWidget *window, const QString &title);
// Centres the window on the screen under the mouse pointer (the primary
// screen when none is), at its current size.
void centerOnScreen(QWidget *window);
// From now on the window keeps the ratio on every user resize, its size
// limits follow the screen it is on, and a maximised window returns to its
// earlier size (see WindowFit).
void setAspectRatio(QWidget *window, double ratio);
// The limits asked for; on a screen too small for them the window takes
// what the screen allows (see limitsFor).
void setMinimumSize(QWidget *window, QSize size);
void setMaximumSize(QWidget *window, QSize size);
void setSize(QWidget *window, QSize size);

}  // namespace windowsetup
