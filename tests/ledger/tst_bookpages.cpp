// The new-book tab, the book edit page and the book switcher against the
// stand-in server: their checks, their default failures and what reaches
// the ledger.

#include "support/ShellWindow.h"

#include "core/storage/Preferences.h"
#include "ledger/BookCreatePage.h"
#include "ledger/BookEditPage.h"
#include "ledger/AccountPartyNewSheet.h"
#include "ledger/CurrencyChoice.h"
#include "home/data/LedgerController.h"
#include "home/BookSwitcherSheet.h"
#include "support/StateRecorder.h"
#include "support/TestEnvironment.h"
#include "ui/AppBar.h"
#include "ui/BookSwitcherTile.h"
#include "ui/OutlinedTextField.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTextDocument>
#include <QToolButton>

// Runs the book pages and the switcher inside the home shell, so that one action can be followed
// from the click to the request the server saw, the state the ledger gave out and the title the
// shell shows. Each test starts from homeWithBooks(), which stores the books on the server before
// the shell opens. Recorders are attached to the ledger before the action they watch. Where the
// time between request and answer matters, the server is told beforehand to hold its answer, the
// busy page is tried, and the answer is then released.
class BookPagesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // Declared after env, so the window is also destroyed first when the test object itself goes.
    std::unique_ptr<ShellWindow> ui;
    // Not owned: it points to the user that env->signIn() handed out, and init() sets it again
    // together with each new environment.
    DevUser *account = nullptr;

    // The order of the names matters to callers, which take the first book as front() and the
    // second as at(1). An empty list opens the shell for a user without a book.
    HomePage *homeWithBooks(const QStringList &names) {
        for (const QString &name : names)
            env->addBook(account->id, name);
        return ui->openHome();
    }

    // The page is the shell's own tab and not a new page on the navigator. The result is null if
    // the tab shown is of another type.
    BookCreatePage *newBookTab(HomePage *home) {
        home->openDestination(Destination::newBook);
        return qobject_cast<BookCreatePage *>(home->currentTabPage());
    }

    // Polls until a dialog of that name is open and returns null when the time runs out. The
    // result of the wait is dropped on purpose, as the pointer says the same, and QVERIFY cannot
    // be used in a function that returns a value.
    PlatformAlertDialog *waitForDialog(const QString &name) {
        PlatformAlertDialog *dialog = nullptr;
        static_cast<void>(QTest::qWaitFor([&] { return (dialog = ui->openLayer<PlatformAlertDialog>(name)) != nullptr; }));
        return dialog;
    }

private Q_SLOTS:
    void init() {
        env = std::make_unique<TestEnvironment>();
        account = &env->signIn();
        ui = std::make_unique<ShellWindow>();
    }
    // The reverse of init(): the window and its pages go while the environment they work against
    // still exists.
    void cleanup() {
        ui.reset();
        env.reset();
    }

    // ---- the new-book tab ----

    void createRefusals_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // Tells the two kinds of refusal apart. Blank names are stopped by the page, so no POST is
        // made; a taken name costs one POST, and the page supplies the wording because the
        // server's refusal has none.
        QTest::addColumn<bool>("sent");
        QTest::newRow("spaces only") << QStringLiteral("   ") << QStringLiteral("نام دفتر را وارد کنید") << false;
        QTest::newRow("name taken, refused without a message")
            << QStringLiteral("فروش") << QStringLiteral("دفتری با این نام قبلا ثبت شده، نام دیگری انتخاب کنید") << true;
    }
    void createRefusals() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(bool, sent);
        HomePage *home = homeWithBooks({QStringLiteral("فروش")});
        BookCreatePage *page = newBookTab(home);
        page->nameField()->setText(name);
        page->descriptionField()->setText(QStringLiteral("شرح"));
        QTest::mouseClick(page->createButton(), Qt::LeftButton);
        QVERIFY(ui->waitForBanner(message));
        QCOMPARE(env->server().requestsTo(QStringLiteral("POST"), QStringLiteral("book")).size(), sent ? 1 : 0);
        // The page and its texts stay; the buttons are back.
        QCOMPARE(home->pageIndex(), 1);
        QCOMPARE(page->nameField()->text(), name);
        QCOMPARE(page->descriptionField()->text(), QStringLiteral("شرح"));
        // isVisibleTo() asks whether the button itself is hidden within the page, so the answer
        // does not depend on whether the window is on the screen.
        QVERIFY(page->createButton()->isVisibleTo(page));
    }

    void createdBookGoesToTheLedger_data() {
        QTest::addColumn<bool>("rial");
        QTest::addColumn<QString>("word");
        QTest::newRow("toman, the first choice") << false << QStringLiteral("تومان");
        QTest::newRow("rial") << true << QStringLiteral("ریال");
    }
    void createdBookGoesToTheLedger() {
        QFETCH(bool, rial);
        QFETCH(QString, word);
        HomePage *home = homeWithBooks({});
        BookCreatePage *page = newBookTab(home);
        QCOMPARE(page->currencyChoice()->currency(), BookCurrency::toman);
        if (rial)
            QTest::mouseClick(page->currencyChoice()->rialButton(), Qt::LeftButton);
        // Attached before the click, so that the created state cannot pass before anyone is
        // listening.
        StateRecorder<LedgerController> ledger(home->ledger());
        page->nameField()->setText(QStringLiteral("دفتر نو"));
        QTest::mouseClick(page->createButton(), Qt::LeftButton);
        QVERIFY(ledger.waitFor<LedgerBookCreatedState>());
        QCOMPARE(ledger.last<LedgerBookCreatedState>()->book->name, QStringLiteral("دفتر نو"));
        QVERIFY(ui->waitForBanner(QStringLiteral("دفتر با موفقیت ساخته شد")));
        QCOMPARE(page->nameField()->text(), QString());
        QCOMPARE(page->descriptionField()->text(), QString());
        // The two texts are cleared after a creation but the currency choice stays, and its word
        // goes into the preferences: in the rial row the choice is still rial and ریال is stored.
        QCOMPARE(page->currencyChoice()->currency(), rial ? BookCurrency::rial : BookCurrency::toman);
        QCOMPARE(preferences().text(QStringLiteral("currency")), word);
        // The user had no book before, so this title shows that the new book became the current
        // one.
        QCOMPARE(home->title(), QStringLiteral("دفتر نو"));
    }

    // After a book is made, the new-party sheet that opens takes typing at
    // once: its name field has the focus.
    void newPartySheetAfterANewBookHasTheFocus() {
        HomePage *home = homeWithBooks({QStringLiteral("فروش")});
        BookCreatePage *page = newBookTab(home);
        page->nameField()->setText(QStringLiteral("دفتر نو"));
        QTest::mouseClick(page->createButton(), Qt::LeftButton);
        QVERIFY(ui->waitForBanner(QStringLiteral("دفتر با موفقیت ساخته شد")));
        AccountPartyNewSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = ui->openLayer<AccountPartyNewSheet>(QStringLiteral("accountPartyNewSheet"))));
        // Focus can still move while the sheet is opening, so pending work is run before the focus
        // is looked at.
        TestWindow::settle();
        // The cast gives both sides the type QWidget *, since QCOMPARE wants matching types.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(sheet->nameField()->lineEdit()));
    }

    // A busy page sends nothing more: neither a second Enter before the
    // controller has answered, nor Enter or a click on the hidden button
    // while the spinner shows.
    void busyNewBookTabSendsOneCreation() {
        HomePage *home = homeWithBooks({QStringLiteral("فروش")});
        BookCreatePage *page = newBookTab(home);
        // Holding has to be set up before the first Enter. It stretches the busy time until
        // releaseHeld(), so the attempts below surely fall within it.
        env->server().holdAnswers(QStringLiteral("POST"), QStringLiteral("book"));
        page->nameField()->setText(QStringLiteral("دفتر نو"));
        QLineEdit *name = page->nameField()->lineEdit();
        QTest::keyClick(name, Qt::Key_Return);
        QTest::keyClick(name, Qt::Key_Return);
        QTRY_VERIFY(!page->createButton()->isVisibleTo(page));
        QTest::keyClick(name, Qt::Key_Return);
        // click() is called on the button itself because a hidden button cannot be reached with
        // the mouse. It acts whether or not the button is shown, so the page has to refuse by its
        // own state.
        page->createButton()->click();
        // Three presses of Enter and one click have been made by now, and one request is held.
        QTRY_COMPARE(env->server().heldCount(), 1);
        env->server().releaseHeld();
        QVERIFY(ui->waitForBanner(QStringLiteral("دفتر با موفقیت ساخته شد")));
        // Counted again after the release, since an attempt that had merely been queued would be
        // sent once the page was free.
        QCOMPARE(env->server().requestsTo(QStringLiteral("POST"), QStringLiteral("book")).size(), 1);
        // Answered: the page sends again.
        QVERIFY(page->createButton()->isEnabled());
        QVERIFY(page->createButton()->isVisibleTo(page));
    }

    void busyEditPageSendsOneEdit() {
        HomePage *home = homeWithBooks({QStringLiteral("فروش")});
        // The page may be destroyed when it closes. A QPointer then turns null instead of pointing
        // to freed memory.
        QPointer<BookEditPage> page = new BookEditPage(home->user()->bookList.front());
        bool returned = false;
        ui->navigator()->push(page.data(), home, [&](const std::shared_ptr<Book> &) { returned = true; });
        env->server().holdAnswers(QStringLiteral("PATCH"), QStringLiteral("book"));
        // A changed name is needed for a request to go out at all: an edit without changes closes
        // the page without asking the server.
        page->nameField()->setText(QStringLiteral("فروش ۲"));
        // The edit shows no spinner: its button stays, but sends nothing
        // more until the answer.
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(env->server().heldCount(), 1);
        // While the answer is held the page must stay open, so the callback cannot have run yet.
        QVERIFY(!returned);
        page->saveButton()->click();
        // Three clicks have been made before this point: two in a row and one with the request
        // known to be held. One PATCH must be the total.
        env->server().releaseHeld();
        QTRY_VERIFY(returned);
        QCOMPARE(env->server().requestsTo(QStringLiteral("PATCH"), QStringLiteral("book")).size(), 1);
    }

    void backOnTheNewBookTabShowsThePartyList() {
        HomePage *home = homeWithBooks({QStringLiteral("فروش")});
        BookCreatePage *page = newBookTab(home);
        QTest::mouseClick(page->backButton(), Qt::LeftButton);
        // Index 0 is the party list and 1 the new-book tab, so going back changes the tab and
        // leaves the current book as it was.
        QTRY_COMPARE(home->pageIndex(), 0);
        QCOMPARE(home->title(), QStringLiteral("فروش"));
    }

    // ---- the edit page ----

    void editPage_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("toman");
        // closes and withResult are separate because a page can close without a book: saving with
        // nothing changed returns null, and the caller then has nothing to pass on.
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("withResult");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing changed") << QStringLiteral("فروش") << false << true << false << QString();
        QTest::newRow("only the currency") << QStringLiteral("فروش") << true << true << true
                                           << QStringLiteral("دفتر با موفقیت ویرایش شد");
        QTest::newRow("new name") << QStringLiteral("فروش ۲") << false << true << true
                                  << QStringLiteral("دفتر با موفقیت ویرایش شد");
        // A single blank is trimmed to an empty name and refused by the page, whereas the taken
        // name below is refused after a request.
        QTest::newRow("empty name") << QStringLiteral(" ") << false << false << false
                                    << QStringLiteral("نام دفتر را وارد کنید");
        QTest::newRow("name of the other book") << QStringLiteral("خرید") << false << false << false
                                                << QStringLiteral("دفتری با این نام قبلا ثبت شده، نام دیگری انتخاب کنید");
    }
    void editPage() {
        QFETCH(QString, name);
        QFETCH(bool, toman);
        QFETCH(bool, closes);
        QFETCH(bool, withResult);
        QFETCH(QString, message);
        HomePage *home = homeWithBooks({QStringLiteral("فروش"), QStringLiteral("خرید")});
        const auto book = home->user()->bookList.front();
        QCOMPARE(book->name, QStringLiteral("فروش"));
        auto *page = new BookEditPage(book);
        QCOMPARE(page->appBar()->title(), QStringLiteral("ویرایش  فروش"));
        // The stored book is in Rial, which is why choosing Toman is by itself a change worth
        // saving in the second row.
        QCOMPARE(page->currencyChoice()->currency(), BookCurrency::rial);
        bool returned = false;
        std::shared_ptr<Book> result;
        ui->navigator()->push(page, home, [&](const std::shared_ptr<Book> &value) {
            returned = true;
            result = value;
        });
        page->nameField()->setText(name);
        if (toman)
            QTest::mouseClick(page->currencyChoice()->tomanButton(), Qt::LeftButton);
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        if (closes) {
            QTRY_VERIFY(returned);
            QCOMPARE(result != nullptr, withResult);
            if (withResult)
                QCOMPARE(result->name, name.trimmed());
        } else {
            // Nothing marks a page that stays open, so the test waits 300 ms in which a wrong
            // close would show, and then checks that the page is still on top.
            QTest::qWait(300);
            QVERIFY(!returned);
            QCOMPARE(ui->navigator()->top(), page);
        }
        if (!message.isEmpty())
            QVERIFY(ui->waitForBanner(message));
        // No PATCH is expected for the unchanged book and for the empty name. The taken name also
        // ends without a result, but the server had to be asked to find out, so that row is picked
        // out by its message.
        QCOMPARE(env->server().requestsTo(QStringLiteral("PATCH"), QStringLiteral("book")).isEmpty(),
                 !withResult && message != QStringLiteral("دفتری با این نام قبلا ثبت شده، نام دیگری انتخاب کنید"));
    }

    // ---- the book switcher ----

    void switcherListIsAThirdOfTheWindow_data() {
        QTest::addColumn<int>("books");
        QTest::newRow("one book") << 1;
        QTest::newRow("twelve books scroll") << 12;
    }
    void switcherListIsAThirdOfTheWindow() {
        QFETCH(int, books);
        QStringList names;
        for (int i = 0; i < books; ++i)
            names << QStringLiteral("دفتر %1").arg(i + 1);
        HomePage *home = homeWithBooks(names);
        QTest::mouseClick(home->switcherButton(), Qt::LeftButton);
        auto *sheet = ui->openLayer<BookSwitcherSheet>(QStringLiteral("bookSwitcherSheet"));
        QVERIFY(sheet);
        QCOMPARE(sheet->tiles().size(), books);
        // The height follows the window and not the number of tiles, so 1 book and 12 books give
        // the same card. The division is in whole pixels: a window 800 high gives 266.
        QCOMPARE(sheet->listCard()->height(), ui->window->height() / 3);
        QCOMPARE(sheet->tiles().front()->isCurrent(), true);
    }

    void switcherSelectsABook() {
        HomePage *home = homeWithBooks({QStringLiteral("فروش"), QStringLiteral("خرید")});
        BookSwitcherSheet *sheet = home->openBookSwitcher();
        StateRecorder<LedgerController> ledger(home->ledger());
        QTest::mouseClick(sheet->tiles().at(1), Qt::LeftButton);
        QVERIFY(ledger.waitFor<LedgerBookSelectedState>());
        QTRY_VERIFY(!ui->openLayer(QStringLiteral("bookSwitcherSheet")));
        QCOMPARE(home->title(), QStringLiteral("خرید"));
        // Compares the pointers: the active book must be the very object in the list and not a
        // copy, so that a change to one is seen in both.
        QCOMPARE(home->user()->activeBook, home->user()->bookList.at(1));
        // The choice must also have been written to storage, beyond the user object in memory.
        QCOMPARE(readActiveBookId(), home->user()->bookList.at(1)->id);
    }

    void switcherAsksForANewBook() {
        HomePage *home = homeWithBooks({QStringLiteral("فروش")});
        BookSwitcherSheet *sheet = home->openBookSwitcher();
        QTest::mouseClick(sheet->newBookButton(), Qt::LeftButton);
        // The sheet opens no page of its own for a new book; the shell turns to its new-book tab,
        // index 1.
        QTRY_COMPARE(home->pageIndex(), 1);
        QVERIFY(!ui->openLayer(QStringLiteral("bookSwitcherSheet")));
    }

    void switcherEditLeftWithoutSavingChangesNothing() {
        HomePage *home = homeWithBooks({QStringLiteral("فروش")});
        BookSwitcherSheet *sheet = home->openBookSwitcher();
        // The sheet may be deleted once it closes, so the raw pointer is not used after that. The
        // wait below accepts both a sheet that is gone and one still closing.
        QPointer<BookSwitcherSheet> guard(sheet);
        StateRecorder<LedgerController> ledger(home->ledger());
        QTest::mouseClick(sheet->tiles().front()->editButton(), Qt::LeftButton);
        auto *edit = qobject_cast<BookEditPage *>(ui->navigator()->top());
        QVERIFY(edit);
        QVERIFY(!sheet->isVisible());  // the page is shown over it
        QTest::mouseClick(edit->backButton(), Qt::LeftButton);
        QTRY_VERIFY(!guard || guard->isClosing());
        // The pause gives an edit passed on by mistake time to reach the ledger, because a state
        // that should not come cannot be waited for.
        QTest::qWait(100);
        // (The party list's own load may pass its lists on meanwhile.)
        QCOMPARE(ledger.countOf<LedgerBookEditedState>(), 0);
        QCOMPARE(home->title(), QStringLiteral("فروش"));
    }

    void switcherEditPassesTheBookOn() {
        HomePage *home = homeWithBooks({QStringLiteral("فروش")});
        BookSwitcherSheet *sheet = home->openBookSwitcher();
        StateRecorder<LedgerController> ledger(home->ledger());
        QTest::mouseClick(sheet->tiles().front()->editButton(), Qt::LeftButton);
        auto *edit = qobject_cast<BookEditPage *>(ui->navigator()->top());
        edit->nameField()->setText(QStringLiteral("فروش نو"));
        QTest::mouseClick(edit->saveButton(), Qt::LeftButton);
        // The saved book travels from the edit page to the ledger, and this state marks its
        // arrival. Title, list and sheet are checked after it, when the new name has been taken
        // over.
        QVERIFY(ledger.waitFor<LedgerBookEditedState>());
        QCOMPARE(home->title(), QStringLiteral("فروش نو"));
        QCOMPARE(home->user()->bookList.front()->name, QStringLiteral("فروش نو"));
        QVERIFY(!ui->openLayer(QStringLiteral("bookSwitcherSheet")));
    }

    void switcherDeletesTheCurrentBook() {
        HomePage *home = homeWithBooks({QStringLiteral("فروش"), QStringLiteral("خرید")});
        // The shared pointer keeps the book alive after it leaves the list, so its id can still be
        // compared at the end.
        const auto deleted = home->user()->bookList.front();
        BookSwitcherSheet *sheet = home->openBookSwitcher();
        QPointer<BookSwitcherSheet> guard(sheet);
        StateRecorder<LedgerController> ledger(home->ledger());
        // The answer is held so that the sheet can be tried while it is deleting. Otherwise the
        // deletion could be over before the attempts to close it.
        env->server().holdAnswers(QStringLiteral("DELETE"), QStringLiteral("book"));

        QTest::mouseClick(sheet->tiles().front()->deleteButton(), Qt::LeftButton);
        PlatformAlertDialog *confirm = waitForDialog(QStringLiteral("confirmDialog"));
        QVERIFY(confirm);
        // The subject names the book and keeps its two line breaks before
        // the question.
        auto *text = confirm->findChild<QLabel *>(QStringLiteral("confirmText"));
        QVERIFY(text);
        // The label holds rich text, so it is rendered to plain text first. In that form the line
        // breaks are newline characters that can be counted, whatever markup makes them.
        QTextDocument shown;
        shown.setHtml(text->text());
        const QString plain = shown.toPlainText();
        QVERIFY(plain.contains(QStringLiteral("تمامی اطلاعات مربوط به فروش شامل")));
        QCOMPARE(plain.count(QLatin1Char('\n')), 2);
        QVERIFY(plain.endsWith(QStringLiteral("از حذف دفتر اطمینان دارید؟")));
        QVERIFY(ShellWindow::pressAction(confirm, QStringLiteral("بله")));
        // The attempts to close the sheet must wait for this state, as before the deletion begins
        // the sheet may be dismissed normally.
        QTRY_VERIFY(sheet->isDeleting());

        // While the server works the sheet stays, whatever the user does.
        sheet->dismiss();
        ui->window->back();
        QVERIFY(guard && !guard->isClosing());
        QTRY_COMPARE(env->server().heldCount(), 1);
        env->server().releaseHeld();

        QVERIFY(ledger.waitFor<LedgerBookDeletedState>());
        QVERIFY(ui->waitForBanner(QStringLiteral("دفتر با موفقیت حذف شد")));
        // The sheet may have been destroyed or may still be closing, and both count as closed.
        QVERIFY(!guard || guard->isClosing());
        QCOMPARE(home->user()->bookList.size(), size_t(1));
        QVERIFY(home->user()->bookList.front()->id != deleted->id);
        // The shell shows the book the ledger made current.
        QCOMPARE(home->title(), QStringLiteral("خرید"));
        QCOMPARE(readActiveBookId(), home->user()->bookList.front()->id);
        // The server's own store is checked as well, so the book is gone there and not just from
        // the lists of the app.
        QCOMPARE(env->server().state().books.size(), 1);
    }

    // Once the last book is gone no list is asked for a book: not by the
    // party list, not by the transactions tab, not by a refresh.
    void deletingTheLastBookAsksForNoBook() {
        HomePage *home = homeWithBooks({QStringLiteral("فروش")});
        StateRecorder<LedgerController> ledger(home->ledger());
        BookSwitcherSheet *sheet = home->openBookSwitcher();
        QTest::mouseClick(sheet->tiles().front()->deleteButton(), Qt::LeftButton);
        QVERIFY(ShellWindow::pressAction(waitForDialog(QStringLiteral("confirmDialog")), QStringLiteral("بله")));
        QVERIFY(ledger.waitFor<LedgerBookDeletedState>());
        QVERIFY(ui->waitForBanner(QStringLiteral("دفتر با موفقیت حذف شد")));
        QVERIFY(home->user()->bookList.empty());
        // The transactions tab is opened after the last book is gone, to give it the chance to ask
        // for a list it has no book for.
        home->openDestination(Destination::transactions);
        // A refresh asks for the record after what the pages sent.
        home->ledger()->add<LedgerRefreshEvent>();
        QVERIFY(ledger.waitFor<LedgerRefreshedState>());
        QVERIFY(ledger.last<LedgerRefreshedState>()->result.isSuccess());
        QVERIFY(home->user()->bookList.empty());
        // The requests sent before the deletion are in this record too and carry the id of the
        // book that still existed. The check is therefore on the id of each request and not on the
        // number of requests; the path is printed if one fails.
        for (const char *path : {"book/ap", "book/transactions"})
            for (const DevRequest &sent : env->server().requestsTo(QStringLiteral("GET"), QString::fromLatin1(path)))
                QVERIFY2(!sent.query.queryItemValue(QStringLiteral("id")).isEmpty(), path);
    }

    void failedDeletionKeepsTheSheet() {
        HomePage *home = homeWithBooks({QStringLiteral("فروش")});
        BookSwitcherSheet *sheet = home->openBookSwitcher();
        StateRecorder<LedgerController> ledger(home->ledger());
        // The body has an error entry but the banner expected below is the app's own wording, so
        // the server's text x must not be what the user reads.
        env->server().failNext(QStringLiteral("DELETE"), QStringLiteral("book"),
                               DevResponse::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("x")}}, 500));
        QTest::mouseClick(sheet->tiles().front()->deleteButton(), Qt::LeftButton);
        QVERIFY(ShellWindow::pressAction(waitForDialog(QStringLiteral("confirmDialog")), QStringLiteral("بله")));
        QVERIFY(ui->waitForBanner(QStringLiteral("خطایی در حذف دفتر پیش آمده است")));
        // After the failure the sheet has to be usable again: still open, no longer marked as
        // deleting, and open to dismissal, which is refused while a deletion runs.
        QVERIFY(sheet->isVisible() && !sheet->isClosing());
        QVERIFY(!sheet->isDeleting());
        QVERIFY(sheet->isDismissible());
        // The ledger must not hear of a deletion that failed, or it would drop a book the server
        // still has.
        QCOMPARE(ledger.countOf<LedgerBookDeletedState>(), 0);
        QCOMPARE(home->user()->bookList.size(), size_t(1));
    }

    void declinedDeletionSendsNothing() {
        HomePage *home = homeWithBooks({QStringLiteral("فروش")});
        BookSwitcherSheet *sheet = home->openBookSwitcher();
        QTest::mouseClick(sheet->tiles().front()->deleteButton(), Qt::LeftButton);
        PlatformAlertDialog *confirm = waitForDialog(QStringLiteral("confirmDialog"));
        QVERIFY(ShellWindow::pressAction(confirm, QStringLiteral("خیر")));
        // Time for a wrongly sent request to arrive, before the record of DELETE requests is read
        // as empty.
        QTest::qWait(200);
        QVERIFY(env->server().requestsTo(QStringLiteral("DELETE"), QStringLiteral("book")).isEmpty());
        QVERIFY(!sheet->isDeleting());
    }
};

// These tests need a full QApplication, for the pages themselves and for the check of the focus
// widget.
QTEST_MAIN(BookPagesTest)
#include "tst_bookpages.moc"
