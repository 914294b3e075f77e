/*
 * Computes window sizes and positions, and passes size requests on to a window's WindowFit where
 * it has one. The calculations touch no window, and WindowFit calls them back to derive its limits
 * and correct drags. setAspectRatio installs that keeper and should come before the size setters:
 * limits put on the bare widget earlier are replaced as soon as the keeper applies its own. Ratios
 * are width divided by height and must be above zero.
 */
#include "platform/WindowSetup.h"

#include "platform/WindowFit.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace windowsetup {

Limits limitsFor(QSize room, double ratio, QSize min, QSize max) {
    // The tallest height of the ratio that fits both the room and `max`.
    const double tallest = std::min({double(max.height()), max.width() / ratio, double(room.height()),
                                     room.width() / ratio});
    // With ratio 0.5, a maximum of 600x1200 and a room of 1000x900, the height is 900 and the
    // width 450.
    int height = std::max(1, static_cast<int>(std::floor(tallest)));
    int width = std::max(1, static_cast<int>(std::lround(height * ratio)));
    // Raising the height to 1 can make the width too large: ratio 2 in a room 1 wide gives width
    // 2, cut back to 1.
    if (width > std::min(max.width(), room.width()) && width > 1) {
        width = std::min(max.width(), room.width());
        height = std::max(1, static_cast<int>(std::floor(width / ratio)));
    }
    const QSize maximum(width, height);
    // A minimum larger than the room is lowered, so it never exceeds the maximum.
    return {min.boundedTo(maximum), maximum};
}

bool keepsRatio(QSize size, double ratio) {
    // Allows for rounding: at ratio 0.5 and height 901, widths 450 and 451 both pass.
    return size.height() > 0 && std::abs(size.width() - size.height() * ratio) < 1.0;
}

namespace {

// The range of heights whose ratio size lies within the limits.
std::pair<double, double> ratioHeights(const Limits &limits, double ratio) {
    const double lowest = std::max(double(limits.minimum.height()), limits.minimum.width() / ratio);
    const double highest = std::min(double(limits.maximum.height()), limits.maximum.width() / ratio);
    // Keeps first <= second even if the minimum cannot be met at this ratio; std::clamp needs that
    // order.
    return {std::min(lowest, highest), highest};
}

QSize ratioSizeOfHeight(double height, double ratio) {
    return {static_cast<int>(std::lround(height * ratio)), static_cast<int>(std::lround(height))};
}

}  // namespace

QSize smallestWithRatio(const Limits &limits, double ratio) {
    return ratioSizeOfHeight(ratioHeights(limits, ratio).first, ratio);
}

QSize constrainUserResize(QSize requested, QSize before, const Limits &limits, double ratio) {
    auto change = [](int now, int was) { return was > 0 ? std::abs(double(now) / was - 1.0) : 0.0; };
    // Relative change decides, and a tie goes to the width. From 400x800 to 500x820 the width
    // leads (25% against 2.5%), so ratio 0.5 asks for height 1000, then clamped to the limits.
    const bool widthLeads = change(requested.width(), before.width()) >= change(requested.height(), before.height());
    const double height = widthLeads ? requested.width() / ratio : double(requested.height());
    const auto [lowest, highest] = ratioHeights(limits, ratio);
    return ratioSizeOfHeight(std::clamp(height, lowest, highest), ratio);
}

QRect placeWithin(const QRect &frame, const QRect &area) {
    if (!frame.isValid() || !area.isValid())
        return frame;
    // Shrinking first keeps the clamp bounds below in order. A frame 400 wide at left 700 in an
    // area 1000 wide from 0 moves to 999 + 1 - 400 = 600.
    QRect placed(frame.topLeft(), frame.size().boundedTo(area.size()));
    placed.moveLeft(std::clamp(placed.left(), area.left(), area.right() + 1 - placed.width()));
    placed.moveTop(std::clamp(placed.top(), area.top(), area.bottom() + 1 - placed.height()));
    return placed;
}

void setTitle(QWidget *window, const QString &title) {
    window->setWindowTitle(title);
}

void centerOnScreen(QWidget *window) {
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    QRect frame = window->frameGeometry();
    // Before the window is shown, it is centred by its own size, without a frame.
    if (!window->isVisible())
        frame.setSize(window->size());
    frame.moveCenter(available.center());
    window->move(frame.topLeft());
}

void setAspectRatio(QWidget *window, double ratio) {
    WindowFit::install(window)->setRatio(ratio);
}

void setMinimumSize(QWidget *window, QSize size) {
    if (WindowFit *fit = WindowFit::of(window))
        fit->setWantedMinimum(size);
    else
        window->setMinimumSize(size);
}

void setMaximumSize(QWidget *window, QSize size) {
    if (WindowFit *fit = WindowFit::of(window))
        fit->setWantedMaximum(size);
    else
        window->setMaximumSize(size);
}

void setSize(QWidget *window, QSize size) {
    if (WindowFit *fit = WindowFit::of(window))
        fit->setSize(size);
    else
        window->resize(size);
}

}  // namespace windowsetup
