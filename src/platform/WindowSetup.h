#pragma once

#include <QSize>

class QWidget;

// The desktop window layer: title, centring, aspect ratio and size limits.
namespace windowsetup {

inline constexpr double aspectRatio = 0.5625;  // width : height = 9 : 16
inline constexpr QSize minimumSize{375, 812};
inline constexpr QSize maximumSize{1080, 1920};
inline constexpr QSize initialSize{375, 812};

// The size a user resize ends at: the width within the limits, the height
// following it by the aspect ratio, clamped to the height limits.
QSize constrainUserResize(QSize requested, double ratio = aspectRatio, QSize min = minimumSize,
                          QSize max = maximumSize);

void setTitle(QWidget *window, const QString &title);
// Centres the window on the screen under the mouse pointer (the primary
// screen when none is), at its current size.
void centerOnScreen(QWidget *window);
void setMinimumSize(QWidget *window, QSize size);
void setMaximumSize(QWidget *window, QSize size);
void setSize(QWidget *window, QSize size);

}  // namespace windowsetup
