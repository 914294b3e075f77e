// The profile tab and its edit sheet against the stand-in server: what the
// page shows, the card number's rewrite, the name check, a saved change
// (also one whose sheet closed before the answer, or that crossed a
// refresh) and the SMS-credit gauge.

#include "support/ShellWindow.h"

#include "core/net/ApiClient.h"
#include "core/storage/Preferences.h"
#include "core/SmsCreditCounter.h"
#include "home/data/LedgerController.h"
#include "profile/ProfileEditDialog.h"
#include "profile/ProfilePage.h"
#include "profile/SmsCreditGauge.h"
#include "support/FreshViews.h"
#include "support/StateRecorder.h"
#include "support/TestEnvironment.h"
#include "ui/CircularProgress.h"
#include "ui/OutlinedTextField.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// How a saved change meets the rest of the program before its answer.
enum class Meeting { sheetClosed, duringRefresh, answeredAfterRefresh };

}  // namespace

// QTest::addColumn and QFETCH carry the value as a Qt meta type. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace that holds the enum.
Q_DECLARE_METATYPE(Meeting)

class ProfilePageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // Needs a living environment, because opening the home shell loads the user from the
    // environment's server. init() therefore builds it last and cleanup() drops it first.
    std::unique_ptr<ShellWindow> ui;
    // Not owned. It refers to the record signIn() handed out, so a test can change what the page
    // will show by writing to it before openHome() loads the user. init() sets it anew for each
    // test.
    DevUser *account = nullptr;

    // Goes through the shell's own navigation, so the page is created as a tab of `home`. The cast
    // gives null when the current tab is some other page.
    ProfilePage *profileTab(HomePage *home) {
        home->openDestination(Destination::profile);
        return qobject_cast<ProfilePage *>(home->currentTabPage());
    }

    // Waits until nothing is under way but the answers the server holds.
    bool settledButHeld() {
        DevServer &server = env->server();
        int quietTurns = 0;
        return QTest::qWaitFor([&] {
            const int held = server.heldCount();
            // The client and the server must both count exactly the held answers. With one PATCH
            // held and a refresh request still running, the client counts 2 against 1 and the wait
            // goes on.
            if (ApiClient::requestsUnderWay() != held || server.answersPending() != held) {
                quietTurns = 0;
                return false;
            }
            // One quiet look isn't enough, since an answer just handled may still start a
            // follow-up request. Five matching looks in a row are needed, and a mismatch in
            // between starts the count at 0 again. If that never happens, qWaitFor gives up and
            // returns false.
            return ++quietTurns >= 5;
        });
    }

private Q_SLOTS:
    void init() {
        env = std::make_unique<TestEnvironment>();
        // The account and its book exist before the window does, so the first load of the home
        // shell already finds them.
        account = &env->signIn(QStringLiteral("مریم کاظمی"), QStringLiteral("09121234567"));
        env->addBook(account->id, QStringLiteral("فروش"));
        ui = std::make_unique<ShellWindow>();
    }
    void cleanup() {
        // Every answer in (and handed to the ledger) before the program goes.
        if (env) {
            // A check that fails leaves its test at once, perhaps with answers still delayed or
            // held. Both are let go before the wait below, which could otherwise only run into its
            // timeout.
            env->server().clearAnswerDelays();
            env->server().releaseHeld();
            // The outcome is dropped on purpose: a timeout here doesn't turn a passed test into a
            // failed one.
            static_cast<void>(waitForAllAnswers(env->server(), 10'000));
        }
        // The window goes first. Its destructor also runs deferred deletions, so pages and
        // controllers are torn down while the environment they work with still stands.
        ui.reset();
        env.reset();
    }

    void showsTheUser_data() {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("inSheet");
        // The same sixteen digits take two forms: groups of four with dashes on the page, and one
        // unbroken run in the sheet's field. Both are in Persian digits, though the record holds
        // Latin ones.
        QTest::newRow("with a card") << QStringLiteral("6037991234567890") << QStringLiteral("۶۰۳۷-۹۹۱۲-۳۴۵۶-۷۸۹۰")
                                     << QStringLiteral("۶۰۳۷۹۹۱۲۳۴۵۶۷۸۹۰");
        // An empty number must stay empty, with no lone dashes on the page.
        QTest::newRow("without a card") << QString() << QString() << QString();
    }
    void showsTheUser() {
        QFETCH(QString, card);
        QFETCH(QString, shown);
        QFETCH(QString, inSheet);
        // Has to come before openHome(), which loads the record the page then shows.
        account->cardNumber = card;
        ProfilePage *page = profileTab(ui->openHome());
        QCOMPARE(page->nameValue()->text(), QStringLiteral("مریم کاظمی"));
        QCOMPARE(page->phoneValue()->text(), QStringLiteral("۰۹۱۲۱۲۳۴۵۶۷"));
        QCOMPARE(page->cardValue()->text(), shown);
        ProfileEditDialog *sheet = page->openEditDialog();
        QVERIFY(sheet);
        QCOMPARE(sheet->nameField()->text(), QStringLiteral("مریم کاظمی"));
        QCOMPARE(sheet->cardNumberField()->text(), inSheet);
        // The sheet opens with the cursor in the name field, so typing can start without a click.
        QVERIFY(sheet->nameField()->lineEdit()->hasFocus());
    }

    void cardNumberIsRewrittenAsTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("digits then a point") << QStringLiteral("1234.") << QStringLiteral("۱۲۳۴");
        QTest::newRow("points between") << QStringLiteral("12.34.5") << QStringLiteral("۱۲۳۴۵");
        QTest::newRow("Persian digits stay") << QStringLiteral("۶۰۳۷") << QStringLiteral("۶۰۳۷");
        // Seventeen characters are typed, but the point doesn't count as a digit: it is dropped
        // and all sixteen digits stay.
        QTest::newRow("sixteen digits and a point") << QStringLiteral("6037991234567890.")
                                                    << QStringLiteral("۶۰۳۷۹۹۱۲۳۴۵۶۷۸۹۰");
    }
    void cardNumberIsRewrittenAsTyped() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        // The rewrite is tried on the whole text first, then below through the field, where it
        // runs while the text grows key by key. Both ways must end in the same text.
        QCOMPARE(ProfileEditDialog::rewriteCardNumber(typed), shown);
        ProfilePage *page = profileTab(ui->openHome());
        ProfileEditDialog *sheet = page->openEditDialog();
        QLineEdit *edit = sheet->cardNumberField()->lineEdit();
        // The sheet gives the focus to the name field on opening, so it is moved here before
        // typing.
        edit->setFocus();
        typeText(edit, typed);
        QCOMPARE(sheet->cardNumberField()->text(), shown);
    }

    void emptyNameIsRefusedEveryTime() {
        ProfilePage *page = profileTab(ui->openHome());
        ProfileEditDialog *sheet = page->openEditDialog();
        StateRecorder<ProfileController> states(page->controller());
        // Three spaces rather than an empty text: a name that is blank counts as missing too.
        sheet->nameField()->setText(QStringLiteral("   "));
        for (int attempt = 1; attempt <= 2; ++attempt) {
            QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
            // The count has to reach 2 on the second click, so a repeated refusal must be
            // announced as a state of its own. The banner can't show this, as its text is the same
            // both times.
            QTRY_COMPARE(states.countOf<ProfileInvalidState>(), attempt);
            QVERIFY(ui->waitForBanner(QStringLiteral("نام را وارد کنید")));
        }
        // The check comes before any sending: no loading state, no cover over the page, and no
        // PATCH at the server.
        QCOMPARE(states.countOf<ProfileLoadingState>(), 0);
        QVERIFY(!page->loading().isShown());
        QVERIFY(sheet->isVisible() && !sheet->isClosing());
        QVERIFY(env->server().requestsTo(QStringLiteral("PATCH"), QStringLiteral("user")).isEmpty());
    }

    void savedChangeReachesTheShell() {
        HomePage *home = ui->openHome();
        ProfilePage *page = profileTab(home);
        ProfileEditDialog *sheet = page->openEditDialog();
        // The sheet closes after a successful save and may be deleted by the time it is looked at
        // again. The guard turns null then, where the plain pointer would dangle.
        QPointer<ProfileEditDialog> guard(sheet);
        // Both recorders are attached before the click, so no state that follows from it is
        // missed.
        StateRecorder<LedgerController> ledger(home->ledger());
        StateRecorder<ProfileController> states(page->controller());
        // Holding the answer keeps the program in its sending phase for as long as the checks on
        // cover and spinner need.
        env->server().holdAnswers(QStringLiteral("PATCH"), QStringLiteral("user"));
        sheet->nameField()->setText(QStringLiteral("مریم"));
        typeText(sheet->cardNumberField()->lineEdit(), QStringLiteral("6037991234567890"));
        sheet->cardHolderField()->setText(QStringLiteral("مریم ک"));
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        // While the change is sent the page is covered and the sheet shows
        // its spinner.
        QTRY_VERIFY(page->loading().isShown());
        QVERIFY(sheet->spinner()->isVisibleTo(sheet));
        QVERIFY(!sheet->submitButton()->isVisibleTo(sheet));
        // The cover can appear before the request has arrived. Releasing waits until the server
        // really holds the answer.
        QTRY_COMPARE(env->server().heldCount(), 1);
        env->server().releaseHeld();

        QVERIFY(ledger.waitFor<LedgerProfileUpdatedState>());
        QVERIFY(ui->waitForBanner(QStringLiteral("با موفقیت ویرایش شد")));
        // Either end is fine: the sheet is already deleted, or it is still running its closing.
        QVERIFY(!guard || guard->isClosing());
        QVERIFY(!page->loading().isShown());
        QCOMPARE(home->user()->name, QStringLiteral("مریم"));
        QCOMPARE(page->nameValue()->text(), QStringLiteral("مریم"));
        QCOMPARE(page->cardValue()->text(), QStringLiteral("۶۰۳۷-۹۹۱۲-۳۴۵۶-۷۸۹۰"));
        // Preferences and the request body carry plain Latin digits. The Persian digits and the
        // dashes belong to the display alone.
        QCOMPARE(readCardNumber(), QStringLiteral("6037991234567890"));
        const QJsonObject sent = env->server().requestsTo(QStringLiteral("PATCH"), QStringLiteral("user")).first().json();
        QCOMPARE(sent.value(QLatin1String("cardNumber")).toString(), QStringLiteral("6037991234567890"));
    }

    void failedChangeKeepsTheSheet() {
        ProfilePage *page = profileTab(ui->openHome());
        ProfileEditDialog *sheet = page->openEditDialog();
        // Set up before the click, so that the next PATCH meets the refusal. The fields are left
        // as loaded, which passes the name check and lets the request go out.
        env->server().failNext(QStringLiteral("PATCH"), QStringLiteral("user"),
                               DevResponse::message(400, QStringLiteral("کارت معتبر نیست")));
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        QVERIFY(ui->waitForBanner(QStringLiteral("کارت معتبر نیست")));
        QVERIFY(sheet->isVisible() && !sheet->isClosing());
        // The button is back in view, so the user can correct the entry and send it again.
        QVERIFY(sheet->submitButton()->isVisibleTo(sheet));
    }

    void failedLogoutKeepsTheUserSignedIn() {
        HomePage *home = ui->openHome();
        ProfilePage *page = profileTab(home);
        const QString token = readToken();
        env->server().failNext(QStringLiteral("POST"), QStringLiteral("users/logout"),
                               DevResponse::message(500, QStringLiteral("خطای سرور")));
        page->askToLogout();
        // pressAction() returns false for a null dialog as well, so this check also fails when the
        // question never opened.
        QVERIFY(ShellWindow::pressAction(ui->openLayer<PlatformAlertDialog>(QStringLiteral("yesNoDialog")),
                                         QStringLiteral("بله")));
        QVERIFY(ui->waitForBanner(QStringLiteral("خطای سرور")));
        // The session must be untouched after the refusal: the same token, and the home shell
        // still on top.
        QCOMPARE(readToken(), token);
        QCOMPARE(ui->navigator()->top(), home);
        QVERIFY(!page->loading().isShown());
    }

    void gaugeRange_data() {
        QTest::addColumn<qint64>("credit");
        QTest::addColumn<qint64>("maximum");
        QTest::addColumn<double>("fraction");
        // 120 / 500 = 0.24.
        QTest::newRow("120 of 500") << qint64(120) << qint64(500) << 0.24;
        QTest::newRow("500 fills it") << qint64(500) << qint64(500) << 1.0;
        // A credit above 500 raises the maximum to itself, so the gauge reads 800 / 800 = 1.0 and
        // never passes full.
        QTest::newRow("800 is its own top") << qint64(800) << qint64(800) << 1.0;
        QTest::newRow("none left") << qint64(0) << qint64(500) << 0.0;
    }
    void gaugeRange() {
        QFETCH(qint64, credit);
        QFETCH(qint64, maximum);
        QFETCH(double, fraction);
        // The counter comes with the user record.
        account->smsCredit = credit;
        ProfilePage *page = profileTab(ui->openHome());
        SmsCreditGauge *gauge = page->gauge();
        QCOMPARE(gauge->value(), credit);
        QCOMPARE(gauge->maximum(), maximum);
        QCOMPARE(gauge->width(), 77);
        // It runs up to its value when shown.
        QCOMPARE(smsCreditCounter::value(), credit);
        // The shown fraction climbs over time, so it is polled until it arrives. The small
        // tolerance takes up floating-point rounding.
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(gauge->shownFraction() - fraction) < 1e-9, 10000);
    }

    // The controller hands the answer to the ledger, also once the sheet
    // closed; a refresh out while the change is sent or answered takes
    // nothing older than it. Once all answers are in, the ledger, the page
    // and the other views equal a fresh load.
    void aSavedChangeIsNeverLost_data() {
        QTest::addColumn<Meeting>("meeting");
        QTest::newRow("sheet closed before the answer") << Meeting::sheetClosed;
        QTest::newRow("saved during a refresh") << Meeting::duringRefresh;
        QTest::newRow("answered after a refresh") << Meeting::answeredAfterRefresh;
    }
    void aSavedChangeIsNeverLost() {
        QFETCH(Meeting, meeting);
        HomePage *home = ui->openHome();
        ProfilePage *page = profileTab(home);
        DevServer &server = env->server();
        // The requests from opening the shell must be over first. Otherwise they would be counted
        // or held as if they belonged to the refresh below.
        QVERIFY(waitForAllAnswers(server));
        const QString get = QStringLiteral("GET");
        const QString users = QStringLiteral("users");
        const qsizetype userReads = server.requestsTo(get, users).size();
        // What is held decides the order of events. Here the refresh's read is held and the change
        // is answered at once; in the other two cases the change itself is held.
        if (meeting == Meeting::duringRefresh) {
            server.holdAnswers(get, users);
            home->ledger()->add<LedgerRefreshEvent>();
            // The refresh must have reached the server before the change is made, so that its read
            // is the older of the two. With 2 reads so far, this waits for the third.
            QTRY_COMPARE(server.requestsTo(get, users).size(), userReads + 1);
        } else {
            server.holdAnswers(QStringLiteral("PATCH"), QStringLiteral("user"));
        }
        QPointer<ProfileEditDialog> sheet = page->openEditDialog();
        QVERIFY(sheet);
        sheet->nameField()->setText(QStringLiteral("مریم"));
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        // The change has to be on its way before the cases part, or closing the sheet could come
        // ahead of the request.
        QTRY_COMPARE(server.requestsTo(QStringLiteral("PATCH"), QStringLiteral("user")).size(), 1);
        switch (meeting) {
        case Meeting::sheetClosed:
            sheet->close();
            QTRY_VERIFY(!sheet || !sheet->isVisible());
            break;
        case Meeting::duringRefresh:
            // The closing sheet shows that the change was answered while the older read is still
            // held.
            QTRY_VERIFY(!sheet || sheet->isClosing());
            break;
        case Meeting::answeredAfterRefresh:
            home->ledger()->add<LedgerRefreshEvent>();
            // Lets the refresh run to its end with only the change's answer outstanding, so that
            // answer arrives last.
            QVERIFY(settledButHeld());
            break;
        }
        server.clearAnswerDelays();
        server.releaseHeld();
        QVERIFY(waitForAllAnswers(server));

        // Loaded anew from the server after everything has come in. It serves as the yardstick for
        // the ledger, the page, the preferences and the other views.
        const std::shared_ptr<User> fresh = ShellWindow::loadUser();
        QCOMPARE(fresh->name, QStringLiteral("مریم"));
        QCOMPARE(home->ledger()->user()->name, fresh->name);
        QCOMPARE(page->nameValue()->text(), fresh->name);
        QCOMPARE(readUserName(), fresh->name);
        const QString difference = firstViewDifference(*ui, *home);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
};

// Starts a full QApplication, which the widgets in these tests need.
QTEST_MAIN(ProfilePageTest)
#include "tst_profilepage.moc"
