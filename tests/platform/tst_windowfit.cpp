// The window's ratio and size limits: the arithmetic, the X11 hints, and a
// window on screens of two sizes (a virtual desktop of the offscreen
// platform: a large screen and, to its right, a small one).

#include "platform/WindowFit.h"
#include "platform/WindowSetup.h"
#include "platform/X11SizeHints.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryFile>
#include <QTest>
#include <QWidget>
#include <QWindow>

using windowsetup::Limits;

// Lets Limits be a column type: userResizeEndsAtTheRatio passes it through addColumn and QFETCH,
// which store values by meta type.
Q_DECLARE_METATYPE(Limits)

namespace {

// The limits before any screen cuts them, for the rows where the room plays no part.
const Limits usual{windowsetup::minimumSize, windowsetup::maximumSize};

// Height is enough to tell the screens apart because the configuration written in main gives them
// 1024 and 600. Another height returns null, and startWindow needs a real screen. Change the
// heights there and the callers here together.
QScreen *screenOfHeight(int height) {
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->geometry().height() == height)
            return screen;
    return nullptr;
}

// A window set up as the program does at start, shown on `screen`.
std::unique_ptr<QWidget> startWindow(QScreen *screen) {
    auto window = std::make_unique<QWidget>();
    // The position is set before show() so that the window opens on the wanted screen. Tests
    // compare window->screen() right after this function returns.
    window->move(screen->availableGeometry().topLeft() + QPoint(20, 20));
    windowsetup::setTitle(window.get(), QStringLiteral("نیوارو"));
    windowsetup::setAspectRatio(window.get(), windowsetup::aspectRatio);
    windowsetup::setMinimumSize(window.get(), windowsetup::minimumSize);
    windowsetup::setMaximumSize(window.get(), windowsetup::maximumSize);
    windowsetup::setSize(window.get(), windowsetup::initialSize);
    window->show();
    // A timeout only warns; the caller's own checks then decide. The wait matters because the
    // frame margins that roomOf reads belong to the native window, which exists only once the
    // widget has been shown.
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("the window was not shown");
    return window;
}

// The free area of the window's screen less the window's frame.
QSize roomOf(const QWidget &window) {
    // Needs a window that has been shown: windowHandle() is null before that. The result follows
    // the window to another screen, so call it again after a move.
    return window.screen()->availableGeometry().size().shrunkBy(window.windowHandle()->frameMargins());
}

}  // namespace

// Goes from pure arithmetic to a live window. The table-driven tests call windowsetup functions
// with fixed sizes and need no window, and the X11 test works on an array of hint fields. The
// others open a window through startWindow and act as a user or window manager would, with move,
// resize and maximise. Corrections arrive later through the event loop, so these tests poll with
// QTRY macros and ask WindowFit whether it is still settling.
class WindowFitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void limitsFollowTheRoom_data() {
        QTest::addColumn<QSize>("room");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QSize>("maximum");
        QTest::newRow("4K screen: the limits as asked") << QSize(3840, 2100) << QSize(375, 812) << QSize(1080, 1920);
        // The height is the tighter side: 999 * 9 / 16 = 561.9, rounded to 562, which is within
        // the 1278 available.
        QTest::newRow("1280x1024 less a title bar") << QSize(1278, 999) << QSize(375, 812) << QSize(562, 999);
        // 743 * 9 / 16 = 417.9 gives the maximum 418 x 743. The minimum height of 812 would exceed
        // that maximum, so it drops to 743 while the width of 375 stays.
        QTest::newRow("768 high: the minimum is cut") << QSize(1364, 743) << QSize(375, 743) << QSize(418, 743);
        // Here the width is the tighter side: 400 * 16 / 9 = 711.1, so the maximum is 400 x 711
        // and the minimum height is cut to 711.
        QTest::newRow("narrow and tall") << QSize(400, 1500) << QSize(375, 711) << QSize(400, 711);
    }
    void limitsFollowTheRoom() {
        QFETCH(QSize, room);
        QFETCH(QSize, minimum);
        QFETCH(QSize, maximum);
        const Limits limits = windowsetup::limitsFor(room);
        QCOMPARE(limits.maximum, maximum);
        QCOMPARE(limits.minimum, minimum);
        // Only the maximum has to be at the ratio. The minimum bounds each side by itself: 375 x
        // 812 is narrower than 9 : 16.
        QVERIFY(windowsetup::keepsRatio(limits.maximum));
        // expandedTo takes the larger width and the larger height, so the room comes back
        // unchanged only if the maximum fits in it both ways.
        QVERIFY(room == room.expandedTo(limits.maximum));
    }

    void userResizeEndsAtTheRatio_data() {
        QTest::addColumn<QSize>("before");
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<Limits>("limits");
        QTest::addColumn<QSize>("expected");
        // Only the width differs from the size before, so it leads: 540 * 16 / 9 = 960.
        QTest::newRow("width dragged: the height follows")
            << QSize(457, 812) << QSize(540, 812) << usual << QSize(540, 960);
        // Only the height differs, so it leads: 1120 * 9 / 16 = 630.
        QTest::newRow("height dragged: the width follows")
            << QSize(540, 960) << QSize(540, 1120) << usual << QSize(630, 1120);
        // 375 wide would be just 667 high at the ratio, under the minimum of 812. The height
        // therefore decides: 812 * 9 / 16 = 456.75, rounded to 457.
        QTest::newRow("below the minimum: the smallest size of the ratio")
            << QSize(457, 812) << QSize(300, 500) << usual << QSize(457, 812);
        QTest::newRow("beyond the maximum") << QSize(720, 1280) << QSize(1500, 3000) << usual << QSize(1080, 1920);
        // The exact width for 999 is 561.94. The whole-pixel size must count as being at the
        // ratio, or a window at its maximum would be corrected again.
        QTest::newRow("off by a rounding only is kept")
            << QSize(457, 812) << QSize(562, 999) << Limits{QSize(375, 812), QSize(562, 999)} << QSize(562, 999);
        QTest::newRow("beyond a small screen")
            << QSize(418, 743) << QSize(900, 900) << Limits{QSize(375, 743), QSize(418, 743)} << QSize(418, 743);
    }
    void userResizeEndsAtTheRatio() {
        QFETCH(QSize, before);
        QFETCH(QSize, requested);
        QFETCH(Limits, limits);
        QFETCH(QSize, expected);
        // The size before is needed to tell which side was dragged; the requested size alone does
        // not show it.
        const QSize result = windowsetup::constrainUserResize(requested, before, limits);
        QCOMPARE(result, expected);
        QVERIFY(windowsetup::keepsRatio(result));
    }

    void placeWithinTheFreeArea_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QRect>("placed");
        const QRect screen(0, 0, 1280, 1024);
        // Bottom edge: 10 + 1014 = 1024, exactly the height of the area, which still counts as
        // inside.
        QTest::newRow("inside stays") << QRect(100, 10, 559, 1014) << screen << QRect(100, 10, 559, 1014);
        // 106 + 1015 = 1121 passes the bottom at 1024, so y becomes 1024 - 1015 = 9. The size is
        // kept because it fits.
        QTest::newRow("corner drag left the bottom off") << QRect(200, 106, 559, 1015) << screen
                                                         << QRect(200, 9, 559, 1015);
        QTest::newRow("off to the left and above") << QRect(-40, -30, 400, 800) << screen << QRect(0, 0, 400, 800);
        QTest::newRow("off to the right") << QRect(1000, 100, 400, 800) << screen << QRect(880, 100, 400, 800);
        QTest::newRow("a panel at the top") << QRect(0, 0, 400, 800) << QRect(0, 30, 1280, 994)
                                            << QRect(0, 30, 400, 800);
        // Moving cannot help when the frame is higher than the area. It starts at the top and
        // loses height, 1100 to 1024, while x and width stay.
        QTest::newRow("taller than the area: cut from its top") << QRect(50, 200, 600, 1100) << screen
                                                                << QRect(50, 0, 600, 1024);
        // The right edge of the area is 1280 + 800 = 2080, so x becomes 2080 - 400 = 1680. An area
        // need not start at zero.
        QTest::newRow("second screen") << QRect(1900, 50, 400, 700) << QRect(1280, 0, 800, 600)
                                       << QRect(1680, 0, 400, 600);
    }
    void placeWithinTheFreeArea() {
        QFETCH(QRect, frame);
        QFETCH(QRect, area);
        QFETCH(QRect, placed);
        const QRect result = windowsetup::placeWithin(frame, area);
        QCOMPARE(result, placed);
        QVERIFY(area.contains(result));
    }

    // After a move or a resize by the user (or the window manager) that
    // leaves part of the window outside the free area, it goes back in.
    void windowGoesBackIntoTheFreeArea_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("position");
        // 375 x 812 is the size the window already has on the large screen, so this row and the
        // next are moves without a resize.
        QTest::newRow("moved down") << QSize(375, 812) << QPoint(300, 500);
        QTest::newRow("moved left and up") << QSize(375, 812) << QPoint(-100, -50);
        QTest::newRow("corner drag: 557 x 990 at y 106") << QSize(557, 990) << QPoint(400, 106);
    }
    void windowGoesBackIntoTheFreeArea() {
        QFETCH(QSize, size);
        QFETCH(QPoint, position);
        QScreen *large = screenOfHeight(1024);
        auto window = startWindow(large);
        const WindowFit *fit = WindowFit::of(window.get());
        QVERIFY(fit);
        // Adjustments from start-up must be over first, or they could mix with the move and resize
        // below.
        QTRY_VERIFY(!fit->isSettling());
        const bool resized = window->size() != size;
        if (resized)
            window->resize(size);
        window->move(position);
        QTRY_VERIFY(large->availableGeometry().contains(window->frameGeometry()));
        // A move keeps the size; a resize ends at the ratio.
        if (resized)
            QTRY_VERIFY(windowsetup::keepsRatio(window->size()));
        // The window may be inside for a moment while an adjustment is still pending. The check is
        // repeated once settling has ended, this time without retries, so that the final place is
        // what counts.
        QTRY_VERIFY(!fit->isSettling());
        QVERIFY(large->availableGeometry().contains(window->frameGeometry()));
        // A move alone must not enforce the ratio: 375 x 812 is off it and has to stay.
        if (!resized)
            QCOMPARE(window->size(), size);
    }

    void x11HintsCarryTheAspect() {
        X11SizeHints::Fields qtWrote{};
        qtWrote[0] = (1u << 4) | (1u << 5);  // minimum and maximum size
        qtWrote[5] = 375;
        qtWrote[6] = 812;
        qtWrote[7] = 562;
        qtWrote[8] = 999;
        // 0.5625 is 9 / 16, and 457 x 812 is the smallest size at that ratio that holds the 375 x
        // 812 written above.
        const X11SizeHints::Fields hints = X11SizeHints::withAspect(qtWrote, 0.5625, QSize(457, 812));
        // Bit 7 says that the aspect fields are filled in. The two bits set before must survive,
        // or the window manager would ignore the size limits.
        QCOMPARE(hints[0], qtWrote[0] | (1u << 7));
        QCOMPARE(hints[11], 9u);  // min aspect 9 : 16
        QCOMPARE(hints[12], 16u);
        QCOMPARE(hints[13], 9u);  // max aspect 9 : 16
        QCOMPARE(hints[14], 16u);
        // A minimum the window manager can keep at the ratio.
        QCOMPARE(hints[5], 457u);
        QCOMPARE(hints[6], 812u);
        QCOMPARE(hints[7], 562u);  // Qt's maximum stays
        // Hints that already carry it are left as they are (no endless rewrite).
        QCOMPARE(X11SizeHints::withAspect(hints, 0.5625, QSize(457, 812)), hints);
    }

    void windowStaysWithinASmallScreen() {
        QScreen *small = screenOfHeight(600);
        QVERIFY(small);
        auto window = startWindow(small);
        QCOMPARE(window->screen(), small);
        const QSize room = roomOf(*window);
        QVERIFY(room == room.expandedTo(window->maximumSize()));
        QVERIFY(windowsetup::keepsRatio(window->maximumSize()));
        // The first size is 812 high, more than this screen of 600 has, so the window opens at its
        // cut maximum.
        QCOMPARE(window->size(), window->maximumSize());
        QTRY_VERIFY(small->availableGeometry().contains(window->frameGeometry()));
    }

    void limitsFollowTheScreen() {
        QScreen *large = screenOfHeight(1024);
        QScreen *small = screenOfHeight(600);
        auto window = startWindow(large);
        QCOMPARE(window->screen(), large);
        QCOMPARE(window->minimumSize(), QSize(375, 812));
        // Computed from the room, not written as a number, because the frame margins come from the
        // platform.
        QCOMPARE(window->maximumSize(), windowsetup::limitsFor(roomOf(*window)).maximum);
        QCOMPARE(window->size(), QSize(375, 812));  // the program's own first size

        window->move(small->availableGeometry().topLeft() + QPoint(10, 10));
        QTRY_COMPARE(window->screen(), small);
        // QTRY_COMPARE evaluates both sides on each try, so the expected value is the one for the
        // screen the window is on by then.
        QTRY_COMPARE(window->maximumSize(), windowsetup::limitsFor(roomOf(*window)).maximum);
        QVERIFY(window->maximumSize().height() <= 600);
        QVERIFY(window->size().height() <= 600);
    }

    void userResizeSettlesAtTheRatio() {
        auto window = startWindow(screenOfHeight(1024));
        window->resize(540, 900);  // as a window manager does during a drag
        // No events have been processed since resize(), and the correction must not happen inside
        // that call. Correcting at once would work against a drag still under way.
        QCOMPARE(window->size(), QSize(540, 900));  // not corrected mid-drag
        QTRY_COMPARE(window->size(), QSize(540, 960));
        // Now only the height changes, from 960 to 992, so the width follows: 992 * 9 / 16 = 558.
        window->resize(540, 992);
        QTRY_COMPARE(window->size(), QSize(558, 992));
    }

    void restoreAfterMaximiseGivesTheEarlierSize() {
        auto window = startWindow(screenOfHeight(1024));
        const WindowFit *fit = WindowFit::of(window.get());
        QVERIFY(fit);
        window->resize(540, 960);
        QTRY_COMPARE(window->size(), QSize(540, 960));
        QTRY_VERIFY(!fit->isSettling());
        // Compared again after settling, so that the size to be restored later is known to be
        // stable.
        QCOMPARE(window->size(), QSize(540, 960));
        window->showMaximized();
        QTRY_VERIFY(window->isMaximized());
        // Work set off by maximising must end before showNormal(), so that the check below sees
        // the effect of the restore alone.
        QTRY_VERIFY(!fit->isSettling());
        window->showNormal();
        QTRY_VERIFY(!window->isMaximized());
        QTRY_COMPARE(window->size(), QSize(540, 960));
        QTRY_VERIFY(!fit->isSettling());
        QCOMPARE(window->size(), QSize(540, 960));
        QVERIFY(window->screen()->availableGeometry().contains(window->frameGeometry()));
    }
};

// A hand-written main replaces QTEST_MAIN because the screens must be described before
// QApplication exists: its constructor loads the platform plugin, which reads QT_QPA_PLATFORM and
// the file it names.
int main(int argc, char *argv[]) {
    // Two screens side by side: 1280x1024 and 800x600.
    QTemporaryFile config(QDir::tempPath() + QStringLiteral("/nivaro-screens-XXXXXX.json"));
    if (!config.open())
        return 1;
    config.write(R"({"windowFrameMargins": true, "screens": [
        {"name": "large", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "small", "x": 1280, "y": 0, "width": 800, "height": 600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
    ]})");
    // Closing flushes the buffered text to disk for the plugin to read. The file itself remains
    // until `config` is destroyed at the end of main.
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    QApplication application(argc, argv);
    WindowFitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowfit.moc"
