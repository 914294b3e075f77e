// The home shell in a window against the stand-in server: its start, the
// first-run guide, the tabs, the side menu, the back action, the app links,
// the coach mark, a book created from the new-book tab and the logout.

#include "support/ShellWindow.h"

#include "BuildConfig.h"

#include "core/storage/Preferences.h"
#include "core/SmsCreditCounter.h"
#include "ledger/BookCreatePage.h"
#include "home/data/LedgerController.h"
#include "platform/IncomingLinks.h"
#include "platform/PhoneLink.h"
#include "home/HomeBottomBar.h"
#include "home/HomeDrawer.h"
#include "home/HomeDrawerEntry.h"
#include "home/HomeTabPage.h"
#include "session/LoginPage.h"
#include "profile/ProfilePage.h"
#include "profile/SettingsPage.h"
#include "support/StateRecorder.h"
#include "support/TestEnvironment.h"
#include "ui/CoachMarkOverlay.h"
#include "ui/OutlinedTextField.h"
#include "ui/PhoneLinkAction.h"
#include "ui/ToggleSwitch.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>

// Each test drives the real shell through clicks and ledger events while the server runs under the
// control of the test. Most reactions arrive through the event loop, so results that need an
// answer or an animation are awaited with QTRY_ macros or qWaitFor, and only immediate effects are
// compared directly.
class HomePageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // Declared after the environment, so that the window would also go first if the members were
    // destroyed without cleanup().
    std::unique_ptr<ShellWindow> ui;
    // Not owned here. It refers to the user that signIn() returned and is set again by each
    // init(), so it must not be used once cleanup() has dropped the environment.
    DevUser *account = nullptr;

    // The books go to the server before the shell is opened, so its first load already finds them.
    // A shell opened without a book starts with the first-run guide on the new-book tab instead.
    HomePage *homeWithBooks(const QStringList &names) {
        for (const QString &name : names)
            env->addBook(account->id, name);
        return ui->openHome();
    }

private Q_SLOTS:
    // Runs before each test and before each row of a data table, so no test sees the books, flags
    // or session of another. The account is signed in before the window is made, as the tests
    // start from a shell with a user.
    void init() {
        env = std::make_unique<TestEnvironment>();
        account = &env->signIn();
        ui = std::make_unique<ShellWindow>();
    }
    // The window goes before the environment, so its pages and controllers do not outlive the
    // server and storage they work with.
    void cleanup() {
        ui.reset();
        env.reset();
    }

    void firstRunWithoutBookShowsTheGuideOnTheNewBookTab() {
        HomePage *home = ui->openHome();
        // The guide does not exist when openHome() returns: the shell learns that the user is new
        // from a ledger state. qWaitFor keeps the event loop running until the layer appears or
        // the time is up.
        QVERIFY(QTest::qWaitFor([&] { return ui->openLayer(QStringLiteral("firstRunGuide")) != nullptr; }));
        QCOMPARE(home->pageIndex(), 1);
        QCOMPARE(home->title(), QStringLiteral("دفتر حساب جدید"));
        QCOMPARE(home->currentTabPage()->objectName(), QStringLiteral("NewBook"));
        // isVisibleTo() asks whether the button would be visible if the page were, so the answer
        // does not depend on whether the window itself is on screen.
        QVERIFY(!home->switcherButton()->isVisibleTo(home));
        // The tutorial flag may be written a little after the guide opens and is waited for. Only
        // then is the new-user flag read, which has to be off so that the guide does not come up
        // again.
        QVERIFY(QTest::qWaitFor([] { return readDashboardTutorialFlag(); }));
        QVERIFY(!readNewUserFlag());
        auto *guide = ui->openLayer<PlatformAlertDialog>(QStringLiteral("firstRunGuide"));
        // The three lines of the guide all fit in the box.
        QLabel *message = guide->messageLabel();
        // heightForWidth() gives the height the wrapped text needs at the label's present width.
        // If the label is lower than that, the last line is cut off. The layout may need another
        // pass of the event loop, hence the retry.
        QTRY_VERIFY(message->height() >= message->heightForWidth(message->width()));
        QVERIFY(ShellWindow::pressAction(guide, QStringLiteral("خواندم")));
        QTRY_VERIFY(!ui->openLayer(QStringLiteral("firstRunGuide")));
    }

    void titleAndSwitcherFollowThePage() {
        HomePage *home = homeWithBooks({QStringLiteral("فروش")});
        // The switcher belongs to the party list, where the title is the book's name. On the
        // amounts page the name is still part of the title, but the button is hidden.
        QCOMPARE(home->title(), QStringLiteral("فروش"));
        QVERIFY(home->switcherButton()->isVisibleTo(home));
        home->openDestination(Destination::transactions);
        // Reads the label and not title(), so a title that changed only in the model and was never
        // drawn would fail here.
        QCOMPARE(home->titleLabel()->text(), QStringLiteral("مبالغ (فروش)"));
        QVERIFY(!home->switcherButton()->isVisibleTo(home));
        QCOMPARE(home->bottomBar()->currentItem(), 3);
        home->openDestination(Destination::settings);
        QCOMPARE(home->currentTabPage()->objectName(), QStringLiteral("Settings"));
        // The settings page has no item in the bar. The page key and the missing highlight are
        // checked together, because currentItem() alone would not show that nothing is marked.
        QVERIFY(!home->bottomBar()->isHighlighted());
        home->openDestination(Destination::home);
        QVERIFY(home->switcherButton()->isVisibleTo(home));
        QVERIFY(!ui->openLayer(QStringLiteral("firstRunGuide")));  // the user has a book
    }

    void bottomBarTapsOpenTheirPages() {
        HomePage *home = homeWithBooks({QStringLiteral("فروش")});
        HomeBottomBar *bar = home->bottomBar();
        const QStringList keys{QStringLiteral("Main"), QStringLiteral("Warehouse"), QStringLiteral("Banks"),
                               QStringLiteral("Transactions"), QStringLiteral("Profile")};
        // Runs backwards because the shell starts on item 0: counting up, the first tap would hit
        // the item that is already marked and would prove nothing.
        for (int item = 4; item >= 0; --item) {
            // The click goes to the bar itself, at the centre of the item's rectangle, so this
            // also covers the way the bar finds the item from the position.
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->itemRect(item).center());
            QCOMPARE(home->currentTabPage()->objectName(), keys[item]);
            QCOMPARE(bar->currentItem(), item);
            QVERIFY(bar->isHighlighted());
        }
    }

    void sideMenuMarksThePageAndOpensEntries() {
        HomePage *home = homeWithBooks({QStringLiteral("فروش")});
        HomeDrawer *drawer = home->openDrawer();
        QVERIFY(drawer);
        QCOMPARE(drawer->selectedEntry(), 0);
        // "پیامک بانک" is entry 5 and tab page 5.
        QTest::mouseClick(drawer->entries().at(5), Qt::LeftButton);
        // Checked without waiting: the page changes with the tap, while the menu is still sliding
        // away.
        QCOMPARE(home->pageIndex(), 5);
        QCOMPARE(home->title(), QStringLiteral("پیامک بانک"));
        QVERIFY(!home->bottomBar()->isHighlighted());
        // drawer() becomes null only when the menu is gone. Each round waits for that before it
        // opens the menu again, so the next openDrawer() gives a new menu with a fresh selection.
        QTRY_VERIFY(!home->drawer());

        drawer = home->openDrawer();
        QCOMPARE(drawer->selectedEntry(), 5);
        // "پروفایل" is entry 6 and tab page 6.
        QTest::mouseClick(drawer->entries().at(6), Qt::LeftButton);
        QCOMPARE(home->currentTabPage()->objectName(), QStringLiteral("Profile"));
        QTRY_VERIFY(!home->drawer());

        // A page chosen in the menu takes the keyboard once the menu is gone:
        // the new-book tab its name field.
        drawer = home->openDrawer();
        QTest::mouseClick(drawer->entries().at(1), Qt::LeftButton);
        QTRY_VERIFY(!home->drawer());
        auto *newBook = qobject_cast<BookCreatePage *>(home->currentTabPage());
        QVERIFY(newBook);
        // The focus cannot be expected at the moment of the tap, as the menu is still in front
        // then. It reaches the field only after the menu has closed.
        QTRY_VERIFY(newBook->nameField()->lineEdit()->hasFocus());
        // Puts the shell on page 6, which is neither the start page nor the one just opened. The
        // two steps below can then show by the unchanged index that they did not switch pages.
        home->openDestination(Destination::profile);

        // Rating only closes the menu.
        drawer = home->openDrawer();
        QTest::mouseClick(drawer->entries().at(8), Qt::LeftButton);
        QCOMPARE(home->pageIndex(), 6);
        QTRY_VERIFY(!home->drawer());

        // A tap beside the menu slides it away without a change.
        drawer = home->openDrawer();
        // Lets the slide-in finish. Read earlier, the geometry would be that of a panel still on
        // its way, and the tap computed from it could miss the free area.
        QTest::qWait(300);
        const QRect panel = drawer->panel()->geometry();
        QVERIFY(panel.left() > 0);  // it sits at the right, the start side
        // Half of the panel's left edge lies in the strip the panel leaves free: with an edge at
        // 90 the tap would land at x 45. The drawer widget covers this strip too and receives the
        // click.
        QTest::mouseClick(drawer, Qt::LeftButton, {}, QPoint(panel.left() / 2, 400));
        QTRY_VERIFY(!home->drawer());
        QCOMPARE(home->pageIndex(), 6);
    }

    void supportWithoutASmsProgramCopiesTheNumber() {
        HomePage *home = homeWithBooks({QStringLiteral("فروش")});
        QList<QUrl> offered;
        // Stands in for the system's link handler. It notes each link and returns false, which
        // means that no program took it; this answer is what sends the support action on to its
        // fallback, the clipboard.
        phonelink::setLauncher([&](const QUrl &link) {
            offered.append(link);
            return false;
        });
        HomeDrawer *drawer = home->openDrawer();
        QTest::mouseClick(drawer->entries().at(10), Qt::LeftButton);  // "پشتیبانی"
        const QString number = QString::fromUtf8(buildconfig::supportPhone);
        // Exactly one link may be offered, so the failed attempt is not repeated. The number is
        // the same one that goes to the clipboard afterwards.
        QCOMPARE(offered, QList<QUrl>{QUrl(QStringLiteral("sms:") + number)});
        QCOMPARE(QGuiApplication::clipboard()->text(), number);
        // The expected text comes from the function the app uses for this message, so a change of
        // wording does not touch the test.
        QVERIFY(ui->waitForBanner(phoneNumberCopiedMessage(number)));
        QCOMPARE(ui->bannerType(), MySnackbarType::info);
        QTRY_VERIFY(!home->drawer());
        phonelink::setLauncher({});
    }

    // The back action depends on the page. From the new-book tab it returns to page 0 at once; on
    // page 0 it would leave the app and therefore asks first.
    void backActionLeavesTheNewBookTabWithoutAQuestion() {
        HomePage *home = homeWithBooks({QStringLiteral("فروش")});
        home->openDestination(Destination::newBook);
        ui->window->back();
        QCOMPARE(home->pageIndex(), 0);
        QCOMPARE(home->title(), QStringLiteral("فروش"));
        QVERIFY(!ui->openLayer(QStringLiteral("yesNoDialog")));

        ui->window->back();
        auto *question = ui->openLayer<PlatformAlertDialog>(QStringLiteral("yesNoDialog"));
        QVERIFY(question);
        QCOMPARE(question->messageLabel()->text(), QStringLiteral("برای خروج از برنامه اطمینان دارید؟"));
        QVERIFY(ShellWindow::pressAction(question, QStringLiteral("خیر")));
        QTRY_VERIFY(!ui->openLayer(QStringLiteral("yesNoDialog")));
        // After "خیر" the shell has to be the top page still: the answer closes only the dialog.
        QCOMPARE(ui->navigator()->top(), home);
    }

    void appLinkRefreshesTheUser() {
        HomePage *home = homeWithBooks({QStringLiteral("فروش")});
        // Kept to compare records by identity. A successful refresh replaces the whole record and
        // does not edit the old one, which is why every tab page has to be given the new one.
        const auto before = home->user();
        // The book is renamed on the server; the link reloads it.
        env->server().state().books.first().insert(QStringLiteral("name"), QStringLiteral("فروش تازه"));
        // deliver() returns whether the link was taken. The app's own scheme starts a refresh,
        // while the web address at the end of this test is turned down.
        QVERIFY(IncomingLinks::instance().deliver(QStringLiteral("nivaro://open")));
        QVERIFY(ui->waitForBanner(QStringLiteral("اطلاعات با موفقیت بروز شد")));
        QVERIFY(home->user() != before);
        QCOMPARE(home->title(), QStringLiteral("فروش تازه"));
        // Goes through all eight tab pages and not just the visible one. A hidden page that kept
        // the old record would show old data when the user comes back to it.
        for (int page = 0; page < 8; ++page)
            QCOMPARE(home->tabPage(page)->user(), home->user());
        QVERIFY(!IncomingLinks::instance().deliver(QStringLiteral("https://example.org/")));
    }

    // Both rows end in an error banner, but with different texts: a message sent by the server is
    // shown as it is, and when no answer comes at all a general text takes its place.
    void failedMenuRefreshSaysWhy_data() {
        QTest::addColumn<bool>("serverStopped");
        QTest::addColumn<QString>("expected");
        QTest::newRow("answer with a message") << false << QStringLiteral("خطای سرور");
        QTest::newRow("no answer") << true << QStringLiteral("خطای نامشخص");
    }
    void failedMenuRefreshSaysWhy() {
        QFETCH(bool, serverStopped);
        QFETCH(QString, expected);
        HomePage *home = homeWithBooks({QStringLiteral("فروش")});
        const auto before = home->user();
        // The failure is set up only after the shell has opened, because opening it needs a
        // working server. failNext() is aimed at the next GET of the users, which is the request a
        // refresh makes.
        if (serverStopped)
            env->server().stop();
        else
            env->server().failNext(QStringLiteral("GET"), QStringLiteral("users"),
                                   DevResponse::message(500, QStringLiteral("خطای سرور")));
        // Attached before the tap, so a state that comes quickly is recorded as well.
        StateRecorder<LedgerController> states(home->ledger());
        HomeDrawer *drawer = home->openDrawer();
        QTest::mouseClick(drawer->entries().at(7), Qt::LeftButton);  // "بروزرسانی اطلاعات"
        // A failed refresh is also reported with this state, which then carries the failure. The
        // wait is longer than the default to leave room for the row in which no answer comes.
        QVERIFY(states.waitFor<LedgerRefreshedState>(10000));
        QVERIFY(ui->waitForBanner(expected));
        QCOMPARE(ui->bannerType(), MySnackbarType::error);
        // The same record as before, not an equal one: after a failure nothing is replaced, and
        // the user can go on with the data already loaded.
        QCOMPARE(home->user(), before);
        QCOMPARE(home->title(), QStringLiteral("فروش"));
    }

    // The same server error as in the test above, but the refresh was started by a link and not by
    // the user, so it stays silent. Only a refresh asked for in the menu explains its failure.
    void failedLinkRefreshShowsNothing() {
        HomePage *home = homeWithBooks({QStringLiteral("فروش")});
        const auto before = home->user();
        env->server().failNext(QStringLiteral("GET"), QStringLiteral("users"),
                               DevResponse::message(500, QStringLiteral("خطای سرور")));
        StateRecorder<LedgerController> states(home->ledger());
        QVERIFY(IncomingLinks::instance().deliver(QStringLiteral("nivaro://open")));
        // The wait is what gives the checks below their meaning: without it, an empty banner could
        // just mean that the refresh had not ended.
        QVERIFY(states.waitFor<LedgerRefreshedState>());
        QCOMPARE(home->user(), before);
        QCOMPARE(home->title(), QStringLiteral("فروش"));
        QCOMPARE(ui->bannerText(), QString());
    }

    void drawerTutorialPointsAtTheMenuButton() {
        HomePage *home = homeWithBooks({QStringLiteral("فروش")});
        // Sends the event to the ledger directly, so the test does not depend on what makes the
        // app ask for this hint. The resulting state makes the shell open the overlay.
        home->ledger()->add<LedgerDrawerTutorialEvent>();
        QVERIFY(QTest::qWaitFor([&] { return ui->openLayer<CoachMarkOverlay>(QStringLiteral("coachMark")); }));
        auto *overlay = ui->openLayer<CoachMarkOverlay>(QStringLiteral("coachMark"));
        QCOMPARE(overlay->settings().opacity, 0.9);
        QCOMPARE(overlay->settings().focusMs, 600);
        QCOMPARE(overlay->settings().unfocusMs, 600);
        QCOMPARE(overlay->settings().pulseMs, 500);
        // The button's centre is mapped to the window, while holeRect() is in the overlay's
        // coordinates. Comparing the two relies on the overlay starting at the window's top left
        // corner; an overlay placed elsewhere would need a mapping in between.
        const QPoint button = home->menuButton()->mapTo(ui->window.get(), home->menuButton()->rect().center());
        QVERIFY(overlay->holeRect().contains(button));
        // The words sit below the button.
        auto *words = overlay->findChild<QLabel *>();
        QVERIFY(words);
        QVERIFY(words->mapTo(overlay, QPoint(0, 0)).y() >= overlay->holeRect().bottom());
        // Longer than the 600 ms of the focus animation, so the tap comes when the hole has
        // reached its place.
        QTest::qWait(700);
        QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(100, 600));  // on the shadow
        QTRY_VERIFY_WITH_TIMEOUT(!ui->openLayer<CoachMarkOverlay>(QStringLiteral("coachMark")), 10000);
    }

    // Follows one book from the form to the list: the click makes the ledger create it, the
    // created state moves the shell to page 0 and sets the request, and the rebuilt party list
    // receives the request.
    void createdBookOpensThePartyListOnce() {
        HomePage *home = homeWithBooks({QStringLiteral("فروش")});
        home->openDestination(Destination::newBook);
        auto *page = qobject_cast<BookCreatePage *>(home->currentTabPage());
        QVERIFY(page);
        page->nameField()->setText(QStringLiteral("خرید"));
        // Kept for its address only, to show below that a different page object has taken its
        // place.
        HomeTabPage *partiesBefore = home->tabPage(0);
        // The request as the shell holds it right after the book was made
        // (the new party list's own load soon brings the next state).
        bool requested = false;
        QObject probe;
        // The shell listened first, when it was opened, and has therefore applied the state to its
        // model by the time this listener runs. Reading the model here catches the request in the
        // short span before the next state clears it.
        home->ledger()->listen(&probe, [&](const LedgerController::StatePtr &state) {
            if (stateAs<LedgerBookCreatedState>(state))
                requested = home->model().openNewParty();
        });
        QTest::mouseClick(page->createButton(), Qt::LeftButton);
        QTRY_COMPARE(home->pageIndex(), 0);
        QCOMPARE(home->title(), QStringLiteral("خرید"));
        // The new book is put at the front of the list and becomes the current one. Both refer to
        // the same object, so the title and the list cannot disagree about it.
        QCOMPARE(home->user()->bookList.front()->name, QStringLiteral("خرید"));
        QCOMPARE(home->user()->activeBook, home->user()->bookList.front());
        QVERIFY(requested);
        // The party list was built anew, with the request.
        QVERIFY(home->tabPage(0) != partiesBefore);
        QCOMPARE(home->tabPage(0)->objectName(), QStringLiteral("Main"));
        // The new-book page is not rebuilt, unlike the party list, so it has to empty its field
        // itself. Otherwise the old name would still be there for the next book.
        QCOMPARE(page->nameField()->text(), QString());
        // The choice is stored as well, under the id the server gave the new book.
        QCOMPARE(readActiveBookId(), home->user()->activeBook->id);

        // The next state clears the request; coming back to the list later
        // does not bring it back.
        HomeTabPage *partiesAfter = home->tabPage(0);
        StateRecorder<LedgerController> states(home->ledger());
        // Any state other than a refresh would do to clear the request. This one needs no answer
        // about data and also takes the shell away from page 0, so the return below is a real
        // change of page.
        home->ledger()->add<LedgerShowWarehousePageEvent>();
        QVERIFY(states.waitFor<LedgerShowWarehousePageState>());
        QVERIFY(!home->model().openNewParty());
        home->openDestination(Destination::home);
        // Still the same object: coming back only shows the list again. A list built anew at this
        // point could act on the request a second time.
        QCOMPARE(home->tabPage(0), partiesAfter);
    }

    // A tap on a switch only asks for a change by a signal; the switch does not turn itself on.
    // Here each tap is reported once and the state remains off.
    void settingsSwitchesStayOff() {
        HomePage *home = homeWithBooks({QStringLiteral("فروش")});
        home->openDestination(Destination::settings);
        auto *settings = qobject_cast<SettingsPage *>(home->currentTabPage());
        QVERIFY(settings);
        for (ToggleSwitch *toggle : {settings->numberWordsSwitch(), settings->darkThemeSwitch()}) {
            // One spy for each switch, created before the click, so the count of 1 belongs to this
            // switch alone.
            QSignalSpy asked(toggle, &ToggleSwitch::toggleRequested);
            QTest::mouseClick(toggle, Qt::LeftButton);
            QCOMPARE(asked.count(), 1);
            QVERIFY(!toggle->isChecked());
        }
        QCOMPARE(settings->swatches().size(), 4);
        QTest::mouseClick(settings->swatches().first(), Qt::LeftButton);
        // Choosing a colour must not leave the page: the shell is still on page 7.
        QCOMPARE(home->pageIndex(), 7);
    }

    void logoutReplacesTheShellByTheLoginPage_data() {
        QTest::addColumn<bool>("endedOnServer");
        QTest::newRow("session on the server") << false;
        // The server ended the session already (401 on every request): the
        // logout still clears it here and opens the login page.
        QTest::newRow("session ended on the server") << true;
    }
    void logoutReplacesTheShellByTheLoginPage() {
        QFETCH(bool, endedOnServer);
        HomePage *home = homeWithBooks({QStringLiteral("فروش")});
        // The token is revoked only after the shell has started, since a start with a dead session
        // would not get as far as the profile page.
        if (endedOnServer)
            env->server().state().revokeToken(readToken());
        // Makes sure there is something to clear. Together with the counter set to 42, the empty
        // id and the zero at the end then show that the logout removed them.
        QVERIFY(!readActiveBookId().isEmpty());
        smsCreditCounter::set(42);
        // Both controllers are taken from the shell here because they are asked for isClosed()
        // after the shell itself is gone.
        const auto ledger = home->ledger();
        const auto books = home->books();

        // A listener that comes after the shell still gets the logout state,
        // from a controller that is not closed yet.
        bool deliveredOpen = false;
        QObject observer;
        ledger->listen(&observer, [&](const LedgerController::StatePtr &state) {
            if (stateAs<LedgerLoggedOutState>(state))
                deliveredOpen = !ledger->isClosed();
        });

        home->openDestination(Destination::profile);
        auto *profile = qobject_cast<ProfilePage *>(home->currentTabPage());
        QVERIFY(profile);
        QTest::mouseClick(profile->logoutButton(), Qt::LeftButton);
        auto *question = ui->openLayer<PlatformAlertDialog>(QStringLiteral("yesNoDialog"));
        QVERIFY(question);
        QCOMPARE(question->messageLabel()->text(), QStringLiteral("برای خروج از حساب کاربری اطمینان دارید؟"));
        // A QPointer turns null when its object is destroyed. After the confirmation the page is
        // no longer reached through home, only through this pointer.
        QPointer<HomePage> shell(home);
        QVERIFY(ShellWindow::pressAction(question, QStringLiteral("بله")));

        QTRY_VERIFY(qobject_cast<LoginPage *>(ui->navigator()->top()));
        // The login page replaces the shell and is not laid on top of it, so no back action can
        // lead to the old account's data.
        QCOMPARE(ui->navigator()->depth(), 1);
        QVERIFY(deliveredOpen);
        QCOMPARE(readToken(), QString());
        QCOMPARE(readActiveBookId(), QString());
        QCOMPARE(smsCreditCounter::value(), qint64(0));
        // The request is sent in both rows, once each. With a revoked token the server refuses it,
        // and the local clearing above has to happen all the same.
        QCOMPARE(env->server().requestsTo(QStringLiteral("POST"), QStringLiteral("users/logout")).size(), 1);
        ShellWindow::settle();
        // Not required at the moment the login page appears, only after the window has settled.
        // Shell and controllers must both be gone or closed by then, or they would go on working
        // for a user who has left.
        QVERIFY(!shell);
        QVERIFY(ledger->isClosed());
        QVERIFY(books->isClosed());
        QVERIFY(ui->openLayers().isEmpty());  // no busy overlay left behind
    }
};

// Unlike the tests of the tables and the model, this one shows widgets and needs a full
// QApplication.
QTEST_MAIN(HomePageTest)
#include "tst_homepage.moc"
