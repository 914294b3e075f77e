#include "banks/BankSmsFilterChips.h"
#include "banks/BankSmsNumbersSheet.h"
#include "banks/BankSmsPage.h"
#include "banks/BankSmsPartyPickerSheet.h"
#include "core/ServiceRegistry.h"
#include "core/records/AccountParty.h"
#include "core/records/Book.h"
#include "core/records/BookTransaction.h"
#include "core/records/User.h"
#include "core/storage/LocalRecordStore.h"
#include "core/storage/Preferences.h"
#include "home/EntryPoints.h"
#include "platform/SmsBackupSource.h"
#include "support/FakeSmsSource.h"
#include "support/TestEnvironment.h"
#include "support/TestWindow.h"
#include "ui/Chip.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <any>

namespace {

// The shell's stand-in: a page that holds the tab.
class HostPage : public Page {
    Q_OBJECT
public:
    // Adding the tab to the layout makes this page its parent, so the tab lives and dies with the
    // page the window holds.
    explicit HostPage(QWidget *tab) {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(tab);
    }
};

// The add page's stand-in: it closes with what the test hands it.
class DraftPage : public Page {
    Q_OBJECT
public:
    using Result = std::shared_ptr<BookTransaction>;
    // Inside the parentheses the name means the parameter, outside them the member, so this moves
    // the argument into the field.
    explicit DraftPage(TransactionDraft draft) : draft(std::move(draft)) {}
    TransactionDraft draft;
};

// Builds a body in the layout the parser reads, with a space on both sides of the colon. For
// example, kind "برداشت" and amount 250 give the last two lines "برداشت" and "مبلغ : 250".
DeviceSms message(qint64 id, const QString &sender, const QString &kind, int amount) {
    return DeviceSms{id, sender, QStringLiteral("بانک ملت\n%1\nمبلغ : %2").arg(kind).arg(amount)};
}

// Turns the visible rows into texts in list order, with a star after a registered one: "250*" is
// the registered 250 message. One comparison thus checks content, order and marks together.
QStringList shownAmounts(const BankSmsPage &page) {
    QStringList amounts;
    for (const auto &sms : page.shownItems())
        amounts.append(sms->amountText + (sms->registered ? QStringLiteral("*") : QString()));
    return amounts;
}

}  // namespace

class BankSmsPageTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<TestWindow> m_window;
    std::shared_ptr<FakeSmsSource> m_source;
    std::shared_ptr<User> m_user;
    // Borrowed pointer: the host page in the window owns the tab, so it is valid only while that
    // window stands.
    BankSmsPage *m_page = nullptr;
    // Set by the add page entry point when it is called. Null therefore means that no add page was
    // asked for, which the tests use as proof.
    DraftPage *m_draftPage = nullptr;

    // Without an argument the page reads m_source, and the test keeps its own share of it, so it
    // can still change the source after the page is open.
    BankSmsPage *openPage(std::shared_ptr<SmsSource> source = {}) {
        auto controller = makeController<BankSmsController>(serviceRegistry().get<LocalRecordStore>(),
                                                            source ? std::move(source) : m_source);
        m_page = new BankSmsPage(HomeTabContext{m_user, nullptr, false}, controller);
        m_window->open(new HostPage(m_page));
        return m_page;
    }

    // Runs the event loop until the list has this many rows and returns false on timeout. It looks
    // at the size only and returns at once if that already fits, so callers compare the rows
    // afterwards.
    bool waitForList(int size) {
        return QTest::qWaitFor([&] { return m_page->shownItems().size() == size; });
    }

private slots:
    void init() {
        m_env = std::make_unique<TestEnvironment>();
        m_env->fillRegistry();
        markBankSmsInfoShown();  // the one-time notice has its own test
        m_window = std::make_unique<TestWindow>();
        m_source = std::make_shared<FakeSmsSource>();
        // Three messages come from "bank" and one from "other". A list of exactly 1000, 250 and 40
        // therefore shows that the sender choice was applied and that the order was kept.
        m_source->messages[DeviceSmsKind::inbox] = {
            message(1, "bank", "واریز", 1000), message(2, "bank", "برداشت", 250), message(3, "other", "واریز", 9),
            message(4, "bank", "واریز", 40)};
        m_user = std::make_shared<User>();
        auto book = std::make_shared<Book>();
        book->id = QStringLiteral("b1");
        auto party = std::make_shared<AccountParty>();
        party->id = QStringLiteral("p1");
        party->name = QStringLiteral("علی");
        book->accountPartyList.push_back(party);
        m_user->bookList.push_back(book);
        // The active book is the same object as the one in bookList, so its party p1 is the first
        // choice in the picker.
        m_user->activeBook = book;
        // Replaces the real add page. The draft stays readable through m_draftPage, and the test
        // decides when the page closes and with what result.
        entryPoints().transactionAddPage = [this](const TransactionDraft &draft) -> TypedPage<std::shared_ptr<BookTransaction>> {
            m_draftPage = new DraftPage(draft);
            return m_draftPage;
        };
    }
    void cleanup() {
        // The lambda captures this test object and the entry points are global, so it is taken out
        // again after each test.
        entryPoints().transactionAddPage = nullptr;
        // The window goes before the environment, because its pages work with the record store
        // that came from the registry.
        m_window.reset();
        m_env.reset();
        m_page = nullptr;
        m_draftPage = nullptr;
    }

    void firstVisitChoosesSenders() {
        // Turns the notice that init() marked as shown back on, so this test sees a true first
        // visit.
        preferences().setFlag(QStringLiteral("bankSmsShow"), true);
        m_source->status = SmsPermissionStatus::granted;
        openPage();
        // The one-time notice comes first; the senders sheet after it.
        QVERIFY(QTest::qWaitFor([&] { return !m_window->openLayers<PlatformAlertDialog>().isEmpty(); }));
        // The notice counts as shown as soon as it is on screen, before the user has answered it.
        QVERIFY(!isBankSmsInfoPending());
        // Absence can't be waited for, so the sheet gets 100 ms in which it could wrongly open on
        // top of the notice.
        QTest::qWait(100);
        QVERIFY(m_window->openLayers<BankSmsNumbersSheet>().isEmpty());
        QVERIFY(TestWindow::pressAction(m_window->openLayers<PlatformAlertDialog>().first(), QStringLiteral("خواندم")));
        QVERIFY(QTest::qWaitFor([&] { return !m_window->openLayers<BankSmsNumbersSheet>().isEmpty(); }));
        BankSmsNumbersSheet *sheet = m_window->openLayers<BankSmsNumbersSheet>().first();
        QCOMPARE(sheet->senderCount(), 2);  // one row per sender

        sheet->confirm();  // nothing ticked
        QVERIFY(m_window->waitForBanner(QStringLiteral("شماره ای انتخاب نشده")));
        // Row 0 is "bank", whose message stands first in the inbox. Its three messages are listed
        // and the 9 from "other" is left out.
        sheet->setChecked(0, true);
        sheet->confirm();
        QVERIFY(waitForList(3));
        QCOMPARE(shownAmounts(*m_page), QStringList({"1000", "250", "40"}));
        // The choice is also saved, and the other tests start from such a saved choice to get past
        // the sheet.
        QCOMPARE(readSelectedNumbers(), QStringList({"bank"}));
    }

    // A sender shows as it is written in the senders sheet, "&" too, and
    // gives its row no shortcut key.
    void sendersShowAsWritten_data() {
        QTest::addColumn<QString>("sender");
        QTest::newRow("an ampersand inside") << QStringLiteral("R&D Bank");
        QTest::newRow("two together") << QStringLiteral("A&&B");
        QTest::newRow("at the end") << QStringLiteral("Bank&");
        QTest::newRow("a number") << QStringLiteral("+98700");
    }
    void sendersShowAsWritten() {
        QFETCH(QString, sender);
        auto sms = std::make_shared<BankSms>();
        sms->sender = sender;
        sms->body = QStringLiteral("واریز");
        auto *sheet = new BankSmsNumbersSheet(m_window->navigator(), {sms});
        sheet->open();
        QCOMPARE(sheet->senderCount(), 1);
        // The label wraps the sender in a left-to-right isolate (U+2066 to U+2069), so "+98700"
        // keeps its plus sign in front within right-to-left text. The sender between the marks is
        // unchanged, with no "&" doubled.
        QCOMPARE(sheet->senderLabel(0), QChar(0x2066) + sender + QChar(0x2069));
        sheet->close();
    }

    // A tap on a row's box or sender ticks it and a second tap clears it; a
    // tap on its message does nothing. Confirming hands over the ticked
    // sender's record only.
    void aTapOnASenderTicksItsRow() {
        auto first = std::make_shared<BankSms>();
        first->sender = QStringLiteral("bank");
        first->body = QStringLiteral("واریز\nمبلغ : 500");
        auto second = std::make_shared<BankSms>();
        second->sender = QStringLiteral("+98700");
        second->body = QStringLiteral("برداشت");
        // A separate record with the same sender as the first, so three messages must give two
        // rows.
        auto again = std::make_shared<BankSms>(*first);
        auto *sheet = new BankSmsNumbersSheet(m_window->navigator(), {first, second, again});
        BankSmsList handed;
        connect(sheet, &BankSmsNumbersSheet::confirmed, [&](const BankSmsList &selected) { handed = selected; });
        QVERIFY(sheet->open());
        QCOMPARE(sheet->senderCount(), 2);
        QListView *list = sheet->senderList();
        // Row rectangles and mouse clicks mean something only once the window is on screen and
        // laid out.
        QVERIFY(QTest::qWaitForWindowExposed(list->window()));
        const QRect row = list->visualRect(list->model()->index(1, 0));
        QVERIFY(row.height() > 0);
        QCOMPARE(row.width(), list->viewport()->width());  // the box is in sight
        const bool rtl = list->layoutDirection() == Qt::RightToLeft;
        // The box sits at the leading edge, which is the right one in a right-to-left layout. Both
        // points lie 6 px inside the row, at opposite ends.
        const QPoint onBox(rtl ? row.right() - 6 : row.left() + 6, row.center().y());
        const QPoint onMessage(rtl ? row.left() + 6 : row.right() - 6, row.center().y());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, onMessage);
        QVERIFY(!sheet->isChecked(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, onBox);
        QVERIFY(sheet->isChecked(1));
        QVERIFY(!sheet->isChecked(0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, onBox);
        QVERIFY(!sheet->isChecked(1));
        // The third tap on the box ticks the row again after the tick and the clear above, so one
        // row is chosen when confirm() runs.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, onBox);
        sheet->confirm();
        // Read with no wait in between, so confirm() has to emit its signal before it returns.
        QCOMPARE(handed.size(), 1);
        QCOMPARE(handed.first()->sender, QStringLiteral("+98700"));
    }

    // A message a backup holds twice has one id: registering either copy
    // marks both, here and after the next load, and the other copy is
    // refused, so the deposit cannot become a second transaction.
    void aMessageStoredTwiceIsRegisteredOnce() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("backup.xml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The line breaks are written as &#10; because an XML reader turns a raw line break inside
        // an attribute into a space, and the body would lose its lines.
        const QByteArray deposit = "<sms address='bank' date='1700000000000' type='1' "
                                   "body='بانک ملت&#10;واریز&#10;مبلغ : 500' />\n";
        // The two copies stand around an older message, so the file order is 500, 7, 500. The
        // expected list of 500, 500, 7 shows the newest date first.
        file.write("<?xml version='1.0' encoding='UTF-8'?>\n<smses>\n" + deposit +
                   "<sms address='bank' date='1600000000000' type='1' body='بانک ملت&#10;واریز&#10;مبلغ : 7' />\n" +
                   deposit + "</smses>\n");
        // Closing writes out the buffered text before the page reads the file by its path.
        file.close();
        preferences().setText(QStringLiteral("smsBackupFile"), path);
        saveSelectedNumbers({QStringLiteral("bank")});
        openPage(std::make_shared<SmsBackupSource>(std::function<QCoro::Task<QString>()>()));
        QVERIFY(waitForList(3));
        QCOMPARE(shownAmounts(*m_page), QStringList({"500", "500", "7"}));

        // Takes the second copy and names the party directly, which skips the picker sheet.
        m_page->registerSms(m_page->shownItems().at(1), m_user->activeBook->accountPartyList.front());
        QVERIFY(QTest::qWaitFor([&] { return m_draftPage && m_window->top<DraftPage>() == m_draftPage; }));
        auto transaction = std::make_shared<BookTransaction>();
        transaction->id = QStringLiteral("tx-1");
        m_window->navigator()->finish(m_draftPage, transaction);
        QVERIFY(QTest::qWaitFor([&] { return shownAmounts(*m_page) == QStringList({"500*", "500*", "7"}); }));
        // Cleared so that the check after the refused tap can tell whether a new add page was
        // opened.
        m_draftPage = nullptr;
        m_page->openSms(m_page->shownItems().first());
        QVERIFY(m_window->waitForBanner(QStringLiteral("قبلا ثبت شده")));
        QTest::qWait(50);
        QVERIFY(!m_draftPage);
        // Two rows carry the mark, yet only one registration is stored.
        QCOMPARE(serviceRegistry().get<LocalRecordStore>()->findAll().size(), size_t(1));

        m_page->controller()->add<BankSmsLoadEvent>();
        QVERIFY(QTest::qWaitFor([&] { return shownAmounts(*m_page) == QStringList({"500*", "500*", "7"}); }));
    }

    void registeringFromASearchMarksEveryList() {
        saveSelectedNumbers({QStringLiteral("bank")});
        m_source->status = SmsPermissionStatus::granted;
        openPage();
        QVERIFY(waitForList(3));

        // Persian digits are typed while the message holds Latin ones: "۲۵" finds 250 and neither
        // 1000 nor 40.
        m_page->findChild<QLineEdit *>(QStringLiteral("smsSearch"))->setText(QStringLiteral("۲۵"));
        QVERIFY(waitForList(1));
        m_page->openSms(m_page->shownItems().first());
        QVERIFY(QTest::qWaitFor([&] { return !m_window->openLayers<BankSmsPartyPickerSheet>().isEmpty(); }));
        // openSms() knows no party yet, so it asks through the sheet. Index 0 is p1, the only
        // party in the book.
        m_window->openLayers<BankSmsPartyPickerSheet>().first()->choose(0);
        QVERIFY(QTest::qWaitFor([&] { return m_draftPage && m_window->top<DraftPage>() == m_draftPage; }));
        // The draft is filled from the message: "برداشت" makes it an outcome and the text "250"
        // becomes the number 250.
        QCOMPARE(m_draftPage->draft.direction, BookTransActionType::outcome);
        QCOMPARE(m_draftPage->draft.amount, std::optional<qint64>(250));
        QCOMPARE(m_draftPage->draft.party->id, QStringLiteral("p1"));

        auto transaction = std::make_shared<BookTransaction>();
        transaction->id = QStringLiteral("tx-1");
        m_window->navigator()->finish(m_draftPage, transaction);
        QVERIFY(QTest::qWaitFor([&] { return shownAmounts(*m_page) == QStringList({"250*"}); }));
        // The stored record carries the id of the transaction the add page returned, which is what
        // links the message to it.
        QCOMPARE(serviceRegistry().get<LocalRecordStore>()->whereBookTransactionIdEquals("tx-1").size(), size_t(1));

        // A second tap on it, here or in the whole list, is refused.
        m_page->openSms(m_page->shownItems().first());
        QVERIFY(m_window->waitForBanner(QStringLiteral("قبلا ثبت شده")));
        m_page->findChild<QLineEdit *>(QStringLiteral("smsSearch"))->clear();
        QVERIFY(QTest::qWaitFor([&] { return shownAmounts(*m_page) == QStringList({"1000", "250*", "40"}); }));
    }

    void leavingTheAddPageRegistersNothing() {
        saveSelectedNumbers({QStringLiteral("bank")});
        m_source->status = SmsPermissionStatus::granted;
        openPage();
        QVERIFY(waitForList(3));
        m_page->registerSms(m_page->shownItems().first(), m_user->activeBook->accountPartyList.front());
        QVERIFY(QTest::qWaitFor([&] { return m_window->top<DraftPage>() != nullptr; }));
        // Going back closes the add page without a transaction, so there is nothing to store and
        // no row to mark.
        m_window->navigator()->pop();
        QTest::qWait(50);
        QCOMPARE(shownAmounts(*m_page), QStringList({"1000", "250", "40"}));
        QVERIFY(serviceRegistry().get<LocalRecordStore>()->findAll().empty());
    }

    void emptyFilterShowsItsNoticeAndChipsComeOff() {
        m_source->messages[DeviceSmsKind::inbox] = {message(1, "bank", "واریز", 1000)};
        saveSelectedNumbers({QStringLiteral("bank")});
        m_source->status = SmsPermissionStatus::granted;
        openPage();
        QVERIFY(waitForList(1));

        // Asks for withdrawals only, highest first, over a list whose single message is a deposit,
        // so nothing is left to show.
        m_page->controller()->add<BankSmsFilterEvent>(BankSmsListSortType::highestCost, false, true,
                                                      m_page->allItems());
        QVERIFY(QTest::qWaitFor([&] { return m_page->findChild<QLabel *>(QStringLiteral("noSms"))->isVisible(); }));
        QVERIFY(m_page->shownItems().isEmpty());
        auto *withdrawals = m_page->findChild<Chip *>(QStringLiteral("withdrawalsChip"));
        QVERIFY(withdrawals);
        QVERIFY(m_page->findChild<Chip *>(QStringLiteral("sortChip")));
        QVERIFY(!m_page->findChild<Chip *>(QStringLiteral("depositsChip")));

        // Sends the chip's own close signal in place of a click. With both direction filters off
        // every message passes again, while the sort stays on highest cost and keeps its chip.
        Q_EMIT withdrawals->closeRequested();
        QVERIFY(waitForList(1));
        QVERIFY(!m_page->findChild<Chip *>(QStringLiteral("withdrawalsChip")));
        QVERIFY(m_page->findChild<Chip *>(QStringLiteral("sortChip")));
    }

    void aFailingLoadShowsAnErrorAndNoOverlay() {
        saveSelectedNumbers({QStringLiteral("bank")});
        m_source->status = SmsPermissionStatus::granted;
        // Set before the page opens, since the saved sender and the granted permission let it load
        // straight away.
        m_source->failReads = true;
        openPage();
        QVERIFY(m_window->waitForBanner(BankSmsController::loadFailedMessage()));
        // No layer of any type may remain, so a loading overlay has to close on the failing path
        // too.
        QVERIFY(QTest::qWaitFor([&] { return m_window->openLayers().isEmpty(); }));
    }

    void unreadMessagesAreToldAndTheRestListed() {
        saveSelectedNumbers({QStringLiteral("bank")});
        m_source->status = SmsPermissionStatus::granted;
        m_source->unread = 2;
        openPage();
        // The count appears in Persian digits, and the messages that could be read are still
        // listed.
        QVERIFY(m_window->waitForBanner(QStringLiteral("۲ پیامک خوانده نشد")));
        QVERIFY(waitForList(3));
    }

    void deniedPermissionAsksAgainLater() {
        openPage();
        // The answer is set after the page opens because the permission is asked for by the tap on
        // the button. After a denial the button stays, so the user can try again.
        m_source->answer = SmsPermissionStatus::denied;
        QTest::mouseClick(m_page->findChild<QPushButton *>(QStringLiteral("readSms")), Qt::LeftButton);
        QVERIFY(m_window->waitForBanner(QStringLiteral("برای ثبت پیامک ها دسترسی به sms ضروری است")));
        QVERIFY(m_page->findChild<QPushButton *>(QStringLiteral("readSms"))->isVisible());
    }
};

QTEST_MAIN(BankSmsPageTest)
#include "tst_banksmspage.moc"
