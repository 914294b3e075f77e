// The first page of the program: the intro on a first start, else the
// splash with its session check.

#include "support/PageWindow.h"

#include "app/App.h"
#include "core/storage/Preferences.h"
#include "session/IntroPage.h"
#include "session/LoginPage.h"
#include "session/SplashController.h"
#include "session/SplashPage.h"
#include "support/TestEnvironment.h"

#include <QTest>

class FirstPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private Q_SLOTS:
    void init() {
        env = std::make_unique<TestEnvironment>();
        env->fillRegistry();
    }
    void cleanup() {
        PageWindow::settle();
        env.reset();
    }

    void firstStartShowsTheIntro() {
        PageWindow ui;
        App::start(*ui.window);
        QVERIFY(ui.top<IntroPage>());
        QCOMPARE(ui.depth(), 1);
    }

    void afterTheIntroTheSplashChecksTheSession() {
        markIntroSeen();
        PageWindow ui;
        App::start(*ui.window);
        auto *splash = ui.top<SplashPage>();
        QVERIFY(splash);
        QVERIFY(splash->controller());
        // The check was asked for: without a token it ends on the login page.
        QTRY_VERIFY(ui.top<LoginPage>());
        QCOMPARE(ui.depth(), 1);
    }

    void aPageNeverShownClosesItsController() {
        markIntroSeen();
        std::unique_ptr<Page> page(App::buildHomePage());
        auto *splash = qobject_cast<SplashPage *>(page.get());
        QVERIFY(splash);
        const auto controller = splash->controller();
        // The check answers while the page is in no window: nothing happens.
        QTest::qWait(100);
        page.reset();
        QVERIFY(controller->isClosed());
    }
};

QTEST_MAIN(FirstPageTest)
#include "tst_firstpage.moc"
