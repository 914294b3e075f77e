// The fixed tables of the home shell: where each destination leads and
// with which title, which bottom-bar item and which side-menu entry look
// selected on each tab page.

#include "core/records/User.h"
#include "home/HomeNavigation.h"

#include <QTest>

// Makes the enum a type QVariant can hold. QTest keeps the cells of a data table as variants, so
// addColumn<Destination>() and QFETCH(Destination, ...) do not compile without it. The macro
// specialises a Qt template and therefore has to stand at global scope, outside the anonymous
// namespace.
Q_DECLARE_METATYPE(Destination)
Q_DECLARE_METATYPE(homenav::DestinationAction)

namespace {

// Builds a user whose only book is also the current one. List and activeBook share one Book
// object, so there is no second copy that could carry another name.
std::shared_ptr<User> userWithBook(const QString &name) {
    auto user = std::make_shared<User>();
    auto book = std::make_shared<Book>();
    book->id = QStringLiteral("b1");
    book->name = name;
    user->bookList.push_back(book);
    user->activeBook = book;
    return user;
}

}  // namespace

// QTest runs the private slots one by one. A slot whose name ends in _data is not a test itself:
// it fills the table, and the slot without the suffix then runs once for each row.
class HomeNavigationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Cells are streamed in the order of the addColumn calls, and QFETCH finds them by the column
    // name, so a renamed or moved column has to be changed in both functions. Rows that show no
    // page carry -1 and empty titles only to fill the columns; destinations() returns before it
    // reads them.
    void destinations_data() {
        using homenav::DestinationAction;
        QTest::addColumn<Destination>("destination");
        QTest::addColumn<DestinationAction>("action");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("titleWithBook");
        QTest::addColumn<QString>("titleWithoutBook");
        const DestinationAction show = DestinationAction::showPage;
        // The home page has no title of its own: it shows the name of the current book, here the
        // "فروش" that destinations() gives its user, and a fixed name when there is no book.
        QTest::newRow("home") << Destination::home << show << 0 << QStringLiteral("فروش") << QStringLiteral("نیوارو");
        QTest::newRow("newBook") << Destination::newBook << show << 1 << QStringLiteral("دفتر حساب جدید")
                                 << QStringLiteral("دفتر حساب جدید");
        QTest::newRow("wareHouse") << Destination::wareHouse << show << 2 << QStringLiteral("انبار")
                                   << QStringLiteral("انبار");
        QTest::newRow("banks") << Destination::banks << show << 3 << QStringLiteral("بانک(حساب ها)")
                               << QStringLiteral("بانک(حساب ها)");
        // The book's name is set into the brackets. Without a current book the brackets stay and
        // are empty, so the title is never replaced by another text.
        QTest::newRow("transactions") << Destination::transactions << show << 4 << QStringLiteral("مبالغ (فروش)")
                                      << QStringLiteral("مبالغ ()");
        QTest::newRow("profile") << Destination::profile << show << 6 << QStringLiteral("پروفایل")
                                 << QStringLiteral("پروفایل");
        QTest::newRow("settings") << Destination::settings << show << 7 << QStringLiteral("تنظیمات برنامه")
                                  << QStringLiteral("تنظیمات برنامه");
        QTest::newRow("support") << Destination::support << DestinationAction::openSupport << -1 << QString()
                                 << QString();
        QTest::newRow("update") << Destination::update << DestinationAction::refresh << -1 << QString() << QString();
        QTest::newRow("rating") << Destination::rating << DestinationAction::nothing << -1 << QString() << QString();
        // The rows follow the order of the destinations, not of the pages: this one leads to page
        // 5, while profile and settings further up lead to 6 and 7.
        QTest::newRow("bankSMS") << Destination::bankSMS << show << 5 << QStringLiteral("پیامک بانک")
                                 << QStringLiteral("پیامک بانک");
        QTest::newRow("share") << Destination::share << DestinationAction::nothing << -1 << QString() << QString();
    }
    void destinations() {
        QFETCH(Destination, destination);
        QFETCH(homenav::DestinationAction, action);
        QFETCH(int, page);
        QFETCH(QString, titleWithBook);
        QFETCH(QString, titleWithoutBook);
        const homenav::DestinationOutcome outcome = homenav::destinationOutcome(destination);
        QCOMPARE(outcome.action, action);
        // Support, update, rating and share end here. For them only the action is fixed, and no
        // expectation is placed on the page index that comes with it.
        if (action != homenav::DestinationAction::showPage)
            return;
        QCOMPARE(outcome.pageIndex, page);
        const auto withBook = userWithBook(QStringLiteral("فروش"));
        // A plain User has no current book, which is the second case of each title. Both users are
        // held in local variables because pageTitle() is given only the bare pointer.
        const auto withoutBook = std::make_shared<User>();
        QCOMPARE(homenav::pageTitle(outcome.pageIndex, withBook.get()), titleWithBook);
        QCOMPARE(homenav::pageTitle(outcome.pageIndex, withoutBook.get()), titleWithoutBook);
    }

    void everyPageHasItsKey() {
        // Position in this list is the page index, for instance keys[5] is "BankSMS". The loop
        // below runs to pageCount, so a new page needs its key here too, or keys[page] reaches
        // past the end of the list.
        const QStringList keys{QStringLiteral("Main"),         QStringLiteral("NewBook"), QStringLiteral("Warehouse"),
                               QStringLiteral("Banks"),        QStringLiteral("Transactions"),
                               QStringLiteral("BankSMS"),      QStringLiteral("Profile"),
                               QStringLiteral("Settings")};
        for (int page = 0; page < homenav::pageCount; ++page)
            QCOMPARE(homenav::pageKey(page), keys[page]);
    }

    // Pages 1, 5 and 7 have no item in the bar. They report item 0 together with highlighted
    // false, so currentItem alone is ambiguous: page 0 gives (0, true) and page 1 gives (0,
    // false). Whoever draws the bar has to look at the flag first.
    void bottomBarHighlight_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("highlighted");
        QTest::newRow("parties") << 0 << 0 << true;
        QTest::newRow("new book") << 1 << 0 << false;
        QTest::newRow("warehouse") << 2 << 1 << true;
        QTest::newRow("banks") << 3 << 2 << true;
        QTest::newRow("amounts") << 4 << 3 << true;
        QTest::newRow("bank SMS") << 5 << 0 << false;
        // Item numbers are not page numbers. The bar skips pages 1 and 5, so page 6 is marked by
        // item 4.
        QTest::newRow("profile") << 6 << 4 << true;
        QTest::newRow("settings") << 7 << 0 << false;
    }
    void bottomBarHighlight() {
        QFETCH(int, page);
        QFETCH(int, item);
        QFETCH(bool, highlighted);
        const homenav::BottomBarHighlight highlight = homenav::bottomBarHighlight(page);
        QCOMPARE(highlight.currentItem, item);
        QCOMPARE(highlight.highlighted, highlighted);
    }

    void bottomBarItemsLeadToTheirPages() {
        // Tapping item i and then reading the highlight back marks item i.
        const auto &items = homenav::bottomBarItems();
        for (int item = 0; item < static_cast<int>(items.size()); ++item) {
            // Goes from item to destination to page and back to the item. Item 1, for example, has
            // to lead to page 2, for which the highlight table above gives item 1 again. Changing
            // the order of the items without changing the highlight table breaks this circle.
            const auto outcome = homenav::destinationOutcome(items[static_cast<size_t>(item)].destination);
            QCOMPARE(outcome.action, homenav::DestinationAction::showPage);
            const auto highlight = homenav::bottomBarHighlight(outcome.pageIndex);
            QVERIFY(highlight.highlighted);
            QCOMPARE(highlight.currentItem, item);
        }
    }

    void drawerSelection_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("entry");  // -1: none
        QTest::addColumn<QString>("title");
        // For pages 0 to 6 the entry has the same index as the page. The expected title is taken
        // from drawerEntries() itself; the literal texts are compared in drawerEntriesInOrder().
        // The titles are UTF-16 strings ending in a null character, which is where fromUtf16()
        // stops when it gets no length.
        for (int page = 0; page <= 6; ++page)
            QTest::addRow("page %d", page)
                << page << page << QString::fromUtf16(homenav::drawerEntries()[static_cast<size_t>(page)].title);
        QTest::newRow("settings") << 7 << -1 << QString();
    }
    void drawerSelection() {
        QFETCH(int, page);
        QFETCH(int, entry);
        QFETCH(QString, title);
        const std::optional<int> selected = homenav::drawerSelectedEntry(page);
        // Folds "no entry" into the -1 of the table. Zero could not serve for that, because entry
        // 0 is a real one, the party list.
        QCOMPARE(selected.value_or(-1), entry);
        // Has to come before the lookup below: -1 cast to size_t would become a huge index.
        if (entry < 0)
            return;
        // The marked entry is the one that leads to the page shown.
        const auto &item = homenav::drawerEntries()[static_cast<size_t>(entry)];
        QCOMPARE(QString::fromUtf16(item.title), title);
        QCOMPARE(homenav::destinationOutcome(item.destination).pageIndex, page);
    }

    void drawerEntriesInOrder() {
        // The order matters beyond the look of the menu. Entries 0 to 6 open the pages of the same
        // number, and the entries after them start actions or do nothing, so a new page entry
        // cannot simply be appended at the end.
        const QStringList titles{QStringLiteral("دفتر"),           QStringLiteral("دفتر حساب جدید"),
                                 QStringLiteral("انبار"),          QStringLiteral("بانک"),
                                 QStringLiteral("مبالغ"),          QStringLiteral("پیامک بانک"),
                                 QStringLiteral("پروفایل"),        QStringLiteral("بروزرسانی اطلاعات"),
                                 QStringLiteral("ثبت نظر"),        QStringLiteral("اشتراک گذاری برنامه"),
                                 QStringLiteral("پشتیبانی")};
        const auto &entries = homenav::drawerEntries();
        // Compared before the loop, because a failed QCOMPARE leaves the function. A menu that is
        // too short is thus reported here and not indexed past its end.
        QCOMPARE(static_cast<int>(entries.size()), titles.size());
        for (int i = 0; i < titles.size(); ++i)
            QCOMPARE(QString::fromUtf16(entries[static_cast<size_t>(i)].title), titles[i]);
        // Neither the side menu nor the bottom bar offers the settings page.
        for (const auto &entry : entries)
            QVERIFY(entry.destination != Destination::settings);
        for (const auto &item : homenav::bottomBarItems())
            QVERIFY(item.destination != Destination::settings);
    }
};

// The tables need no window, so the test runs with a QCoreApplication and does not depend on a
// display.
QTEST_GUILESS_MAIN(HomeNavigationTest)
#include "tst_homenavigation.moc"
