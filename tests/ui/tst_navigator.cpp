// The navigation history and the overlay layers above it.

#include "ui/AppWindow.h"
#include "ui/Navigator.h"
#include "ui/OverlayHost.h"
#include "ui/Page.h"

#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Drives an AppWindow through its two parts: the Navigator, which keeps a stack of pages and
// passes a result back when one closes, and the OverlayHost, which lays widgets over those pages.
// ButtonPage counts clicks and Ctrl+S activations, so a test can tell whether input got past a
// layer. Each test builds its own window and shares nothing with the others. Pages and layers are
// made with new and handed over by push and addLayer; a test deletes a layer itself when it wants
// it closed.
class ButtonPage : public Page {
public:
    using Result = QString;
    ButtonPage() {
        auto *layout = new QVBoxLayout(this);
        button = new QPushButton(QStringLiteral("ثبت"), this);
        layout->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, this, [this] { ++clicks; });
        // A QShortcut is by default active for its whole window, so it would also fire for keys
        // sent to a layer unless the host stops it.
        auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
        QObject::connect(shortcut, &QShortcut::activated, this, [this] { ++shortcuts; });
    }
    QPushButton *button;
    int clicks = 0;
    int shortcuts = 0;
};

}  // namespace

class NavigatorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The handler has run by the time finish returns, while the page itself is deleted on a later
    // turn of the event loop. That delay is why second can still be asked isShown; the last check
    // needs the QPointer, since the plain pointer dangles by then.
    void pushAndPopWithResult() {
        AppWindow window;
        auto *first = new ButtonPage;
        window.navigator()->push(first);
        auto *second = new ButtonPage;
        QString received;
        bool called = false;
        window.navigator()->push(second, first, [&](const QString &result) {
            called = true;
            received = result;
        });
        QCOMPARE(window.navigator()->top(), second);
        QCOMPARE(window.navigator()->depth(), 2);
        QPointer<Page> secondGuard(second);
        window.navigator()->finish(second, QStringLiteral("edited"));
        QVERIFY(called);
        QCOMPARE(received, QStringLiteral("edited"));
        QCOMPARE(window.navigator()->top(), first);
        QVERIFY(!second->isShown());
        QTRY_VERIFY(secondGuard.isNull());  // deleted on a later turn
    }

    // The handler is bound to its context object: once that is destroyed, closing the page calls
    // nothing, so no handler reaches into a caller that is gone.
    void resultIsDroppedWhenContextIsGone() {
        AppWindow window;
        window.navigator()->push(new ButtonPage);
        auto context = std::make_unique<QObject>();
        bool called = false;
        window.navigator()->push(new ButtonPage, context.get(), [&](const QString &) { called = true; });
        context.reset();
        window.navigator()->pop();
        QVERIFY(!called);
    }

    // Each replace trades the top page for the new one, so the depth stays at 1. The splash page
    // reports its removal at the first replace; the second concerns another page.
    void replaceLeavesOnePage() {
        AppWindow window;
        auto *splash = new ButtonPage;
        window.navigator()->push(splash);
        QSignalSpy removed(splash, &Page::removed);
        window.navigator()->replace(new ButtonPage);
        window.navigator()->replace(new ButtonPage);
        QCOMPARE(window.navigator()->depth(), 1);
        QCOMPARE(removed.count(), 1);
        // The last page is never popped; back does nothing there.
        window.navigator()->pop();
        window.back();
        QCOMPARE(window.navigator()->depth(), 1);
    }

    void replaceAllEndsWithOnePage() {
        AppWindow window;
        window.navigator()->push(new ButtonPage);
        window.navigator()->push(new ButtonPage);
        window.navigator()->push(new ButtonPage);
        auto *login = new ButtonPage;
        window.navigator()->replaceAll(login);
        QCOMPARE(window.navigator()->depth(), 1);
        QCOMPARE(window.navigator()->top(), login);
    }

    // A page closed from under others takes them along, top first; a page
    // not in the history, and the first page, stay.
    void popThroughClosesThePagesAbove() {
        AppWindow window;
        Navigator *nav = window.navigator();
        auto *home = new ButtonPage;
        nav->push(home);
        auto *party = new ButtonPage;
        nav->push(party);
        auto *edit = new ButtonPage;
        auto *picker = new ButtonPage;
        QStringList closed;
        // Both handlers use home as their context, which outlives the pages closed here. They run
        // although nothing calls finish, so a page closed from below still reports to its opener.
        nav->push(edit, home, [&](const QString &) { closed << QStringLiteral("edit"); });
        nav->push(picker, home, [&](const QString &) { closed << QStringLiteral("picker"); });
        QSignalSpy partyRemoved(party, &Page::removed);

        // The first page cannot be closed, and the call is then refused as a whole: the three
        // pages above stay too, and the depth remains 4.
        nav->popThrough(home);
        QCOMPARE(nav->depth(), 4);
        nav->popThrough(party);
        QCOMPARE(closed, (QStringList{QStringLiteral("picker"), QStringLiteral("edit")}));
        QCOMPARE(partyRemoved.count(), 1);
        QCOMPARE(nav->top(), home);
        QCOMPARE(nav->depth(), 1);
        nav->popThrough(party);  // gone already
        QCOMPARE(nav->depth(), 1);

        // A page above that closes the page below from its own result
        // handler: nothing under it is touched.
        auto *second = new ButtonPage;
        nav->push(second);
        auto *third = new ButtonPage;
        // The history becomes home, second, third and one more page. popThrough(second) closes the
        // top one and then third, whose handler takes out second by itself; popThrough has to cope
        // with that and end at home with depth 1.
        nav->push(third, home, [&](const QString &) { nav->popPage(second); });
        nav->push(new ButtonPage);
        nav->popThrough(second);
        QCOMPARE(nav->depth(), 1);
        QCOMPARE(nav->top(), home);
    }

    void navigatorOfFindsItFromInsideAPageAndALayer() {
        AppWindow window;
        auto *page = new ButtonPage;
        window.navigator()->push(page);
        QCOMPARE(Navigator::of(page->button), window.navigator());
        // Created without a parent, so the lookups below depend on addLayer having placed it in
        // the window.
        auto *layer = new QWidget;
        auto *inside = new QPushButton(layer);
        window.overlays()->addLayer(layer, OverlayHost::Kind::Modal);
        QCOMPARE(Navigator::of(inside), window.navigator());
        QCOMPARE(OverlayHost::of(inside), window.overlays());
    }

    void modalLayerTakesTheKeyboard_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
        QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::NoModifier);
    }
    void modalLayerTakesTheKeyboard() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        AppWindow window;
        window.resize(375, 812);
        auto *page = new ButtonPage;
        window.navigator()->push(page);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Keyboard focus needs an active window, and activation is up to the window system, hence
        // the retrying check on hasFocus.
        window.activateWindow();
        page->button->setFocus();
        QTRY_VERIFY(page->button->hasFocus());

        auto *barrier = new QWidget;
        window.overlays()->addLayer(barrier, OverlayHost::Kind::Modal);
        QVERIFY(window.overlays()->hasModalLayer());
        QCOMPARE(barrier->geometry(), window.rect());

        // Keys sent straight at the page's button do not reach it.
        QTest::keyClick(page->button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTest::keyClick(&window, Qt::Key_Tab);
        page->button->setFocus();
        QTest::keyClick(page->button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTest::qWait(20);
        QCOMPARE(page->clicks, 0);
        QVERIFY(!page->button->hasFocus() || QApplication::focusWidget() != page->button);

        // Deleting the layer is what closes it. The click that follows shows that the button still
        // works, so the zero before came from the layer.
        delete barrier;
        QVERIFY(!window.overlays()->hasModalLayer());
        page->button->setFocus();
        QTest::keyClick(page->button, Qt::Key_Space);
        QCOMPARE(page->clicks, 1);
    }

    void modalLayerBlocksShortcuts() {
        AppWindow window;
        auto *page = new ButtonPage;
        window.navigator()->push(page);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        // Sent first without a layer to show that the shortcut fires at all; the unchanged count
        // later means something because of this.
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(page->shortcuts, 1);
        auto *barrier = new QWidget;
        window.overlays()->addLayer(barrier, OverlayHost::Kind::Modal);
        QTest::keyClick(barrier, Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(page, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(page->shortcuts, 1);
        delete barrier;
    }

    void focusReturnsUnlessTakenMeanwhile() {
        AppWindow window;
        auto *page = new ButtonPage;
        auto *other = new QPushButton(QStringLiteral("دیگر"), page);
        page->layout()->addWidget(other);
        window.navigator()->push(page);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        page->button->setFocus();

        auto *menu = new QWidget;
        window.overlays()->addLayer(menu, OverlayHost::Kind::Modal);
        QVERIFY(!page->button->hasFocus());
        delete menu;
        QVERIFY(page->button->hasFocus());  // back where it was

        menu = new QWidget;
        // A choice in the menu hands the keyboard to another widget as the
        // menu goes (its owner listens before the layer is shown); the focus
        // is not taken back from it.
        QObject::connect(menu, &QObject::destroyed, other, [other] { other->setFocus(); });
        // Qt calls slots in the order they were connected, so the connection made above runs
        // before one made inside addLayer.
        window.overlays()->addLayer(menu, OverlayHost::Kind::Modal);
        delete menu;
        QVERIFY(other->hasFocus());
    }

    // Qt stacks sibling widgets in child order, the last on top. The banner is added first and
    // would lie under the dialog by order of adding alone, so the host has to keep it above.
    void floatingLayerStaysAboveModalLayers() {
        AppWindow window;
        window.navigator()->push(new ButtonPage);
        auto *banner = new QWidget;
        window.overlays()->addLayer(banner, OverlayHost::Kind::Floating);
        auto *dialog = new QWidget;
        window.overlays()->addLayer(dialog, OverlayHost::Kind::Modal);
        const QObjectList children = window.children();
        QVERIFY(children.indexOf(banner) > children.indexOf(dialog));
    }
};

QTEST_MAIN(NavigatorTest)
#include "tst_navigator.moc"
