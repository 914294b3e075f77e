// The splash page's reactions to the session check: the login page, the
// home page, the error message, and the offline and VPN dialogs with their
// retry.

#include "support/PageWindow.h"

#include "core/records/User.h"
#include "home/HomePage.h"
#include "session/LoginPage.h"
#include "session/SplashController.h"
#include "session/SplashPage.h"
#include "support/FakeNetworkProbe.h"
#include "support/TestEnvironment.h"
#include "ui/PlatformAlertDialog.h"

#include <QLabel>
#include <QTest>

// Opens the splash page in a real window and follows where the session check leads it: to the
// login page, to the home page, or to a dialog that offers a retry. Each test prepares the
// account, the probe and the server first, because the page is handed a controller that is already
// checking. It then polls until the expected page or dialog appears. Page depth, banner, request
// counts and probe counts show that nothing else happened on the way.
Q_DECLARE_METATYPE(std::function<void(TestEnvironment &)>)

namespace {

const QString get = QStringLiteral("GET");
const QString users = QStringLiteral("users");

// Counts the requests that reached the server, whether or not they were answered with success.
int userLoads(TestEnvironment &env) {
    return static_cast<int>(env.server().requestsTo(get, users).size());
}

// Gives null while no open dialog has this object name, so callers can poll it until the dialog
// appears.
PlatformAlertDialog *shownDialog(const PageWindow &ui, const QString &name) {
    for (auto *dialog : ui.openLayers<PlatformAlertDialog>())
        if (dialog->objectName() == name)
            return dialog;
    return nullptr;
}

}  // namespace

class SplashPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private Q_SLOTS:
    void init() { env = std::make_unique<TestEnvironment>(); }
    // Settling comes before the reset, so whatever work it lets finish still finds the environment
    // alive.
    void cleanup() {
        PageWindow::settle();
        env.reset();
    }

    void withoutTokenOnlyTheLoginPageRemains() {
        env->fillRegistry();
        PageWindow ui;
        auto *splash = ui.open(new SplashPage(SplashController::createChecking()));
        // Taken while the splash is still open: once the login page has replaced it, the page can
        // no longer be asked for its controller.
        const auto controller = splash->controller();
        QTRY_VERIFY(ui.top<LoginPage>());
        // A depth of 1 means the login page took the splash's place; a page pushed on top of it
        // would give 2.
        QCOMPARE(ui.depth(), 1);
        QVERIFY(controller->isClosed());
        QVERIFY(env->server().requests().isEmpty());
        // Back on the login page does not bring the splash back.
        ui.window->back();
        QVERIFY(ui.top<LoginPage>());
    }

    void loadedUserReplacesTheSplashByHome() {
        const DevUser &user = env->signIn(QStringLiteral("مریم کاظمی"));
        PageWindow ui;
        ui.open(new SplashPage(SplashController::createChecking()));
        QTRY_VERIFY(ui.top<HomePage>());
        QCOMPARE(ui.depth(), 1);
        QCOMPARE(ui.top<HomePage>()->user()->name, user.name);
        // A successful load must leave no banner behind on the home page.
        QCOMPARE(ui.bannerText(), QString());
    }

    void failedLoadShowsItsMessageThenLogin_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("probeFails");
        QTest::newRow("server message") << 401 << QByteArray(R"({"message":"نشست شما منقضی شده است"})")
                                        << QStringLiteral("نشست شما منقضی شده است") << false;
        // A body without a message falls back to a fixed text. A 500 also counts as a plain
        // failure here, unlike the 503 that leads to the VPN dialog.
        QTest::newRow("no message") << 500 << QByteArray("{}") << QStringLiteral("خطای نامشخص") << false;
        QTest::newRow("answer that does not decode")
            << 200 << QByteArray(R"({"id":"1"})") << QStringLiteral("خطا محتوای متنی ندارد") << false;
        // The server answered, so it is reachable: no offline dialog even
        // where the internet probe's name does not resolve.
        QTest::newRow("server message, failed internet probe")
            << 401 << QByteArray(R"({"message":"نشست شما منقضی شده است"})")
            << QStringLiteral("نشست شما منقضی شده است") << true;
    }
    void failedLoadShowsItsMessageThenLogin() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(bool, probeFails);
        env->signIn();
        env->network().internet = !probeFails;
        // Sends the row's bytes as they stand, so a body can lack a message or fail to decode.
        env->server().failNext(get, users, DevResponse::raw(status, body, "application/json"));
        PageWindow ui;
        ui.open(new SplashPage(SplashController::createChecking()));
        QTRY_VERIFY(ui.top<LoginPage>());
        QCOMPARE(ui.depth(), 1);
        // The banner is read after the login page is up, so the message must outlive the splash
        // that raised it.
        QCOMPARE(ui.bannerText(), message);
        QCOMPARE(ui.bannerType(), MySnackbarType::error);
    }

    void retryDialogs_data() {
        using Setup = std::function<void(TestEnvironment &)>;
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        // True where no answer comes at all. It decides whether the retry must ask the internet
        // probe and whether the server has to be started again.
        QTest::addColumn<bool>("serverDown");
        // Both steps are needed: with the server still running an answer would come, and the
        // probe's result would not matter.
        QTest::newRow("offline") << Setup([](TestEnvironment &e) {
            e.network().internet = false;
            e.server().stop();
        }) << "offlineDialog" << SplashPage::offlineTitle() << QStringLiteral("تنظیمات اینترنت خود را بررسی کنید") << true;
        QTest::newRow("server down while online") << Setup([](TestEnvironment &e) { e.server().stop(); })
                                                  << "vpnDialog" << SplashPage::vpnTitle()
                                                  << QStringLiteral("برای استفاده از برنامه فیلترشکن خود را غیرفعال کنید") << true;
        QTest::newRow("503 answer") << Setup([](TestEnvironment &e) {
            e.server().failNext(get, users, DevResponse::message(503, QStringLiteral("x")));
        }) << "vpnDialog" << SplashPage::vpnTitle() << SplashPage::vpnMessage() << false;
        // The 401 alone would lead to the login page; the VPN flag is what turns it into this
        // dialog.
        QTest::newRow("VPN interface") << Setup([](TestEnvironment &e) {
            e.network().vpn = true;
            e.server().failNext(get, users, DevResponse::message(401, QStringLiteral("x")));
        }) << "vpnDialog" << SplashPage::vpnTitle() << SplashPage::vpnMessage() << false;
    }
    void retryDialogs() {
        using Setup = std::function<void(TestEnvironment &)>;
        QFETCH(Setup, setup);
        QFETCH(QString, dialog);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(bool, serverDown);
        env->signIn();
        setup(*env);
        PageWindow ui;
        auto *splash = ui.open(new SplashPage(SplashController::createChecking()));
        QTRY_VERIFY(shownDialog(ui, dialog));
        PlatformAlertDialog *shown = shownDialog(ui, dialog);
        QCOMPARE(shown->titleLabel()->text(), title);
        // Finds the message label by its object name, so renaming that label in the dialog breaks
        // this test.
        auto *text = shown->findChild<QLabel *>(QStringLiteral("dialogMessage"));
        QVERIFY(text);
        QCOMPARE(text->text(), message);
        // Plain text keeps any markup characters in a message visible as characters instead of
        // having them rendered.
        QCOMPARE(text->textFormat(), Qt::PlainText);
        QCOMPARE(shown->actionButtons().size(), 1);
        QCOMPARE(shown->actionButtons().first()->text(), QStringLiteral("تلاش مجدد"));
        // The dialog lies over the splash, which stays the top page and so can run the check
        // again.
        QCOMPARE(ui.top<SplashPage>(), splash);

        // The same trouble again: the retry ends in the same dialog.
        setup(*env);
        // Read after the first dialog has appeared, so the first check's probe call is already
        // included and only the retry's is measured.
        const int checksBefore = env->network().internetChecks;
        QTest::mouseClick(shown->actionButtons().first(), Qt::LeftButton);
        // The first dialog may linger for a moment under the same name, so a different pointer is
        // required. From here on the old pointer is compared but not used.
        QTRY_VERIFY(shownDialog(ui, dialog) && shownDialog(ui, dialog) != shown);
        // The internet probe is asked only when no answer came.
        QCOMPARE(env->network().internetChecks, checksBefore + (serverDown ? 1 : 0));
        // The retry must remove the dialog it came from, or they would pile up with each attempt.
        QCOMPARE(ui.openLayers<PlatformAlertDialog>().size(), 1);

        // Trouble gone: the retry opens the home page.
        env->network().internet = true;
        // Queued failures need no clearing: each setup queued one and each check used it up, so
        // the next request gets a normal answer.
        env->network().vpn = false;
        // Starts on the same port, since the client keeps calling the address it was given; a
        // return of 0 would mean the start failed.
        if (serverDown)
            QVERIFY(env->server().start(env->server().port()) != 0);
        QTest::mouseClick(shownDialog(ui, dialog)->actionButtons().first(), Qt::LeftButton);
        QTRY_VERIFY(ui.top<HomePage>());
        QCOMPARE(ui.depth(), 1);
        // No retry dialog is left; the home shell may greet a user without
        // a book with its first-run guide.
        for (PlatformAlertDialog *left : ui.openLayers<PlatformAlertDialog>())
            QCOMPARE(left->objectName(), QStringLiteral("firstRunGuide"));
    }

    void tapOutsideClosesTheDialogWithoutANewCheck_data() {
        QTest::addColumn<bool>("offline");
        QTest::newRow("offline") << true;
        QTest::newRow("vpn") << false;
    }
    void tapOutsideClosesTheDialogWithoutANewCheck() {
        QFETCH(bool, offline);
        env->signIn();
        env->network().internet = !offline;
        // Offline is told only when no answer came at all.
        if (offline)
            env->server().stop();
        else
            env->server().failNext(get, users, DevResponse::message(503, QStringLiteral("x")));
        PageWindow ui;
        auto *splash = ui.open(new SplashPage(SplashController::createChecking()));
        const QString name = offline ? QStringLiteral("offlineDialog") : QStringLiteral("vpnDialog");
        QTRY_VERIFY(shownDialog(ui, name));
        // Both counts are taken with the dialog already open, so the check that led to it is not
        // mistaken for a new one.
        const int loads = userLoads(*env);
        const int checks = env->network().internetChecks;
        ui.tapBarrier(shownDialog(ui, name));
        QTRY_VERIFY(ui.openLayers<PlatformAlertDialog>().isEmpty());
        // Gives a wrongly started check time to show itself; comparing at once could pass before
        // its request had gone out.
        QTest::qWait(200);
        QCOMPARE(userLoads(*env), loads);
        QCOMPARE(env->network().internetChecks, checks);
        QCOMPARE(ui.top<SplashPage>(), splash);
    }

    void closingTheSplashClosesItsController() {
        env->signIn();
        // Holds the answer back for 300 ms, so the page can be replaced while the request is still
        // under way.
        env->server().setAnswerDelay(300);
        PageWindow ui;
        auto *splash = ui.open(new SplashPage(SplashController::createChecking()));
        const auto controller = splash->controller();
        // The page goes before the answer comes: nothing follows it.
        ui.navigator()->replaceAll(new Page);
        // Checked without waiting: the controller has to close together with its page, not when
        // the answer arrives.
        QVERIFY(controller->isClosed());
        // Twice the delay, so the late answer has had its chance to open the home page.
        QTest::qWait(600);
        QCOMPARE(ui.depth(), 1);
        QVERIFY(!ui.top<HomePage>());
    }
};

// Widgets need a full application object, which this macro creates.
QTEST_MAIN(SplashPageTest)
#include "tst_splashpage.moc"
