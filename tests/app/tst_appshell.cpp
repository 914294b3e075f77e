// Start-up: the window on a small screen, the text scale and the registry fill.

#include "ui/AppTheme.h"
#include "app/RegisterServices.h"
#include "core/net/ApiClient.h"
#include "core/storage/LocalRecordStore.h"
#include "core/PdfFonts.h"
#include "core/storage/Preferences.h"
#include "core/ServiceRegistry.h"
#include "platform/WindowSetup.h"
#include "support/TestEnvironment.h"
#include "ui/AppWindow.h"

#include <QScreen>
#include <QTest>

// Runs the start-up pieces one by one: the text scale and the fonts sized from it, the window
// set-up sequence, and the filling of the service registry. The window case makes its calls in a
// fixed order on a real window and then reads back the geometry that results. The registry cases
// work on the one registry that serviceRegistry() returns, so what one case leaves there could
// reach the next.
class AppShellTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Values outside 1.2 to 1.5 move to the nearer limit: 1.0 becomes 1.2 and 2.0 becomes 1.5,
    // while 1.3 passes unchanged.
    void textScaleIsClamped_data() {
        QTest::addColumn<double>("system");
        QTest::addColumn<double>("expected");
        QTest::newRow("desktop 1.0") << 1.0 << 1.2;
        QTest::newRow("inside the range") << 1.3 << 1.3;
        QTest::newRow("large") << 2.0 << 1.5;
        QTest::newRow("bounds") << 1.5 << 1.5;
    }
    void textScaleIsClamped() {
        QFETCH(double, system);
        QFETCH(double, expected);
        QCOMPARE(clampTextScale(system), expected);
    }

    void themeScalesFonts() {
        const AppTheme theme = buildAppTheme();
        QCOMPARE(theme.textScale, 1.2);
        // The two sizes together pin rounding to the nearest pixel: 21.6 must go up to 22, and
        // 14.4 below must go down to 14.
        QCOMPARE(theme.font(TextStyle::titleLarge).pixelSize(), 22);  // 18 x 1.2
        QCOMPARE(theme.font(TextStyle::titleLarge).weight(), QFont::Black);
        QCOMPARE(theme.font(TextStyle::bodySmall).pixelSize(), 14);  // 12 x 1.2
    }

    void windowSetUpAsAtStart() {
        // The offscreen platform's screen is 800x600: smaller than the
        // window's own limits, so the window takes what the screen allows.
        AppWindow window;
        windowsetup::setTitle(&window, QStringLiteral("نیوارو"));
        windowsetup::centerOnScreen(&window);
        windowsetup::setAspectRatio(&window, windowsetup::aspectRatio);
        windowsetup::setMinimumSize(&window, windowsetup::minimumSize);
        windowsetup::setMaximumSize(&window, windowsetup::maximumSize);
        windowsetup::setSize(&window, windowsetup::initialSize);
        // Centred again because resizing keeps the top-left corner, which moves the middle of the
        // window.
        windowsetup::centerOnScreen(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("نیوارو"));
        const QRect available = window.screen()->availableGeometry();
        // Guards the premise of this case: on a taller screen the checks below would not exercise
        // the shrinking.
        QVERIFY(available.height() < 812);
        QVERIFY(window.maximumSize().height() < available.height());
        QVERIFY(windowsetup::keepsRatio(window.maximumSize()));
        QCOMPARE(window.size(), window.maximumSize());
        // Retried, since the window system may settle the frame's position after the window is
        // exposed.
        QTRY_VERIFY(available.contains(window.frameGeometry()));
        // A request below the minimum is raised to it by QWidget::resize.
        window.resize(200, 200);
        QCOMPARE(window.size(), window.minimumSize());
    }

    void registryIsFilledInFull() {
        TestEnvironment env;
        env.fillRegistry();
        ServiceRegistry &registry = serviceRegistry();
        QVERIFY(registry.has<Preferences>());
        QVERIFY(registry.has<ApiClient>());
        QVERIFY(registry.get<LocalRecordStore>()->isOpen());
        QVERIFY(!registry.get<PdfFonts>()->regular.isEmpty());
        QVERIFY(!registry.get<PdfFonts>()->bold.isEmpty());
        // Catches one font file being loaded for both weights.
        QVERIFY(registry.get<PdfFonts>()->regular != registry.get<PdfFonts>()->bold);
        // A second fill keeps the same preferences and builds a new client.
        const auto prefs = registry.get<Preferences>();
        const auto client = registry.get<ApiClient>();
        env.fillRegistry();
        QCOMPARE(registry.get<Preferences>(), prefs);
        QVERIFY(registry.get<ApiClient>() != client);
    }

    void missingServiceIsReported() {
        // Emptied first, so the result does not depend on services an earlier case registered.
        serviceRegistry().clear();
        QVERIFY_THROWS_EXCEPTION(ServiceRegistry::MissingService, serviceRegistry().get<ApiClient>());
    }
};

QTEST_MAIN(AppShellTest)
#include "tst_appshell.moc"
