// The phone verification page: the code field, the countdown and its
// resend offer, and no second verification while one is on its way.

#include "support/PageWindow.h"

#include "core/storage/Preferences.h"
#include "core/records/User.h"
#include "session/AuthController.h"
#include "session/CircularCountdown.h"
#include "session/CodeEntryField.h"
#include "home/HomePage.h"
#include "session/PhoneVerificationPage.h"
#include "session/SubmitArea.h"
#include "support/TestEnvironment.h"
#include "ui/RaisedButton.h"
#include "ui/TextButton.h"

#include <QLabel>
#include <QImage>
#include <QTest>

namespace {

const QString post = QStringLiteral("POST");
const QString phone = QStringLiteral("09121234567");
const QString code = QStringLiteral("4821");

// A clock the test moves by hand.
struct ManualClock {
    // The time sits behind a shared pointer, so a copied clock and this struct read the same
    // number. It starts at 1000, and tests depend on differences, not on that value.
    std::shared_ptr<qint64> now = std::make_shared<qint64>(1000);
    // The returned function holds its own share of the counter. A page that still has it can go on
    // reading even after init() has given the fixture a new ManualClock.
    CountdownClock clock() const {
        auto shared = now;
        return [shared] { return *shared; };
    }
    // Can be const because the number pointed to changes, not the pointer.
    void advance(qint64 ms) const { *now += ms; }
};

}  // namespace

// Runs the page against the test server, with a hand-moved clock in most tests so that ninety
// seconds pass at once. What the page shows is checked on the widgets and the banner, and what it
// sent is checked in the server's request list. Each test starts with one unverified user and a
// new clock.
class PhoneVerificationPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    ManualClock time;

    // A user who signed up and waits for `code`.
    void addWaitingUser() {
        DevUser user;
        user.name = QStringLiteral("کاربر تازه");
        user.phoneNumber = phone;
        user.password = QStringLiteral("123456");
        // Unverified and holding a code, the account is one that a correct verification can
        // complete.
        user.verified = false;
        user.verifyCode = code;
        env->server().state().addUser(user);
    }
    QList<DevRequest> verifications() const { return env->server().requestsTo(post, QStringLiteral("users/verifyCode")); }

    // The default number belongs to the waiting user. With the manual clock the countdown stands
    // still until a test calls advance().
    PhoneVerificationPage *openPage(PageWindow &ui, const QString &number = phone) {
        return ui.open(new PhoneVerificationPage(number, CircularCountdown::defaultDurationMs, time.clock()));
    }

private Q_SLOTS:
    void init() {
        env = std::make_unique<TestEnvironment>();
        env->fillRegistry();
        // Needs the environment created above, since the user is stored in its server.
        addWaitingUser();
        // A new counter, so time advanced by an earlier test does not carry over.
        time = ManualClock();
    }
    void cleanup() {
        // Runs while the server and registry still exist, before the reset takes them away.
        PageWindow::settle();
        env.reset();
    }

    void sentenceShowsTheNumberAsTyped() {
        PageWindow ui;
        // The number contains markup on purpose. The page puts it in bold, so the typed <b> must
        // come out as &lt;b&gt; inside the page's own bold tags, or the label would read it as a
        // tag. The Persian digits stay as they are.
        auto *page = openPage(ui, QStringLiteral("۰۹۱۲<b>"));
        const QString text = page->sentence()->text();
        QVERIFY(text.startsWith(QStringLiteral("کد ارسال شده به شماره ")));
        QVERIFY(text.contains(QStringLiteral("<b>۰۹۱۲&lt;b&gt;</b>")));
        QVERIFY(text.endsWith(QStringLiteral(" را وارد کنید")));
    }

    void fourthDigitVerifiesAndOpensHome() {
        PageWindow ui;
        auto *page = openPage(ui);
        // Taken while the page is open, because the page pointer must not be used once home has
        // replaced it.
        const auto controller = page->controller();
        typeText(page->codeField(), code.left(3));
        // Gives a request sent too early time to reach the server, so the empty list after three
        // digits means something.
        QTest::qWait(100);
        QVERIFY(verifications().isEmpty());
        // No button is pressed: completing the code is what sends it.
        typeText(page->codeField(), code.right(1));
        QTRY_VERIFY(ui.top<HomePage>());
        QCOMPARE(ui.depth(), 1);
        QCOMPARE(ui.top<HomePage>()->user()->name, QStringLiteral("کاربر تازه"));
        QCOMPARE(verifications().size(), 1);
        QCOMPARE(verifications().first().json().value(QLatin1String("verifyCode")).toString(), code);
        QCOMPARE(verifications().first().json().value(QLatin1String("phoneNumber")).toString(), phone);
        QVERIFY(controller->isClosed());
        QVERIFY(!readToken().isEmpty());
    }

    void codeFieldTakesDigitsOnly_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("letters are dropped") << "a1b2" << "12";
        QTest::newRow("Persian digits are kept as typed") << "۱۲" << "۱۲";
        QTest::newRow("no fifth digit") << "12345" << "1234";
    }
    void codeFieldTakesDigitsOnly() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        CodeEntryField field;
        typeText(&field, typed);
        QCOMPARE(field.text(), kept);
        // One key removes one digit from the end: "1234" becomes "123", and the Persian pair
        // becomes its first digit.
        QTest::keyClick(&field, Qt::Key_Backspace);
        QCOMPARE(field.text(), kept.chopped(1));
    }

    void codeCellsRunLeftToRight() {
        PageWindow ui;
        auto *page = openPage(ui);
        CodeEntryField *field = page->codeField();
        // Starts at 1 to compare each cell with the one before it. A mirrored row would put cell 1
        // to the left of cell 0 and fail.
        for (int i = 1; i < field->length(); ++i)
            QVERIFY(field->cellRect(i).left() > field->cellRect(i - 1).right());
        QCOMPARE(field->cellRect(0).size(), QSize(50, 50));
    }

    void submitSendsThePartialCode() {
        PageWindow ui;
        auto *page = openPage(ui);
        // Two digits do not send by themselves, so the single request comes from the button. They
        // are typed in Persian and must arrive as Latin "48", which the server refuses because the
        // code is 4821.
        typeText(page->codeField(), QStringLiteral("۴۸"));
        QTest::mouseClick(page->submitArea()->button(), Qt::LeftButton);
        QTRY_COMPARE(ui.bannerText(), QStringLiteral("کد تایید اشتباه است"));
        QCOMPARE(verifications().size(), 1);
        QCOMPARE(verifications().first().json().value(QLatin1String("verifyCode")).toString(), QStringLiteral("48"));
    }

    void wrongCodeKeepsTheCodeAndTheCountdown() {
        PageWindow ui;
        auto *page = openPage(ui);
        CircularCountdown *countdown = page->countdown();
        QVERIFY(countdown);
        // Thirty of the ninety seconds are spent before the wrong code. A countdown restarted by
        // the refusal would show 90 below instead of 60.
        time.advance(30000);
        typeText(page->codeField(), QStringLiteral("9999"));
        QTRY_COMPARE(ui.bannerText(), QStringLiteral("کد تایید اشتباه است"));
        QCOMPARE(ui.bannerType(), MySnackbarType::error);
        QCOMPARE(page->codeField()->text(), QStringLiteral("9999"));
        QCOMPARE(ui.top<PhoneVerificationPage>(), page);
        // The countdown on screen kept running.
        QCOMPARE(page->countdown(), countdown);
        QCOMPARE(countdown->secondsLeft(), 60);
        QVERIFY(!page->submitArea()->isBusy());
    }

    void countdownEndsInTheResendOffer() {
        PageWindow ui;
        // A real clock and a short countdown.
        auto *page = ui.open(new PhoneVerificationPage(phone, 300));
        QVERIFY(page->countdown());
        QVERIFY(!page->isResendOffered());
        QTRY_VERIFY(page->isResendOffered());
        // The countdown and the offer exclude each other: countdown() is null once the offer is
        // shown.
        QVERIFY(!page->countdown());
        QVERIFY(page->resendButton()->isVisible());
        QCOMPARE(page->resendButton()->text(), QStringLiteral("ارسال مجدد کد تایید"));
    }

    // Part seconds are rounded down: after 1 ms, 89999 ms are left and 89 is shown. With 500 ms
    // left it is already 0, and past the end it stays 0.
    void countdownShowsWholeSecondsLeft_data() {
        QTest::addColumn<int>("elapsed");
        QTest::addColumn<int>("seconds");
        QTest::newRow("start") << 0 << 90;
        QTest::newRow("a moment in") << 1 << 89;
        QTest::newRow("half a second left") << 89500 << 0;
        QTest::newRow("over") << 95000 << 0;
    }
    void countdownShowsWholeSecondsLeft() {
        QFETCH(int, elapsed);
        QFETCH(int, seconds);
        PageWindow ui;
        auto *page = openPage(ui);
        time.advance(elapsed);
        // Read right after the advance, with no event loop turn between, so the value has to come
        // from the clock and not from a timer's last tick.
        QCOMPARE(page->countdown()->secondsLeft(), seconds);
    }

    // The dark fill covers the spent share of the ring from the top,
    // clockwise, and nothing before the top: no dark oval at the start.
    void countdownFillsOnlyTheSpentShare_data() {
        // Of 90000 ms, 100 ms is under half a degree of the ring, too little to see, while 22500
        // ms is a quarter turn and fills the upper right.
        QTest::addColumn<int>("elapsed");
        QTest::addColumn<bool>("filled");  // dark pixels right of the top
        QTest::newRow("a tenth of a second in") << 100 << false;
        QTest::newRow("a quarter spent") << 22500 << true;
    }
    void countdownFillsOnlyTheSpentShare() {
        QFETCH(int, elapsed);
        QFETCH(bool, filled);
        CircularCountdown countdown(CircularCountdown::defaultDurationMs, time.clock());
        countdown.show();
        // Must hold before the clock moves, since the elapsed time counts from the start.
        QVERIFY(countdown.isStarted());
        time.advance(elapsed);
        // grab() paints at once at the current clock time. The image is in device pixels, so the
        // limits below are scaled by the pixel ratio.
        const QImage image = countdown.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal ratio = image.devicePixelRatio();
        const int centreX = int(image.width() / 2), centreY = int(image.height() / 2);
        const auto dark = [&](int x, int y) {
            const QColor c = image.pixelColor(x, y);
            return c.red() < 40 && c.green() < 60 && c.blue() < 60;
        };
        // Only the upper half is scanned, split at the centre column. One logical pixel left of
        // the centre still counts as after the top, which leaves room for a smoothed edge.
        int beforeTop = 0, afterTop = 0;
        for (int y = 0; y < centreY; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (dark(x, y))
                    ++(x < centreX - int(ratio) ? beforeTop : afterTop);
        QCOMPARE(beforeTop, 0);
        // Limits are areas, so they grow with the square of the ratio: at ratio 2, 100 becomes 400
        // and 4 becomes 16.
        if (filled)
            QVERIFY(afterTop > 100 * ratio * ratio);
        else
            QVERIFY2(afterTop < 4 * ratio * ratio, qPrintable(QString::number(afterTop)));
    }

    void resendBringsAFullCountdownAndAMessage() {
        PageWindow ui;
        auto *page = openPage(ui);
        time.advance(90000);
        // Waiting runs the event loop, which lets the page notice that the clock has jumped.
        QTRY_VERIFY(page->isResendOffered());
        QTest::mouseClick(page->resendButton(), Qt::LeftButton);
        QTRY_VERIFY(page->countdown());
        // The new countdown starts from the advanced time. Counted from the old start, it would be
        // over already.
        QCOMPARE(page->countdown()->secondsLeft(), 90);
        QTRY_COMPARE(ui.bannerText(), QStringLiteral("کد با موفقیت ارسال شد"));
        QCOMPARE(ui.bannerType(), MySnackbarType::success);
        const auto resent = env->server().requestsTo(post, QStringLiteral("users/resendCode"));
        QCOMPARE(resent.size(), 1);
        QCOMPARE(resent.first().json().value(QLatin1String("phoneNumber")).toString(), phone);
        // The new countdown runs down again.
        time.advance(91000);
        QTRY_VERIFY(page->isResendOffered());
    }

    void failedResendShowsTheServerMessage() {
        PageWindow ui;
        // No user was added with this number, so the server refuses the resend. The countdown
        // still comes back, next to the error.
        auto *page = openPage(ui, QStringLiteral("09129999999"));
        time.advance(90000);
        QTRY_VERIFY(page->isResendOffered());
        QTest::mouseClick(page->resendButton(), Qt::LeftButton);
        QTRY_COMPARE(ui.bannerText(), QStringLiteral("این شماره همراه ثبت نشده است"));
        QCOMPARE(ui.bannerType(), MySnackbarType::error);
        QVERIFY(page->countdown());
    }

    void noSecondVerificationWhileOneIsOnItsWay() {
        // Held answers keep the verification under way for as long as the test needs. The hold is
        // set before the page can send anything.
        env->server().holdAnswers(QStringLiteral("POST"), QStringLiteral("users/verifyCode"));
        PageWindow ui;
        auto *page = openPage(ui);
        // A wrong code, so that the answer leaves the page open for the rest of the test.
        typeText(page->codeField(), QStringLiteral("1111"));
        QTRY_VERIFY(page->submitArea()->isBusy());
        QVERIFY(page->isVerifying());

        // The countdown ends meanwhile: the button stays busy until the
        // verification's own answer.
        time.advance(90000);
        QTRY_VERIFY(page->isResendOffered());
        QVERIFY(page->submitArea()->isBusy());
        QTest::mouseClick(page->submitArea()->button(), Qt::LeftButton);
        // A fourth digit typed again does not send either.
        QTest::keyClick(page->codeField(), Qt::Key_Backspace);
        // The field goes from 1111 to 111 to 1112, a full code again, which would send if nothing
        // were on its way.
        typeText(page->codeField(), QStringLiteral("2"));
        QTRY_COMPARE(env->server().heldCount(), 1);
        env->server().releaseHeld();

        QTRY_COMPARE(ui.bannerText(), QStringLiteral("کد تایید اشتباه است"));
        QVERIFY(!page->isVerifying());
        // Leaves time for a late second request to show up before the count is checked.
        QTest::qWait(200);
        QCOMPARE(verifications().size(), 1);
        QCOMPARE(verifications().first().json().value(QLatin1String("verifyCode")).toString(), QStringLiteral("1111"));

        // Once the answer is in, the button sends again (and brings a new
        // countdown in place of the resend offer).
        QTest::mouseClick(page->submitArea()->button(), Qt::LeftButton);
        QTRY_COMPARE(verifications().size(), 2);
        // The field kept what was typed during the wait, and the new request carries it.
        QCOMPARE(verifications().last().json().value(QLatin1String("verifyCode")).toString(), QStringLiteral("1112"));
        QTRY_VERIFY(page->countdown());
    }

    void backStaysOnThePage() {
        PageWindow ui;
        auto *page = openPage(ui);
        ui.window->back();
        QCOMPARE(ui.top<PhoneVerificationPage>(), page);
    }
};

QTEST_MAIN(PhoneVerificationPageTest)
#include "tst_phoneverificationpage.moc"
