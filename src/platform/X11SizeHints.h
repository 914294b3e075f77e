#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QSize>

#include <array>
#include <cstdint>

class QWidget;

// The X11 aspect hints of a top-level window (ICCCM WM_NORMAL_HINTS), so
// that the window manager keeps the ratio while the user drags a border.
// Qt writes the window's normal hints itself (minimum and maximum size) and
// knows no aspect; each time it does, the aspect and a minimum size of the
// ratio are added to what it wrote.
class X11SizeHints : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // The hints of `window`, or none where the program does not run on X11.
    static X11SizeHints *attach(QWidget *window);
    ~X11SizeHints() override;

    // Sets the aspect `ratio` (width : height) and the minimum size the
    // window manager may shrink the window to.
    void setAspect(double ratio, QSize minimum);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    // The WM_SIZE_HINTS fields (18 words) with the aspect and minimum set.
    using Fields = std::array<std::uint32_t, 18>;
    static Fields withAspect(Fields fields, double ratio, QSize minimum);

private:
    X11SizeHints(QWidget *window, void *connection, std::uint32_t windowId);
    void update();

    QWidget *m_window;
    void *m_connection;
    std::uint32_t m_windowId;
    double m_ratio = 0;
    QSize m_minimum;
};
