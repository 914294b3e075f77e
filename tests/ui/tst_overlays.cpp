// The top message, the busy overlay, the question dialogs and the bottom
// sheet: what each shows, what takes the keyboard and the mouse, and when
// each goes away.
#include "UiFixture.h"

#include "ui/BottomSheet.h"
#include "ui/LoadingOverlay.h"
#include "ui/MySnackbar.h"
#include "ui/PlatformAlertDialog.h"
#include "ui/QuestionDialogs.h"
#include "ui/SnackbarBanner.h"

#include <QLabel>
#include <QTextDocument>
#include <QtTest>

namespace {

// Picks the banners that are direct children of the window and visible at the moment of the call.
// A replaced banner that is hidden but not yet deleted is left out, so the tests count what the
// user sees.
QList<SnackbarBanner *> shownBanners(QWidget *window) {
    QList<SnackbarBanner *> shown;
    for (SnackbarBanner *banner : window->findChildren<SnackbarBanner *>(Qt::FindDirectChildrenOnly))
        if (banner->isVisible())
            shown.append(banner);
    return shown;
}

// Filters the open layers by object name, because dialogs and sheets are layers too. It returns a
// list, not just whether one exists, so that a second overlay shown by mistake is noticed.
QList<ModalLayer *> busyLayers(const UiWindow &ui) {
    QList<ModalLayer *> busy;
    for (ModalLayer *layer : ui.openLayers())
        if (layer->objectName() == QLatin1String("busyOverlay"))
            busy.append(layer);
    return busy;
}

// A page that owns a busy overlay, as every form page does.
class BusyPage : public Page {
public:
    // Being a member, the overlay holder is destroyed together with the page;
    // loadingGoesWithItsPage() relies on this tie.
    LoadingOverlay loading;
};

}  // namespace

// Every test builds its own UiWindow, so no banner or layer carries over to the next one. Checks
// made before UiWindow::settle() cover what must hold as soon as a call returns; checks after it
// cover what may wait for pending events, such as the removal of a closed layer.
class OverlaysTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newMessageReplacesTheShownOne();
    void messageIsPlainTextAndAboveEveryLayer();
    void successMessageLeavesAfterItsTime();

    void loadingIsShownOnce();
    void loadingGoesWithItsPage();
    void keysUnderTheBusyOverlayDoNotReachThePage_data();
    void keysUnderTheBusyOverlayDoNotReachThePage();
    void busyBarrierTakesClicks();

    void yesNoDialogRunsOnlyTheChosenAction_data();
    void yesNoDialogRunsOnlyTheChosenAction();
    void confirmDialogShowsTheSubjectAsTyped();
    void dialogClosesWithItsContext();

    void bottomSheetClosesOnTheBarrierUnlessToldNot();
};

// Both messages come from the same page. The count alone would also pass if the second message
// were dropped, so the text of the one left is compared as well.
void OverlaysTest::newMessageReplacesTheShownOne() {
    UiWindow ui;
    showMySnackbar({QStringLiteral("اولی"), ui.page, MySnackbarType::error});
    showMySnackbar({QStringLiteral("دومی"), ui.page, MySnackbarType::error});
    UiWindow::settle();
    const QList<SnackbarBanner *> shown = shownBanners(ui.window.get());
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first()->message(), QStringLiteral("دومی"));
}

void OverlaysTest::messageIsPlainTextAndAboveEveryLayer() {
    UiWindow ui;
    // Declared after the window, so it is destroyed before it: the overlay is taken down while its
    // window still exists.
    LoadingOverlay loading;
    showLoading(loading, ui.page);
    // QLabel's default automatic format would take this name for rich text and try to show an
    // image. The label must therefore be set to plain text, and its text must equal the name
    // unchanged.
    const QString name = QStringLiteral("<img src=x>");
    showMySnackbar({name, ui.page, MySnackbarType::info});
    // A dialog opened after the message still lies under it.
    showYesNoDialog(QStringLiteral("خروج؟"), ui.page, {}, {});
    UiWindow::settle();

    const QList<SnackbarBanner *> shown = shownBanners(ui.window.get());
    QCOMPARE(shown.size(), 1);
    auto *label = shown.first()->findChild<QLabel *>();
    QVERIFY(label);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->text(), name);

    // Qt keeps child widgets in stacking order, the topmost last, so the last visible one is what
    // the user sees in front. Children that are not widgets and hidden widgets are skipped, as
    // neither can cover anything.
    QWidgetList stack;
    for (QObject *child : ui.window->children())
        if (auto *widget = qobject_cast<QWidget *>(child); widget && widget->isVisible())
            stack.append(widget);
    QCOMPARE(stack.last(), shown.first());
}

// Two things are checked in turn: the message outlives the page it was shown from, and it later
// leaves without being asked.
void OverlaysTest::successMessageLeavesAfterItsTime() {
    UiWindow ui;
    auto *page = new Page;
    ui.window->navigator()->push(page);
    showMySnackbar({QStringLiteral("با موفقیت ثبت شد"), page, MySnackbarType::success});
    // The page that showed it closes at once; the message stays.
    ui.window->navigator()->pop();
    UiWindow::settle();
    QCOMPARE(shownBanners(ui.window.get()).size(), 1);
    // The 15 seconds are only an upper limit: the macro runs the event loop and stops as soon as
    // no banner is left. How long the message stays is not checked.
    QTRY_COMPARE_WITH_TIMEOUT(shownBanners(ui.window.get()).size(), 0, 15000);
}

// Calls showLoading() twice on one holder: the second call must add no layer, or the single
// hideLoading() below would leave one behind.
void OverlaysTest::loadingIsShownOnce() {
    UiWindow ui;
    LoadingOverlay loading;
    showLoading(loading, ui.page);
    showLoading(loading, ui.page);
    QCOMPARE(busyLayers(ui).size(), 1);
    QVERIFY(ui.overlays()->hasModalLayer());
    hideLoading(loading);
    UiWindow::settle();
    QCOMPARE(busyLayers(ui).size(), 0);
    QVERIFY(!ui.overlays()->hasModalLayer());
    QVERIFY(!loading.isShown());
    hideLoading(loading);  // nothing to hide: no effect
    // The same holder can be used again after it was hidden.
    showLoading(loading, ui.page);
    QCOMPARE(busyLayers(ui).size(), 1);
}

// Covers two ways an overlay loses its holder: the page that has it as a member is popped, and a
// local holder runs out of scope.
void OverlaysTest::loadingGoesWithItsPage() {
    UiWindow ui;
    auto *page = new BusyPage;
    ui.window->navigator()->push(page);
    showLoading(page->loading, page);
    QCOMPARE(busyLayers(ui).size(), 1);
    ui.window->navigator()->pop();
    // Checked before settle(): the overlay must stop counting as open as soon as pop() returns,
    // even if the page itself is deleted later.
    QCOMPARE(busyLayers(ui).size(), 0);
    UiWindow::settle();
    QVERIFY(!ui.overlays()->hasModalLayer());

    // A holder that goes away takes its overlay with it.
    {
        LoadingOverlay shortLived;
        showLoading(shortLived, ui.page);
        QCOMPARE(busyLayers(ui).size(), 1);
    }
    // The destructor ran at the closing brace above and no events were processed since, so it
    // closes the overlay at once.
    QCOMPARE(busyLayers(ui).size(), 0);
}

// Keys are kept as int in the table and cast back to Qt::Key when they are sent.
void OverlaysTest::keysUnderTheBusyOverlayDoNotReachThePage_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("space") << int(Qt::Key_Space);
    QTest::newRow("return") << int(Qt::Key_Return);
    QTest::newRow("enter") << int(Qt::Key_Enter);
}

void OverlaysTest::keysUnderTheBusyOverlayDoNotReachThePage() {
    QFETCH(int, key);
    UiWindow ui;
    QPushButton *button = ui.page->button;
    // A push button reacts to Return and Enter only if it is an auto-default or default button.
    // Without this line those two rows would pass even with no overlay.
    button->setAutoDefault(true);
    button->setFocus();
    // Focus may arrive only once the window is active, so this waits for it.
    QTRY_VERIFY(button->hasFocus());
    // Without the overlay the key presses the button...
    QTest::keyClick(button, Qt::Key_Space);
    // Proves that the button does react to a key; the count must still be 1 at the end.
    QCOMPARE(ui.page->clicks, 1);

    // ...with it, neither the focused widget nor the button gets it.
    LoadingOverlay loading;
    showLoading(loading, ui.page);
    QVERIFY(!button->hasFocus());
    // The key goes where a real one would: to the focused widget, or to the window if nothing has
    // focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : ui.window.get(),
                    static_cast<Qt::Key>(key));
    // Sent straight to the button, past the focus. Taking the focus away is thus not enough; the
    // overlay must also stop keys addressed to the page beneath.
    QTest::keyClick(button, static_cast<Qt::Key>(key));
    // Tab must not move the focus back to the page either.
    QTest::keyClick(button, Qt::Key_Tab);
    QTest::keyClick(ui.window.get(), Qt::Key_Escape);  // cannot be dismissed
    QCOMPARE(ui.page->clicks, 1);
    QVERIFY(!button->hasFocus());
    QCOMPARE(busyLayers(ui).size(), 1);
}

void OverlaysTest::busyBarrierTakesClicks() {
    UiWindow ui;
    LoadingOverlay loading;
    showLoading(loading, ui.page);
    // A click where the button is, as the window system delivers it.
    const QPoint centre = ui.page->button->mapTo(ui.window.get(), ui.page->button->rect().center());
    // Sent to the QWindow, the click is given to whichever widget lies on top at that point. A
    // click sent to the button itself would go past the overlay and prove nothing.
    QWindow *handle = ui.window->windowHandle();
    QTest::mouseClick(handle, Qt::LeftButton, {}, centre);
    QCOMPARE(ui.page->clicks, 0);
    QCOMPARE(busyLayers(ui).size(), 1);  // a tap does not dismiss it either
    hideLoading(loading);
    UiWindow::settle();
    // The same click at the same point now reaches the button, which shows that it was the overlay
    // that stopped it before.
    QTest::mouseClick(handle, Qt::LeftButton, {}, centre);
    QCOMPARE(ui.page->clicks, 1);
}

// The numbers say how often each action must run. Leaving by the barrier or Escape is no answer,
// so both stay 0, and "no" is not run in its place.
void OverlaysTest::yesNoDialogRunsOnlyTheChosenAction_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("noRuns");
    QTest::addColumn<int>("yesRuns");
    QTest::newRow("no") << QStringLiteral("no") << 1 << 0;
    QTest::newRow("yes") << QStringLiteral("yes") << 0 << 1;
    QTest::newRow("barrier tap") << QStringLiteral("barrier") << 0 << 0;
    QTest::newRow("escape") << QStringLiteral("escape") << 0 << 0;
}

void OverlaysTest::yesNoDialogRunsOnlyTheChosenAction() {
    QFETCH(QString, answer);
    QFETCH(int, noRuns);
    QFETCH(int, yesRuns);
    UiWindow ui;
    int no = 0;
    int yes = 0;
    PlatformAlertDialog *dialog = showYesNoDialog(QStringLiteral("برای خروج از حساب کاربری اطمینان دارید؟"), ui.page,
                                                  [&] { ++no; }, [&] { ++yes; });
    QVERIFY(dialog);
    QCOMPARE(dialog->messageLabel()->textFormat(), Qt::PlainText);
    // The order matters: "no" is at 0 and "yes" at 1, and the clicks below rely on it.
    const QList<QPushButton *> actions = dialog->actionButtons();
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions.at(0)->text(), QStringLiteral("خیر"));
    QCOMPARE(actions.at(1)->text(), QStringLiteral("بله"));

    if (answer == QLatin1String("no"))
        QTest::mouseClick(actions.at(0), Qt::LeftButton);
    else if (answer == QLatin1String("yes"))
        QTest::mouseClick(actions.at(1), Qt::LeftButton);
    else if (answer == QLatin1String("barrier"))
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(4, 4));
    else
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    QCOMPARE(no, noRuns);
    QCOMPARE(yes, yesRuns);
    // The dialog is no longer counted as open right after the answer; after settle() no modal
    // layer may remain at all.
    QVERIFY(ui.openLayers().isEmpty());
    UiWindow::settle();
    QVERIFY(!ui.overlays()->hasModalLayer());
}

void OverlaysTest::confirmDialogShowsTheSubjectAsTyped() {
    UiWindow ui;
    // Holds tags and an entity. Put into rich text unescaped, the tags would vanish and "&amp;"
    // would shrink to "&".
    const QString subject = QStringLiteral("<img src=x><b>علی</b>&amp;");
    PlatformAlertDialog *dialog = showConfirmDialog(subject, ui.page, QStringLiteral("حذف شود؟"), {}, {});
    QVERIFY(dialog);
    auto *label = dialog->findChild<QLabel *>(QStringLiteral("confirmText"));
    QVERIFY(label);
    // The label's text is markup, so it is rendered here to get the words the user reads. These
    // must be the subject, character for character, then a space and the question.
    QTextDocument shown;
    shown.setHtml(label->text());
    QCOMPARE(shown.toPlainText(), subject + QStringLiteral(" حذف شود؟"));
    QVERIFY(!label->text().contains(QLatin1String("<img")));
    const QList<QPushButton *> actions = dialog->actionButtons();
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions.at(1)->text(), QStringLiteral("بله"));
}

void OverlaysTest::dialogClosesWithItsContext() {
    UiWindow ui;
    // A plain child of the page, not the page itself, so that deleting it leaves the page and the
    // window in place.
    auto *context = new QWidget(ui.page);
    int runs = 0;
    PlatformAlertDialog *dialog = showYesNoDialog(QStringLiteral("؟"), context, [&] { ++runs; }, [&] { ++runs; });
    QVERIFY(dialog);
    // Turns null when the dialog is deleted, so the checks below never touch a dangling pointer.
    QPointer<PlatformAlertDialog> guard(dialog);
    delete context;
    // Right after the context is gone the dialog may be deleted already or still be closing; after
    // settle() it must be deleted.
    QVERIFY(!guard || guard->isClosing());
    UiWindow::settle();
    QVERIFY(!guard);
    // Both handlers raise the same counter, so 0 means that neither ran.
    QCOMPARE(runs, 0);
    QVERIFY(!ui.overlays()->hasModalLayer());
}

// Two sheets are open at once: the lower one refuses to be dismissed, the upper one keeps the
// default behaviour.
void OverlaysTest::bottomSheetClosesOnTheBarrierUnlessToldNot() {
    UiWindow ui;
    auto *fixed = new BottomSheet(ui.page);
    fixed->setBody(new QLabel(QStringLiteral("برگه")));
    fixed->setDismissible(false);
    QVERIFY(fixed->open());
    // The point near the corner lies on the barrier, outside the sheet's body. Neither this click
    // nor Escape may close the sheet.
    QTest::mouseClick(fixed, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(fixed->isOpen());

    auto *sheet = new BottomSheet(ui.page);
    sheet->setBody(new QLabel(QStringLiteral("برگه")));
    // The spies are connected before open(), so they count every signal from the start. One tap
    // must give exactly one dismissed() and one closed().
    QSignalSpy dismissed(sheet, &ModalLayer::dismissed);
    QSignalSpy closed(sheet, &ModalLayer::closed);
    QVERIFY(sheet->open());
    // The newer sheet lies above the older one and takes the keyboard.
    QCOMPARE(ui.overlays()->topModalLayer(), sheet);
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(4, 4));
    QCOMPARE(dismissed.size(), 1);
    QCOMPARE(closed.size(), 1);
    // The tap ended only the upper sheet. The lower one can still be closed from code, as the next
    // line does.
    QVERIFY(fixed->isOpen());
    fixed->close();
}

QTEST_MAIN(OverlaysTest)
#include "tst_overlays.moc"
