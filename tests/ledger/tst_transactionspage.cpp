// The amounts tab against the stand-in server: opening from the book or by
// a load, the filter sheet and its chips, a row without its party, a delete
// after a ledger refresh, a refresh with the server down, and a book switch;
// where a row paints its texts, and the chips' text colours.

#include "core/records/FindById.h"
#include "core/records/User.h"
#include "home/data/LedgerEvents.h"
#include "ledger/BookTransactionsModel.h"
#include "ledger/PartyPageOpeners.h"
#include "ledger/TransactionDetailSheet.h"
#include "ledger/TransactionFilterChips.h"
#include "ledger/TransactionFilterSheet.h"
#include "ledger/PartyTransactionsModel.h"
#include "ledger/TransactionsPage.h"
#include "ui/AppTheme.h"
#include "ui/PlatformAlertDialog.h"
#include "ui/SearchField.h"

#include <QImage>
#include <cmath>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// The WCAG contrast ratio of two opaque colours (1 to 21).
double contrast(const QColor &a, const QColor &b) {
    // Relative luminance weights the three linear channels. The weights add up to 1, so black
    // gives 0 and white gives 1.
    const auto luminance = [](const QColor &c) {
        // Undoes the sRGB gamma: a straight line for very dark values, a power curve above them. A
        // channel must be linear before it is weighted, or mid greys would come out far too
        // bright.
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    // The 0.05 offset keeps the division defined for black: white on black gives 1.05 / 0.05 = 21.
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    // The lighter colour goes on top whichever argument it came in, so callers may pass text and
    // background in either order.
    return la > lb ? la / lb : lb / la;
}

// The text colour a button paints its label with, once styled.
QColor labelColour(QWidget *button) {
    // A widget normally takes its style only when it is first shown. Polishing it here means the
    // palette is read with the styling applied, even for a chip that has not been painted yet.
    button->ensurePolished();
    return button->palette().color(QPalette::ButtonText);
}

}  // namespace

// Drives the real page, its sheets and its ledger against a server held by the fixture. A typical
// test stores rows on that server, calls reloadUser() to bring them into the user record, opens
// the page, then acts and waits for the result. Slots ending in _data supply the rows for the slot
// of the same name, and each row gets its own init() and cleanup().
class TransactionsPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PartyPageFixture> data;
    // Declared after the fixture, so it is also destroyed before it when the members go by
    // themselves, the same order as in cleanup().
    std::unique_ptr<TestWindow> window;

    // Call this after the rows are stored and reloaded: the page starts from what the book holds
    // at that moment, and an empty book makes it send a load of its own.
    TransactionsPage *openPage() { return openHomeTab<TransactionsPage, TransactionController>(*data, *window); }

    // Puts an invoice row straight into the server's state, so it needs a reloadUser() afterwards
    // to reach the book. The flag runs opposite to the one of addStoredTransaction(): true here
    // means money going out, while true there stores a received amount.
    void addInvoice(qint64 cost, bool sale) {
        DevState &state = data->env->server().state();
        state.transactions.append(QJsonObject{{"id", state.newId()}, {"user", data->serverUser->id},
                                              {"book", data->bookId}, {"accountParty", data->partyId},
                                              {"cost", QJsonValue(cost)}, {"ioType", sale ? "out" : "in"},
                                              {"haveCommodity", true},
                                              {"date", QDateTime::currentDateTime().toUTC().toString(Qt::ISODateWithMs)}});
    }

private Q_SLOTS:
    void init() {
        data = std::make_unique<PartyPageFixture>();
        window = std::make_unique<TestWindow>();
    }
    void cleanup() {
        // The page in the window was opened on the fixture's objects, so the window has to go
        // first.
        window.reset();
        data.reset();
    }

    void opensWithTheBooksList() {
        data->addStoredTransaction(10'000, true, QDateTime::currentDateTime().addDays(-1));
        data->addStoredTransaction(20'000, false);
        data->reloadUser();
        // Settles the premise: the book already holds both rows before the page opens, which is
        // why the page has nothing to ask the server for.
        QCOMPARE(int(data->user->activeBook->bookTransactions.size()), 2);
        TransactionsPage *page = openPage();
        QCOMPARE(page->listModel()->rowCount(), 2);
        QCOMPARE(page->listModel()->index(0).data().toString(), QStringLiteral("سارا"));
        // Runs the event loop for a moment so that a needless request would have time to go out.
        // Without the wait, a count of 0 could just mean that nothing had run yet.
        QTest::qWait(50);
        QCOMPARE(data->requests("GET", "book/transactions"), 0);
    }

    void emptyBookIsLoaded() {
        // Nothing was stored, so the page opens on an empty book and must find out from the server
        // whether it really is empty.
        TransactionsPage *page = openPage();
        QTRY_COMPARE(data->requests("GET", "book/transactions"), 1);
        QTRY_COMPARE(page->listMessage(), QStringLiteral("هنوز مبلغی ثبت نشده"));
        QVERIFY(!page->loading().isShown());
    }

    void filterAndChipsRoundTrip() {
        data->addStoredTransaction(10'000, true);
        data->addStoredTransaction(30'000, false);
        // An incoming invoice, so the book does have an invoice but no sale. The filter below must
        // therefore tell the two directions apart to end up with no rows.
        addInvoice(20'000, false);
        data->reloadUser();
        TransactionsPage *page = openPage();
        // A sale invoice filter on a book without one.
        auto *sheet = qobject_cast<TransactionFilterSheet *>(page->openFilterSheet());
        QVERIFY(sheet);
        QTest::mouseClick(sheet->kindChip(3), Qt::LeftButton);
        QVERIFY(sheet->kindChip(3)->isChecked());
        QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
        QTRY_COMPARE(page->listMessage(), QStringLiteral("موردی یافت نشد"));
        QVERIFY(page->showsSearchingImage());
        QVERIFY(page->filterChips()->isVisible());
        QCOMPARE(page->filterChips()->chipTexts(), QStringList{QStringLiteral("فاکتور فروش")});
        // Taking away the only chip lifts the filter, so all three rows come back and the kinds
        // return to their default value.
        page->filterChips()->removeChip(0);
        QTRY_COMPARE(page->listModel()->rowCount(), 3);
        QVERIFY(page->listMessage().isEmpty());
        // Either outcome is accepted: the strip is hidden, or it is still there with no chips in
        // it.
        QVERIFY(!page->filterChips()->isVisible() || page->filterChips()->chipTexts().isEmpty());
        QCOMPARE(page->kinds(), TransactionKinds{});

        // Highest cost first; a search then drops the chips and searches the book.
        page->controller()->add<TransactionSortEvent>(ListSortType::highestCost, TransactionKinds{true, true, true, true},
                                                      page->pageList());
        // Four chips for the four kinds and one for the sort order make five.
        QTRY_COMPARE(page->filterChips()->chipTexts().size(), 5);
        QCOMPARE(page->listModel()->transactionAt(0)->cost, 30'000);
        page->searchField()->setText(QStringLiteral("سارا"));
        // isHidden() asks about the strip's own state, whereas !isVisible() would also hold if
        // just a parent were hidden.
        QTRY_VERIFY(page->filterChips()->isHidden());
        QCOMPARE(page->listModel()->rowCount(), 3);
    }

    // A row's title and date sit beside its sign at the start of the row,
    // the amount at its end, in either direction: the grey text pixels
    // begin right after the sign.
    void rowTextBesideTheSign_data() {
        QTest::addColumn<bool>("rtl");
        QTest::newRow("right to left") << true;
        QTest::newRow("left to right") << false;
    }
    void rowTextBesideTheSign() {
        QFETCH(bool, rtl);
        // The row is painted by the delegate directly onto an image, with no page, window or
        // server involved, so the pixel positions depend on the delegate alone.
        auto t = std::make_shared<BookTransaction>();
        t->id = QStringLiteral("t1");
        t->ioType = BookTransActionType::income;
        t->cost = 5000;
        t->dateText = QStringLiteral("۵ فروردین");
        PartyTransactionsModel model;
        model.setTransactions({t}, BookCurrency::rial, {});
        TransactionTileDelegate delegate;
        const QSize size(420, 64);
        QImage image(size, QImage::Format_ARGB32);
        // A new QImage has undefined contents. Without the fill, leftover dark pixels could be
        // counted as text.
        image.fill(Qt::white);
        {
            // The inner scope ends the painter before the image's pixels are read.
            QPainter painter(&image);
            // The direction goes to both the painter and the option: the painter's decides how
            // leading and trailing text alignment resolves, the option's is what a delegate can
            // lay the row out by.
            painter.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
            QStyleOptionViewItem option;
            option.rect = QRect(QPoint(0, 0), size);
            option.direction = rtl ? Qt::RightToLeft : Qt::LeftToRight;
            delegate.paint(&painter, option, model.index(0));
        }
        // The title and date are dark grey; the sign and the amount green.
        int first = size.width();
        // Stays -1 if no text pixel is found, which the check after the loop turns into a failure
        // instead of a meaningless position.
        int last = -1;
        // The bottom pixel row is left out, so anything painted along the row's lower edge does
        // not count as text.
        for (int y = 0; y < size.height() - 1; ++y)
            for (int x = 0; x < size.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Dark and nearly colourless: the white background fails on brightness and the
                // green parts on saturation. Pale pixels at the edges of the glyphs fail too, so
                // the measured start can lie slightly inside the text.
                if (c.value() < 160 && c.saturation() < 40) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        QVERIFY(last >= 0);
        // Padding 16, sign 30, gap 12: the text starts 58 from the row's start.
        const int textStart = rtl ? size.width() - 1 - last : first;
        // Right to left, the distance is taken from the right edge: a last text pixel at x = 361
        // gives 420 - 1 - 361 = 58. The range allows for the space before a glyph's first dark
        // pixel.
        QVERIFY2(textStart >= 56 && textStart <= 66, qPrintable(QString::number(textStart)));
    }

    // The filter sheet's chips (chosen or not) and the active-filter chips
    // write their labels in a colour that reads on their background.
    void chipsHaveReadableText() {
        data->addStoredTransaction(10'000, true);
        data->reloadUser();
        TransactionsPage *page = openPage();
        const AppTheme &theme = appTheme();
        auto *sheet = qobject_cast<TransactionFilterSheet *>(page->openFilterSheet());
        QVERIFY(sheet);
        QList<QPushButton *> chips;
        for (int i = 0; i < 4; ++i)
            chips << sheet->kindChip(i);
        for (ListSortType sort : {ListSortType::newest, ListSortType::oldest, ListSortType::lowestCost,
                                  ListSortType::highestCost})
            chips << sheet->sortChip(sort);
        for (QPushButton *chip : chips) {
            QVERIFY(chip);
            const QColor text = labelColour(chip);
            // 4.5 is the WCAG AA minimum for text of normal size; the grey #767676 on white just
            // passes with about 4.54. The same label colour has to reach it on both backgrounds.
            QVERIFY2(contrast(text, theme.sheetSurface) >= 4.5, qPrintable(chip->text()));
            QVERIFY2(contrast(text, theme.primaryContainer) >= 4.5, qPrintable(chip->text()));
        }
        // The active-filter chips appear once a filter is confirmed, so one kind is chosen here to
        // get a chip to measure.
        QTest::mouseClick(sheet->kindChip(0), Qt::LeftButton);
        QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(page->filterChips()->isVisible());
        const auto shown = page->filterChips()->findChildren<QToolButton *>();
        // With no buttons found, the loop below would pass without having checked a single colour.
        QVERIFY(!shown.isEmpty());
        for (QToolButton *chip : shown)
            QVERIFY2(contrast(labelColour(chip), theme.surface) >= 4.5, qPrintable(chip->text()));
    }

    // The search keeps what it reads of the list from keystroke to
    // keystroke; a change in the ledger (a party renamed, a cost edited,
    // both in place) runs it again over the records as they are now.
    void searchFollowsChangesInPlace() {
        data->addStoredTransaction(10'000, true);
        data->addStoredTransaction(25'000, false);
        data->reloadUser();
        TransactionsPage *page = openPage();
        page->searchField()->setText(QStringLiteral("سار"));
        QTRY_COMPARE(page->listModel()->rowCount(), 2);
        page->searchField()->setText(QStringLiteral("سارا"));
        QTRY_COMPARE(page->listModel()->rowCount(), 2);
        QVERIFY(page->listMessage().isEmpty());

        // A copy with the same id and another name, so the ledger takes it as an edit of the
        // existing party. The search text stays as it was, so both rows must drop out once the old
        // name is gone.
        auto renamed = std::make_shared<AccountParty>(*data->party());
        renamed->name = QStringLiteral("مینا");
        data->ledger->add<LedgerAccountPartyEditedEvent>(renamed, data->ledger->request());
        QTRY_COMPARE(page->listMessage(), QStringLiteral("موردی یافت نشد"));
        page->searchField()->setText(QStringLiteral("مینا"));
        QTRY_COMPARE(page->listModel()->rowCount(), 2);
        QCOMPARE(page->listModel()->index(0).data().toString(), QStringLiteral("مینا"));

        // Neither 10,000 nor 25,000 contains 777, so nothing matches until the edit below raises
        // one cost to 777,000. The query is in Persian digits and still has to match the numeric
        // cost.
        page->searchField()->setText(QStringLiteral("۷۷۷"));
        QTRY_COMPARE(page->listMessage(), QStringLiteral("موردی یافت نشد"));
        const auto stored = data->user->activeBook->bookTransactions.records().back();
        // The edit is made on a copy because the event carries both the stored record and the
        // changed one.
        auto edited = std::make_shared<BookTransaction>(*stored);
        edited->cost = 777'000;
        data->ledger->add<LedgerTransactionEditedEvent>(data->ledger->request(), stored, edited);
        QTRY_COMPARE(page->listModel()->rowCount(), 1);
        QVERIFY(page->listMessage().isEmpty());
        QCOMPARE(page->listModel()->transactionAt(0)->cost, 777'000);
    }

    // The search index of a long list is made a part each turn after the
    // list is painted. A search while it is being made finds what the parts
    // not read yet hold (the list's last place), also after an edit in
    // place meanwhile.
    void searchWhileALongListIsIndexed_data() {
        QTest::addColumn<bool>("edit");
        QTest::newRow("typed while the index is made") << false;
        QTest::newRow("an edit in place while the index is made") << true;
    }
    void searchWhileALongListIsIndexed() {
        QFETCH(bool, edit);
        const QDateTime now = QDateTime::currentDateTime();
        // One minute apart, 45,000 rows reach back 31.25 days, so the row dated 60 days ago stays
        // behind all of them.
        for (int i = 0; i < 45'000; ++i)
            data->addStoredTransaction(10'000, true, now.addSecs(-60 * i));
        data->addStoredTransaction(777'000, true, now.addDays(-60));  // the oldest: the list's last place
        data->reloadUser();
        TransactionsPage *page = openPage();
        QTRY_COMPARE(page->listModel()->rowCount(), 45'001);
        // A single pass over the pending events lets the page get going without waiting for the
        // index to be finished. A longer wait here would leave the unfinished case untested.
        QCoreApplication::processEvents();
        qint64 wanted = 777'000;
        if (edit) {
            const auto stored = data->user->activeBook->bookTransactions.records().back();
            auto edited = std::make_shared<BookTransaction>(*stored);
            edited->cost = 888'000;
            data->ledger->add<LedgerTransactionEditedEvent>(data->ledger->request(), stored, edited);
            // The edit has to reach the book before the search is typed, since the new cost is
            // what the search looks for.
            QTRY_COMPARE(data->user->activeBook->bookTransactions.records().back()->cost, 888'000);
            QCoreApplication::processEvents();
            wanted = 888'000;
        }
        // The other rows cost 10,000 and contain neither number, so the one row found must be the
        // last. In the edit case an index still holding 777,000 would find nothing.
        page->searchField()->setText(edit ? QStringLiteral("۸۸۸") : QStringLiteral("۷۷۷"));
        QTRY_COMPARE(page->listModel()->rowCount(), 1);
        QCOMPARE(page->listModel()->transactionAt(0)->cost, wanted);
    }

    // The active search, or sort and filter, runs again over the current
    // list after every change: a deleted match goes, another book shows only
    // its own matches, a new match shows.
    void activeQueryFollowsTheLedger_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("search");  // else a filter of the received ones
        QTest::newRow("search, its match deleted from its sheet") << "delete" << true;
        QTest::newRow("filter, its match deleted from its sheet") << "delete" << false;
        QTest::newRow("search, another book") << "book" << true;
        QTest::newRow("filter, another book") << "book" << false;
        QTest::newRow("search, a match added") << "add" << true;
    }
    void activeQueryFollowsTheLedger() {
        QFETCH(QString, change);
        QFETCH(bool, search);
        // These four are given amounts; the 400,000 added next is the only received one. It is
        // thus the single match for both queries, the text 400000 and the filter for received
        // amounts.
        for (const qint64 cost : {100'000, 200'000, 300'000, 500'000})
            data->addStoredTransaction(cost, false);
        data->addStoredTransaction(400'000, true);
        // Another book with one match and one other row.
        DevState &state = data->env->server().state();
        const QString otherBook = data->env->addBook(data->serverUser->id, QStringLiteral("دوم"), QStringLiteral("ریال"));
        const QString otherParty = state.newId();
        state.parties.append(QJsonObject{{"id", otherParty}, {"user", data->serverUser->id}, {"book", otherBook},
                                         {"name", QStringLiteral("نیما")}, {"updatedAt", DevState::now()}});
        // Again the 400,000 row matches both queries and the 700,000 row matches neither, so a
        // query that is dropped on the switch shows up as two rows.
        for (const auto &[cost, in] : {std::pair{qint64(400'000), true}, std::pair{qint64(700'000), false}})
            state.transactions.append(QJsonObject{
                {"id", state.newId()}, {"user", data->serverUser->id}, {"book", otherBook}, {"accountParty", otherParty},
                {"cost", QJsonValue(cost)}, {"ioType", in ? "in" : "out"}, {"haveCommodity", false},
                {"date", QDateTime::currentDateTime().toUTC().toString(Qt::ISODateWithMs)}});
        data->reloadUser();
        TransactionsPage *page = openPage();
        QCOMPARE(page->listModel()->rowCount(), 5);

        if (search) {
            page->searchField()->setText(QStringLiteral("400000"));
        } else {
            auto *sheet = qobject_cast<TransactionFilterSheet *>(page->openFilterSheet());
            QVERIFY(sheet);
            QTest::mouseClick(sheet->kindChip(1), Qt::LeftButton);  // received
            QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
        }
        QTRY_COMPARE(page->listModel()->rowCount(), 1);
        QCOMPARE(page->listModel()->transactionAt(0)->cost, 400'000);

        if (change == QLatin1String("delete")) {
            auto *sheet = static_cast<TransactionDetailSheet *>(page->openRow(0));
            QVERIFY(sheet);
            QTest::mouseClick(sheet->deleteButton(), Qt::LeftButton);
            QVERIFY(TestWindow::pressAction(window->openLayers<PlatformAlertDialog>().value(0), QStringLiteral("بله")));
            QVERIFY(window->waitForBanner(QStringLiteral("با موفقیت حذف شد")));
            // Four other rows remain in the book. An empty list with the not-found message shows
            // that the query is still applied after the delete.
            QTRY_COMPARE(page->listMessage(), QStringLiteral("موردی یافت نشد"));
            QCOMPARE(page->listModel()->rowCount(), 0);
        } else if (change == QLatin1String("book")) {
            // Looked up in the ledger's current user, so that the comparison with its active book
            // below is between the same records.
            const auto other = findById(data->ledger->user()->bookList, otherBook);
            QVERIFY(other);
            data->ledger->add<LedgerBookSelectedEvent>(other);
            QTRY_COMPARE(data->ledger->user()->activeBook, other);
            page->showUser(data->ledger->user());
            QTRY_COMPARE(page->listModel()->rowCount(), 1);
            // Gives late work time to change the list, then the count is checked again. Both books
            // have one match of the same cost, so the party's name below is what proves that the
            // row comes from the new book.
            QTest::qWait(50);
            QCOMPARE(page->listModel()->rowCount(), 1);
            QCOMPARE(page->listModel()->transactionAt(0)->cost, 400'000);
            QCOMPARE(page->listModel()->index(0).data().toString(), QStringLiteral("نیما"));
        } else {
            // A copy of an existing row with its own id, so it counts as a new one. Its cost,
            // 1400000 in digits, contains 400000, so the search must now show two rows.
            auto added = std::make_shared<BookTransaction>(*data->ledger->user()->activeBook->bookTransactions.front());
            added->id = QStringLiteral("added");
            added->cost = 1'400'000;
            data->ledger->add<LedgerTransactionAddedEvent>(added, data->ledger->request());
            QTRY_COMPARE(page->listModel()->rowCount(), 2);
        }
        // The query must also still be visible to the user after the change, as text in the field
        // or as chips.
        if (search)
            QCOMPARE(page->searchField()->text(), QStringLiteral("400000"));
        else
            QVERIFY(page->filterChips()->isVisible());
    }

    void rowWithoutItsPartyOpensNothing() {
        data->addStoredTransaction(10'000, true);
        data->reloadUser();
        // Points the row at a party id that the book does not have. This is done before the page
        // opens, so the page meets the row in that state from the start.
        data->user->activeBook->bookTransactions.front()->accountParty = QStringLiteral("gone");
        TransactionsPage *page = openPage();
        QCOMPARE(page->listModel()->index(0).data().toString(), missingPartyName());
        QVERIFY(!page->openRow(0));
    }

    void deleteAfterARefresh() {
        data->addStoredTransaction(10'000, true);
        data->addStoredTransaction(20'000, false);
        data->reloadUser();
        TransactionsPage *page = openPage();
        data->ledger->add<LedgerRefreshEvent>();
        // The ledger loads the book once, the page reloads it once.
        QTRY_COMPARE(data->requests("GET", "book/transactions"), 2);
        QTRY_COMPARE(page->listModel()->rowCount(), 2);
        // The page shows the current record's own list (the refresh made a
        // new record current).
        QVERIFY(data->ledger->user() != data->user);
        QCOMPARE(page->pageList(), data->ledger->user()->activeBook->bookTransactions.records());
        QVERIFY(!page->loading().isShown());

        auto *sheet = page->openRow(0);
        QVERIFY(sheet);
        QTest::mouseClick(static_cast<TransactionDetailSheet *>(sheet)->deleteButton(), Qt::LeftButton);
        QVERIFY(TestWindow::pressAction(window->openLayers<PlatformAlertDialog>().value(0), QStringLiteral("بله")));
        QVERIFY(window->waitForBanner(QStringLiteral("با موفقیت حذف شد")));
        // The row has to leave both the page's list and the ledger's book, hence the two counts.
        QTRY_COMPARE(page->listModel()->rowCount(), 1);
        QCOMPARE(int(data->ledger->user()->activeBook->bookTransactions.size()), 1);
    }

    void refreshWithTheServerDown() {
        data->addStoredTransaction(10'000, true);
        data->reloadUser();
        TransactionsPage *page = openPage();
        // Stopped only after the page has opened with its row, so the refresh is what fails, not
        // the first load.
        data->env->server().stop();
        data->ledger->add<LedgerRefreshEvent>();
        QTRY_VERIFY(!window->bannerText().isEmpty());
        QTRY_VERIFY(!page->loading().isShown());
        // Emptying the page's view never emptied the book.
        QCOMPARE(int(data->user->activeBook->bookTransactions.size()), 1);
        QCOMPARE(page->listModel()->rowCount(), 1);
    }

    void bookSwitchLeavesNoRows() {
        data->addStoredTransaction(10'000, true);
        data->reloadUser();
        TransactionsPage *page = openPage();
        QCOMPARE(page->listModel()->rowCount(), 1);
        // An empty book is put into the record directly, without a ledger event, so showUser() is
        // the only thing that tells the page about the switch.
        auto other = std::make_shared<Book>();
        other->id = QStringLiteral("other");
        data->user->activeBook = other;
        page->showUser(data->user);
        // Checked without waiting: the old book's rows must be gone by the time showUser()
        // returns, not after some later load.
        QCOMPARE(page->listModel()->rowCount(), 0);
        QVERIFY(page->pageList().empty());
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TransactionsPageTest)
#include "tst_transactionspage.moc"
