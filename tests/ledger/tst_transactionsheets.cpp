// The transaction's detail sheet and edit page, the party page's note
// sheets, report range and opening balance, against the stand-in server
// where a request is involved.

#include "support/FreshViews.h"
#include "ui/MoneyField.h"
#include "ui/LimitedTextEdit.h"
#include "core/format/NumberFormat.h"
#include "ledger/NoteAddSheet.h"
#include "ledger/NoteDetailSheet.h"
#include "ledger/OpeningBalanceSheet.h"
#include "ledger/PartyPageFixture.h"
#include "ledger/PartyTransactionsModel.h"
#include "ledger/ReportRangeSheet.h"
#include "ledger/TransactionDetailRules.h"
#include "ledger/TransactionDetailSheet.h"
#include "ledger/TransactionEditPage.h"
#include "ui/Chip.h"
#include "ui/ImageAttachmentField.h"
#include "ui/ImagePreviewDialog.h"
#include "ui/OutlinedTextField.h"
#include "ui/PlatformAlertDialog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// The value of a column of the current data row.
template <typename T>
T fetched(const char *name) {
    // Reads the column without declaring a local variable, so it fits inside a comparison. T must
    // be the very type given to addColumn, since the data comes back as an untyped pointer and is
    // only cast.
    return *static_cast<T *>(QTest::qData(name, ::qMetaTypeId<T>()));
}

// Cost is in Rial and the toman value is a whole-number tenth of it, so the default 50'000 gives
// 5'000. The goods flag sets both invoice marks together, which keeps the record consistent for
// the text rules.
std::shared_ptr<BookTransaction> transactionOf(BookTransActionType direction, bool goods, qint64 cost = 50'000) {
    auto t = std::make_shared<BookTransaction>();
    t->id = QStringLiteral("t1");
    t->ioType = direction;
    t->haveCommodity = goods;
    t->isInvoice = goods;
    t->cost = cost;
    t->costToman = cost / 10;
    return t;
}

// The price goes in as toman and is stored in both units: 1500 becomes 15000 Rial. The fixed unit
// is the word the expected quantities end with.
std::shared_ptr<WarehouseIO> lineOf(const QString &commodity, double amount, qint64 priceToman) {
    auto line = std::make_shared<WarehouseIO>();
    line->commodity = commodity;
    line->amount = amount;
    line->price = priceToman;
    line->priceRial = priceToman * 10;
    line->unit = QStringLiteral("عدد");
    return line;
}

}  // namespace

// The cases fall into two kinds: text and date rules called directly on hand-built records, and
// sheets or pages opened on a host page and driven by clicks. The second kind stores its data
// through the fixture, reloads the user so that book and party reflect it, acts, and then checks
// the request the server received. Both controllers are made in init from the fixture's
// surroundings, so a case that swaps the fixture has to make its controller again.
class TransactionSheetsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PartyPageFixture> data;
    std::unique_ptr<TestWindow> window;
    std::shared_ptr<TransactionController> transactions;
    std::shared_ptr<AccountPartyController> parties;

    // Sheets open on top of this page, and a pushed edit page returns to it, so depth 1 after a
    // save means that the edit page has closed.
    Page *openHost() {
        auto *page = new Page();
        window->open(page);
        return page;
    }

    // POST is used for the opening balance and PATCH for edits. No request yields an empty list,
    // which field reports as "<absent>".
    QList<MultipartPart> lastForm(const char *verb) {
        const auto sent = data->env->server().requestsTo(QString::fromLatin1(verb), "book/transaction");
        return sent.isEmpty() ? QList<MultipartPart>() : sent.last().multipart();
    }
    // The marker keeps a missing part apart from one that was sent with empty text.
    static QString field(const QList<MultipartPart> &parts, const QString &name) {
        for (const auto &part : parts)
            if (part.name == name)
                return QString::fromUtf8(part.data);
        return QStringLiteral("<absent>");
    }

private Q_SLOTS:
    // The controllers come after the fixture, and cases with their own book repeat that order.
    void init() {
        data = std::make_unique<PartyPageFixture>();
        window = std::make_unique<TestWindow>();
        transactions = makeController<TransactionController>();
        parties = makeController<AccountPartyController>();
    }
    // Torn down from the user's side inward: the window with its sheets, then the controllers they
    // were given, then the fixture.
    void cleanup() {
        window.reset();
        transactions.reset();
        parties.reset();
        data.reset();
    }

    // ---- Texts of the detail sheet ----

    void detailTexts_data() {
        QTest::addColumn<bool>("outcome");
        QTest::addColumn<bool>("goods");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("question");
        // The texts are compared exactly, including the two blanks in the title after the first
        // word.
        QTest::newRow("payment") << true << false << QStringLiteral("جزئیات  پرداخت") << QStringLiteral("پرداخت به سارا")
                                 << QStringLiteral("آیا از حذف این مبلغ اطمینان دارید؟");
        QTest::newRow("receipt") << false << false << QStringLiteral("جزئیات  دریافت") << QStringLiteral("دریافت از سارا")
                                 << QStringLiteral("آیا از حذف این مبلغ اطمینان دارید؟");
        // Direction follows the goods, not the money: an outgoing goods transaction is a sale and
        // an incoming one is a purchase.
        QTest::newRow("sale invoice") << true << true << QStringLiteral("جزئیات  فاکتور فروش")
                                      << QStringLiteral("فروش کالا به سارا")
                                      << QStringLiteral("آیا از حذف این فاکتور اطمینان دارید؟");
        QTest::newRow("purchase invoice") << false << true << QStringLiteral("جزئیات  فاکتور خرید")
                                          << QStringLiteral("خرید کالا از سارا")
                                          << QStringLiteral("آیا از حذف این فاکتور اطمینان دارید؟");
    }
    void detailTexts() {
        QFETCH(bool, outcome);
        QFETCH(bool, goods);
        const auto t = transactionOf(outcome ? BookTransActionType::outcome : BookTransActionType::income, goods);
        QCOMPARE(transactionDetailTitle(*t), fetched<QString>("title"));
        QCOMPARE(transactionPartyLine(*t, QStringLiteral("سارا")), fetched<QString>("line"));
        QCOMPARE(transactionDeleteQuestion(*t), fetched<QString>("question"));
    }

    void bankLine_data() {
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        // Built from its code point because the zero-width non-joiner cannot be seen in the
        // source. The expected text has it directly before a blank.
        const QString zwnj(QChar(0x200C));
        QTest::newRow("known bank, kind") << "b1" << QStringLiteral("پوز")
                                          << QStringLiteral("برداشت") + zwnj + QStringLiteral(" از (ملت) نوع برداشت") +
                                                 zwnj + QStringLiteral(" : پوز");
        // Both gaps have their own wording: an id that is not in the list reads as a deleted bank,
        // and a missing kind reads as "سایر".
        QTest::newRow("deleted bank, no kind") << "gone" << QString()
                                               << QStringLiteral("برداشت") + zwnj +
                                                      QStringLiteral(" از (بانک حذف شده) نوع برداشت") + zwnj +
                                                      QStringLiteral(" : سایر");
    }
    void bankLine() {
        QFETCH(QString, bank);
        QFETCH(QString, kind);
        auto t = transactionOf(BookTransActionType::outcome, false);
        t->bank = bank;
        // Without a kind the record's type is left untouched, so the row tests the fallback and
        // not an empty text that was set.
        if (!kind.isEmpty())
            t->type = kind;
        auto account = std::make_shared<Bank>();
        account->id = QStringLiteral("b1");
        account->name = QStringLiteral("ملت");
        QCOMPARE(transactionBankLine(*t, {account}), fetched<QString>("expected"));
    }

    // The party page's row title: the kind, then, for a known bank, a blank
    // and the bank part in brackets.
    void rowTitle_data() {
        QTest::addColumn<bool>("outcome");
        QTest::addColumn<bool>("goods");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("expected");
        const QString zwnj(QChar(0x200C));
        QTest::newRow("paid from a bank") << true << false << "b1"
                                          << QStringLiteral("پول دادید (برداشت") + zwnj + QStringLiteral(" از بانک ملت)");
        QTest::newRow("received into a bank")
            << false << false << "b1" << QStringLiteral("پول گرفتید (واریز") + zwnj + QStringLiteral(" به بانک ملت)");
        QTest::newRow("goods sold, no bank") << true << true << QString() << QStringLiteral("کالا فروختید");
        // Unlike the detail sheet's bank line, which names a deleted bank, the row title leaves
        // out the whole bracket when the id is unknown.
        QTest::newRow("a bank not in the list") << false << false << "gone" << QStringLiteral("پول گرفتید");
    }
    void rowTitle() {
        QFETCH(bool, outcome);
        QFETCH(bool, goods);
        QFETCH(QString, bank);
        auto t = transactionOf(outcome ? BookTransActionType::outcome : BookTransActionType::income, goods);
        if (!bank.isEmpty())
            t->bank = bank;
        auto account = std::make_shared<Bank>();
        account->id = QStringLiteral("b1");
        // This name already holds the word "بانک", and the expected title has it once, so the
        // title must not put the word in front again.
        account->name = QStringLiteral("بانک ملت");
        QCOMPARE(transactionTileTexts(*t, BookCurrency::rial, {account}).title, fetched<QString>("expected"));
    }

    // The price column is in toman for both kinds of book. 2 x 1500 is 3,000 toman, and the same
    // line in a rial book shows ten times that, 30,000.
    void invoiceLines_data() {
        QTest::addColumn<bool>("toman");
        QTest::addColumn<QString>("commodity");
        QTest::addColumn<double>("amount");
        QTest::addColumn<qint64>("price");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("total");
        QTest::newRow("toman") << true << "c1" << 2.0 << qint64(1500) << QStringLiteral("قند")
                               << QStringLiteral("۲ عدد") << QStringLiteral("۳,۰۰۰ تومان");
        QTest::newRow("rial") << false << "c1" << 2.0 << qint64(1500) << QStringLiteral("قند") << QStringLiteral("۲ عدد")
                              << QStringLiteral("۳۰,۰۰۰ ریال");
        // Only the name depends on finding the commodity; quantity and total still come from the
        // line itself.
        QTest::newRow("deleted commodity") << true << "gone" << 2.0 << qint64(1500) << QStringLiteral("کالا حذف شده")
                                           << QStringLiteral("۲ عدد") << QStringLiteral("۳,۰۰۰ تومان");
        // 0.29 x 100 is 28.999999999999996 in binary; the line shows 29.
        QTest::newRow("no binary noise") << true << "c1" << 0.29 << qint64(100) << QStringLiteral("قند")
                                         << QStringLiteral("۰.۲۹ عدد") << QStringLiteral("۲۹ تومان");
        // The whole Toman total of every other road (create, decode, edit,
        // PDF): truncated, and in a rial book ten times that.
        QTest::newRow("toman total truncated") << true << "c1" << 1.5 << qint64(1001) << QStringLiteral("قند")
                                               << QStringLiteral("۱.۵ عدد") << QStringLiteral("۱,۵۰۱ تومان");
        // 0.33333333 x 30 is 9.9999999 toman, cut to 9 and then multiplied to 90 Rial. Multiplying
        // first would give 99. The shortfall here is real and must not be rounded away like the
        // binary noise of 0.29 x 100.
        QTest::newRow("rial total of the toman total") << false << "c1" << 0.33333333 << qint64(30)
                                                       << QStringLiteral("قند") << QStringLiteral("۰.۳۳۳۳۳۳۳۳ عدد")
                                                       << QStringLiteral("۹۰ ریال");
    }
    void invoiceLines() {
        QFETCH(bool, toman);
        QFETCH(QString, commodity);
        QFETCH(double, amount);
        QFETCH(qint64, price);
        auto sugar = std::make_shared<Commodity>();
        sugar->id = QStringLiteral("c1");
        sugar->name = QStringLiteral("قند");
        // The list holds only "c1", so a line with "gone" takes the deleted commodity's name.
        const InvoiceLineTexts texts = invoiceLineTexts(*lineOf(commodity, amount, price), {sugar},
                                                        toman ? BookCurrency::toman : BookCurrency::rial);
        QCOMPARE(texts.name, fetched<QString>("name"));
        QCOMPARE(texts.amount, fetched<QString>("quantity"));
        QCOMPARE(texts.total, fetched<QString>("total"));
    }

    // Commodity and bank both carry ids that nothing matches, so one record covers the replacement
    // texts as well as the normal rows.
    void detailSheetShowsTheRecord() {
        auto t = transactionOf(BookTransActionType::outcome, true, 30'000);
        // 2 x 1500 toman is 3,000 toman, in line with the record's cost of 30,000 Rial.
        t->commodities = {lineOf(QStringLiteral("gone"), 2, 1500)};
        t->bank = QStringLiteral("gone");
        t->dateText = QStringLiteral("۵ فروردین ۱۴۰۲");
        t->timeText = QStringLiteral("۱۰:۳۰");
        Page *host = openHost();
        TransactionDetailArgs args{data->party(), t, data->user, transactions, data->ledger};
        auto *sheet = openTransactionDetailSheet(host, args);
        QVERIFY(sheet);
        QCOMPARE(sheet->titleLabel()->text(), QStringLiteral("جزئیات  فاکتور فروش"));
        QCOMPARE(sheet->amountLabel()->text(), QStringLiteral("۳۰,۰۰۰  ریال"));
        QCOMPARE(sheet->partyLine()->text(), QStringLiteral("فروش کالا به سارا"));
        QCOMPARE(sheet->lineList()->count(), 1);
        QVERIFY(sheet->lineList()->item(0)->text().startsWith(QStringLiteral("کالا حذف شده")));
        QCOMPARE(sheet->dateLine()->text(), QStringLiteral("۵ فروردین ۱۴۰۲ - ساعت ۱۰:۳۰"));
        QVERIFY(sheet->bankLine() && sheet->bankLine()->text().contains(QStringLiteral("(بانک حذف شده)")));
        // With no description the row stays and shows its heading alone.
        QCOMPARE(sheet->descriptionLine()->text(), QStringLiteral("توضیحات : "));

        // A money transaction without a bank has neither lines nor a bank row.
        sheet->close();
        auto *money = openTransactionDetailSheet(host, {data->party(), transactionOf(BookTransActionType::income, false),
                                                        data->user, transactions, data->ledger});
        // The accessors return null for rows that do not apply, so callers have to test lineList
        // and bankLine before using them.
        QVERIFY(money && !money->lineList() && !money->bankLine());
    }

    // The attached image is shown only; a tap opens it at 256 x 256, and
    // its close button closes that.
    void detailSheetImageOpensThePreview() {
        // Not square on purpose: the preview must still measure 256 x 256.
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        // The file has to be in the documents folder under the image id before the sheet opens,
        // since that is where the record's image is found.
        QVERIFY(picture.save(QDir(data->env->documentsFolder()).filePath(QStringLiteral("img1.jpg")), "JPEG"));
        auto t = transactionOf(BookTransActionType::income, false);
        t->imageId = QStringLiteral("img1");
        Page *host = openHost();
        auto *sheet = openTransactionDetailSheet(host, {data->party(), t, data->user, transactions, data->ledger});
        QVERIFY(sheet && sheet->imageField());
        // The picture arrives after the sheet has opened, so the tap below has to wait for it.
        QTRY_VERIFY(sheet->imageField()->hasFile());
        QVERIFY(!sheet->imageField()->removeButton()->isVisible());
        QTest::mouseClick(sheet->imageField(), Qt::LeftButton);
        ImagePreviewDialog *preview = nullptr;
        // The assignment inside the macro runs on each poll, so the pointer holds the dialog found
        // by the poll that succeeded. The extra parentheses mark it as an intended assignment.
        QTRY_VERIFY((preview = window->openLayer<ImagePreviewDialog>(QStringLiteral("imagePreview"))));
        QCOMPARE(preview->shownImageSize(), QSize(256, 256));
        // Nothing else opened (no image source question).
        QVERIFY(!window->openLayer(QStringLiteral("imageSourceSheet")));
        auto *close = preview->findChild<QToolButton *>(QStringLiteral("closePreview"));
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(!window->openLayer<ImagePreviewDialog>(QStringLiteral("imagePreview")));
        // Closing the preview takes away only the top layer.
        QVERIFY(sheet->isOpen());
    }

    // Goes through the question twice: "خیر" must send nothing, and "بله" must send exactly one
    // DELETE.
    void detailSheetDeleteAsksFirst() {
        data->addStoredTransaction(70'000, false);
        // The reload brings the stored transaction into the active book; front() below relies on
        // it being there.
        data->reloadUser();
        Page *host = openHost();
        const auto stored = data->user->activeBook->bookTransactions.front();
        auto *sheet = openTransactionDetailSheet(host, {data->party(), stored, data->user, transactions, data->ledger});
        QTest::mouseClick(sheet->deleteButton(), Qt::LeftButton);
        auto *dialog = window->openLayers<PlatformAlertDialog>().value(0);
        QVERIFY(TestWindow::pressAction(dialog, QStringLiteral("خیر")));
        QCOMPARE(data->requests("DELETE", "book/transaction"), 0);
        // The answer is held: the sheet stays open until it comes (the
        // opener closes it then).
        data->env->server().holdAnswers(QStringLiteral("DELETE"), QStringLiteral("book/transaction"));
        QTest::mouseClick(sheet->deleteButton(), Qt::LeftButton);
        // Waits for exactly one dialog, so that value(0) below is the new question and not the one
        // just answered.
        QTRY_VERIFY(window->openLayers<PlatformAlertDialog>().size() == 1);
        QVERIFY(TestWindow::pressAction(window->openLayers<PlatformAlertDialog>().value(0), QStringLiteral("بله")));
        QTRY_COMPARE(data->requests("DELETE", "book/transaction"), 1);
        QVERIFY(sheet->isOpen());
        // The delay rule is lifted before the held answer is let go, and the wait after it keeps
        // the fixture alive until that answer has come in.
        data->env->server().clearAnswerDelays();
        data->env->server().releaseHeldAnswers();
        QVERIFY(waitForAllAnswers(data->env->server()));
    }

    // ---- Edit page ----

    void balanceBefore_data() {
        // The status is stored as a plain int, so the enum needs no meta type for the column. The
        // case casts it back.
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("net");
        QTest::addColumn<bool>("income");
        QTest::addColumn<qint64>("expected");
        // The party's balance already holds the transaction.
        QTest::newRow("receipt from a creditor") << int(AccountPartyStatus::creditor) << qint64(200'000) << true
                                                 << qint64(-150'000);
        // Negative results stand for a creditor, and taking a transaction out reverses it. A
        // payment of 50,000 is subtracted: 0 becomes -50,000 and a debtor's 80,000 becomes 30,000.
        // A receipt is added: a creditor's -200,000 becomes -150,000.
        QTest::newRow("payment to a clear party") << int(AccountPartyStatus::clear) << qint64(0) << false
                                                  << qint64(-50'000);
        QTest::newRow("payment to a debtor") << int(AccountPartyStatus::debtor) << qint64(80'000) << false
                                             << qint64(30'000);
    }
    void balanceBefore() {
        QFETCH(int, status);
        QFETCH(qint64, net);
        QFETCH(bool, income);
        AccountParty party;
        party.status = AccountPartyStatus(status);
        party.netAmount = net;
        const auto t = transactionOf(income ? BookTransActionType::income : BookTransActionType::outcome, false);
        QCOMPARE(balanceBeforeTransaction(party, *t), fetched<qint64>("expected"));
        // The text drops the sign and converts to the book's currency, so -150,000 Rial reads as
        // 15,000 toman.
        QCOMPARE(balanceBeforeText(-150'000, BookCurrency::toman), QStringLiteral("مانده حساب تا این مبلغ : ۱۵,۰۰۰ تومان"));
    }

    // The stored 125,000 Rial opens as 12,500 toman and must go back as 125000, with bank, date
    // and long description passing through the same form.
    void editRoundTripInATomanBook() {
        // The old controller is released before its fixture, and the new one is made only after
        // the new fixture exists.
        transactions.reset();
        data.reset();
        data = std::make_unique<PartyPageFixture>(QStringLiteral("تومان"));
        transactions = makeController<TransactionController>();
        data->addStoredTransaction(125'000, false, QDateTime(QDate(2024, 3, 20), QTime(9, 15)));
        data->reloadUser();
        const auto stored = data->user->activeBook->bookTransactions.front();
        stored->description = QString(100, QLatin1Char('x'));  // longer than the typing limit
        // Set on the record by hand, because the stored transaction was added without a bank.
        stored->bank = data->bankId;
        openHost();
        auto *page = new TransactionEditPage(stored, data->user->activeBook, data->party(), transactions);
        window->navigator()->push(page);
        QCOMPARE(page->amountField()->text(), QStringLiteral("۱۲,۵۰۰"));
        // The limit holds for typing only. Text that is already stored must open whole, or a save
        // would shorten it.
        QCOMPARE(page->descriptionField()->text().size(), 100);
        // The bank list arrives and shows the transaction's bank.
        QTRY_VERIFY(page->bankChoice()->isVisible());
        QCOMPARE(page->bankCombo()->currentData().toString(), data->bankId);

        page->applyPickedDate(QDate(2024, 4, 1));
        page->applyPickedTime(QTime(18, 40, 12));
        // Each pick replaces its own half, and the picked time loses its 12 seconds.
        QCOMPARE(*page->dateTime(), QDateTime(QDate(2024, 4, 1), QTime(18, 40)));
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(window->depth(), 1);
        const auto form = lastForm("PATCH");
        QCOMPARE(field(form, "cost"), QStringLiteral("125000"));
        QCOMPARE(field(form, "date"), QStringLiteral("2024-04-01T18:40:00.000"));  // the local clock
        QCOMPARE(field(form, "bank"), data->bankId);
        QCOMPARE(field(form, "description").size(), 100);
        // The banner belongs to the window, so it can still be read after the page has closed.
        QVERIFY(window->waitForBanner(QStringLiteral("با موفقیت ویرایش شد")));
    }

    // The amount field opens on the exact stored amount, and a save that
    // leaves it sends the stored Rial back: the party's sums stay.
    void editKeepsTheStoredAmount_data() {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");  // null: the amount is left as it opened
        QTest::addColumn<QString>("sent");   // empty: refused, with "مبلغ معتبر نیست"
        QTest::newRow("toman book, Rial remainder, left")
            << QStringLiteral("تومان") << qint64(12'345) << QStringLiteral("۱,۲۳۴.۵") << QString() << "12345";
        // A retyped whole amount replaces the remainder too: 1300 toman is sent as 13000, without
        // the old 5 Rial.
        QTest::newRow("toman book, Rial remainder, retyped")
            << QStringLiteral("تومان") << qint64(12'345) << QStringLiteral("۱,۲۳۴.۵") << "1300" << "13000";
        // A fraction is accepted only as the untouched stored amount. 1,235.5 differs from the
        // 1,234.5 the field opened with, so it is refused like any typed decimal.
        QTest::newRow("toman book, the remainder kept in a changed amount")
            << QStringLiteral("تومان") << qint64(12'345) << QStringLiteral("۱,۲۳۴.۵") << QStringLiteral("۱,۲۳۵.۵")
            << "";
        QTest::newRow("rial book, left")
            << QStringLiteral("ریال") << qint64(12'345) << QStringLiteral("۱۲,۳۴۵") << QString() << "12345";
    }
    // The description changes in every row, which makes the save a real edit even where the amount
    // is left alone.
    void editKeepsTheStoredAmount() {
        QFETCH(QString, currency);
        QFETCH(qint64, stored);
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        transactions.reset();
        data.reset();
        data = std::make_unique<PartyPageFixture>(currency);
        transactions = makeController<TransactionController>();
        data->addStoredTransaction(stored, true);
        data->reloadUser();
        // The transaction was stored as received, so the whole amount counts in the party's claim
        // sum. This is the starting point for the check after the save.
        QCOMPARE(data->party()->claimSum, stored);
        const auto transaction = data->user->activeBook->bookTransactions.front();
        openHost();
        auto *page = new TransactionEditPage(transaction, data->user->activeBook, data->party(), transactions,
                                             data->ledger);
        window->navigator()->push(page);
        QTEST(page->amountField()->text(), "shown");
        // Tests for null rather than empty, because null is the table's mark for leaving the field
        // alone.
        if (!typed.isNull())
            page->amountField()->setText(typed);
        page->descriptionField()->setText(QStringLiteral("شرح تازه"));
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        // The refusal happens on the page, so no PATCH may reach the server, and the checks for an
        // accepted save are skipped.
        if (sent.isEmpty()) {
            QVERIFY(window->waitForBanner(QStringLiteral("مبلغ معتبر نیست")));
            QCOMPARE(data->requests("PATCH", "book/transaction"), 0);
            return;
        }
        QTRY_COMPARE(window->depth(), 1);
        const auto form = lastForm("PATCH");
        QCOMPARE(field(form, "cost"), sent);
        QCOMPARE(field(form, "description"), QStringLiteral("شرح تازه"));
        // The reload takes the sum from what the server now holds: 12345 when the amount was left,
        // 13000 when it was retyped.
        data->reloadUser();
        QCOMPARE(data->party()->claimSum, sent.toLongLong());
    }

    // A cleared amount stops the save before any request, and the page stays on top of its host.
    void editRefusedKeepsThePage() {
        data->addStoredTransaction(10'000, true);
        data->reloadUser();
        const auto stored = data->user->activeBook->bookTransactions.front();
        openHost();
        auto *page = new TransactionEditPage(stored, data->user->activeBook, data->party(), transactions);
        window->navigator()->push(page);
        page->amountField()->setText(QString());
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QVERIFY(window->waitForBanner(QStringLiteral("مبلغ را وارد کنید")));
        QCOMPARE(window->depth(), 2);
        // This transaction has no bank, so the choice stays hidden.
        QVERIFY(page->bankChoice()->isHidden());
        QCOMPARE(data->requests("PATCH", "book/transaction"), 0);
    }

    // An accepted edit makes the saved PDF outdated, so it must go. A refused edit leaves the
    // invoice as it was, and the PDF with it.
    void editedInvoiceDropsItsStoredDocument_data() {
        QTest::addColumn<bool>("refused");
        QTest::newRow("accepted") << false;
        QTest::newRow("refused") << true;
    }
    void editedInvoiceDropsItsStoredDocument() {
        QFETCH(bool, refused);
        data->addStoredTransaction(30'000, false);
        data->reloadUser();
        const auto stored = data->user->activeBook->bookTransactions.front();
        // The document is found by name, the transaction id plus ".pdf". Another name here would
        // make the accepted row fail.
        QFile document(QDir(data->env->documentsFolder()).filePath(stored->id + QStringLiteral(".pdf")));
        QVERIFY(document.open(QIODevice::WriteOnly));
        document.write("%PDF-old");
        document.close();
        if (refused)
            data->env->server().failNext(QStringLiteral("PATCH"), QStringLiteral("book/transaction"),
                                         DevResponse::message(400, QStringLiteral("نشد")));
        auto commodity = std::make_shared<Commodity>();
        commodity->id = QStringLiteral("c1");
        auto event = std::make_shared<TransactionEditEvent>();
        event->transactionId = stored->id;
        event->amountText = QStringLiteral("3000");
        event->partyId = data->partyId;
        event->request = data->ledger->request(data->partyId);
        // The numbers agree with each other: 2 x 1500 toman is 3000, and the Rial price and total
        // are ten times those, 15000 and 30000.
        event->items = InvoiceItemList{InvoiceItem{commodity, 2, 1500, 15000, 3000, 30000}};
        bool answered = false;
        // The edited state arrives for a refused edit as well, so the same wait ends both rows.
        // The listener must be in place before the event is added.
        transactions->listen(window->window.get(), [&](const TransactionController::StatePtr &state) {
            if (stateAs<TransactionEditedState>(state))
                answered = true;
        });
        transactions->add(std::move(event));
        QTRY_VERIFY(answered);
        // The row's flag is also the expected answer: the file still exists exactly when the edit
        // was refused.
        QCOMPARE(document.exists(), refused);
    }

    // ---- Notes ----

    void noteDateAndTimePicks() {
        // The start time has 52 seconds. The first pick, even of a date, cuts them off, and each
        // pick leaves the other half alone.
        Page *host = openHost();
        auto *sheet = new NoteAddSheet(host, data->partyId, parties, QDateTime(QDate(2024, 3, 31), QTime(14, 37, 52)));
        QVERIFY(sheet->open());
        sheet->applyPickedDate(QDate(2024, 4, 2));
        QCOMPARE(sheet->noteDate(), QDateTime(QDate(2024, 4, 2), QTime(14, 37)));
        sheet->applyPickedTime(QTime(8, 5));
        QCOMPARE(sheet->noteDate(), QDateTime(QDate(2024, 4, 2), QTime(8, 5)));
    }

    // Runs a note's whole life on one server: refused while empty, posted, opened in the detail
    // sheet and deleted after the question.
    void noteAddAndDelete() {
        Page *host = openHost();
        // No pick is made in this case, so the seconds survive and the server must receive
        // 14:37:52 in full.
        const QDateTime fixed(QDate(2024, 3, 31), QTime(14, 37, 52));
        auto *sheet = new NoteAddSheet(host, data->partyId, parties, fixed);
        QVERIFY(sheet->open());
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        QVERIFY(window->waitForBanner(QStringLiteral("متن یادداشت را وارد کنید")));
        // Two lines high.
        const int line = sheet->textField()->fontMetrics().lineSpacing();
        QVERIFY(sheet->textField()->height() >= 2 * line && sheet->textField()->height() < 3 * line + 16);
        // 90 characters are typed and 88 stay, so the field itself enforces the limit.
        typeText(sheet->textField(), QString(90, QLatin1Char('a')));
        QCOMPARE(sheet->textField()->text().size(), 88);
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(data->requests("POST", "accountParty/note"), 1);
        const QJsonObject sent = data->env->server().requestsTo("POST", "accountParty/note").last().json();
        // Converted to local time before comparing, so the check is about the moment and does not
        // depend on the zone the text was written in.
        QCOMPARE(QDateTime::fromString(sent.value("date").toString(), Qt::ISODateWithMs).toLocalTime(), fixed);
        QTRY_COMPARE(data->env->server().state().notes.size(), 1);

        // The id comes from the server's own record. The note below is built by hand, and only
        // with this id does the delete find something to remove.
        const QString noteId = data->env->server().state().notes.first().value("id").toString();
        auto note = std::make_shared<AccountPartyNote>();
        note->id = noteId;
        note->text = QStringLiteral("یادآوری");
        note->dateText = QStringLiteral("۱۱ فروردین ۱۴۰۳");
        note->timeText = QStringLiteral("۱۴:۳۷");
        auto *detail = openNoteDetailSheet(host, note, parties);
        QCOMPARE(detail->dateLine()->text(), QStringLiteral("۱۱ فروردین ۱۴۰۳ - ساعت ۱۴:۳۷"));
        QTest::mouseClick(detail->deleteButton(), Qt::LeftButton);
        QVERIFY(TestWindow::pressAction(window->openLayers<PlatformAlertDialog>().value(0), QStringLiteral("بله")));
        QTRY_COMPARE(data->requests("DELETE", "accountParty/note"), 1);
        QTRY_COMPARE(data->env->server().state().notes.size(), 0);
    }

    // ---- Report range ----

    void reportPresets_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("preset");
        QTest::addColumn<QDate>("start");
        // Preset 1 goes back seven days, from 31 to 24 March, and the range starts at midnight of
        // that day.
        QTest::newRow("past week on 31 March") << QDate(2023, 3, 31) << 1 << QDate(2023, 3, 24);
        // Preset 2 lowers the month and keeps the day number, so 31 February runs over into March:
        // with 28 days in February it becomes 3 March, and in a leap year with 29 days it becomes
        // 2 March.
        QTest::newRow("past month on 31 March") << QDate(2023, 3, 31) << 2 << QDate(2023, 3, 3);
        QTest::newRow("past month on 31 March, leap year") << QDate(2024, 3, 31) << 2 << QDate(2024, 3, 2);
        QTest::newRow("past week over a month's start") << QDate(2024, 3, 3) << 1 << QDate(2024, 2, 25);
    }
    void reportPresets() {
        QFETCH(QDate, today);
        QFETCH(int, preset);
        const QDateTime now(today, QTime(16, 20));
        // The two empty arguments are the oldest and newest entry, which the week and month
        // presets do without. The end is the present moment, not the end of the day.
        const auto range = reportPresetRange(preset, now, {}, {});
        QCOMPARE(range.first, QDateTime(fetched<QDate>("start"), QTime(0, 0)));
        QCOMPARE(range.second, now);
    }

    void reportRangeSheet() {
        Page *host = openHost();
        const QDateTime oldest(QDate(2023, 1, 5), QTime(10, 0));
        const QDateTime newest(QDate(2023, 3, 21), QTime(12, 0));
        // Stays empty until the sheet calls back, so the check below also proves that the callback
        // ran.
        std::optional<std::pair<QDateTime, QDateTime>> asked;
        auto *sheet = openReportRangeSheet(host, QStringLiteral("سارا"), oldest, newest,
                                           [&](QDateTime from, QDateTime to) { asked = {from, to}; });
        QVERIFY(sheet);
        // The labels use the Persian calendar: 5 January 2023 is 1401/10/15, and 21 March 2023 is
        // the first day of 1402.
        QCOMPARE(sheet->startLabel()->text(), QStringLiteral("۱۴۰۱/۱۰/۱۵"));
        QCOMPARE(sheet->endLabel()->text(), QStringLiteral("۱۴۰۲/۰۱/۰۱"));
        // Preset 0, the range from the oldest to the newest entry, is the selected one when the
        // sheet opens.
        QVERIFY(sheet->presetChip(0)->isChecked());
        // Picking a date by hand moves the selection to preset 3, whatever was chosen before.
        sheet->applyPickedStart(QDate(2023, 2, 1));
        QCOMPARE(sheet->selectedPreset(), 3);
        QVERIFY(sheet->presetChip(3)->isChecked() && !sheet->presetChip(0)->isChecked());
        QTest::mouseClick(sheet->presetChip(0), Qt::LeftButton);
        // Going back to preset 0 restores the oldest entry with its time of 10:00, not just its
        // day.
        QCOMPARE(sheet->rangeStart(), oldest);
        QTest::mouseClick(sheet->presetChip(0), Qt::LeftButton);  // tapped again: stays selected
        QVERIFY(sheet->presetChip(0)->isChecked());
        QTest::mouseClick(sheet->reportButton(), Qt::LeftButton);
        QVERIFY(asked && asked->first == oldest && asked->second == newest);
        // Asking for a report does not close the sheet.
        QVERIFY(sheet->isOpen());
    }

    // A pick that would start the range after its end is refused at once,
    // on the sheet, with the message of an empty range; one day for both
    // ends is a range.
    void reportRangeRefusesAReversedPick_data() {
        QTest::addColumn<bool>("pickStart");
        QTest::addColumn<QDate>("picked");
        QTest::addColumn<bool>("taken");
        QTest::newRow("start after the end") << true << QDate(2023, 3, 22) << false;
        QTest::newRow("end before the start") << false << QDate(2023, 1, 4) << false;
        QTest::newRow("start on the end's day") << true << QDate(2023, 3, 21) << true;
        // The comparison has to be by day. The picked end is 5 January at 00:00, earlier than the
        // start at 10:00 on the same day, and is still accepted.
        QTest::newRow("end on the start's day") << false << QDate(2023, 1, 5) << true;
    }
    void reportRangeRefusesAReversedPick() {
        QFETCH(bool, pickStart);
        QFETCH(QDate, picked);
        QFETCH(bool, taken);
        Page *host = openHost();
        const QDateTime oldest(QDate(2023, 1, 5), QTime(10, 0));
        const QDateTime newest(QDate(2023, 3, 21), QTime(12, 0));
        auto *sheet = openReportRangeSheet(host, QStringLiteral("سارا"), oldest, newest, [](QDateTime, QDateTime) {});
        QVERIFY(sheet);
        if (pickStart)
            sheet->applyPickedStart(picked);
        else
            sheet->applyPickedEnd(picked);
        const QDateTime held = pickStart ? sheet->rangeStart() : sheet->rangeEnd();
        // An accepted pick is held as midnight of its day. A refused one leaves the old end with
        // its time, 10:00 or 12:00.
        QCOMPARE(held, taken ? QDateTime(picked, QTime(0, 0)) : (pickStart ? oldest : newest));
        QCOMPARE(sheet->selectedPreset(), taken ? 3 : 0);
        // The labels must follow the held range, also after a refusal, so a refused date never
        // stays on show.
        QCOMPARE(sheet->startLabel()->text(), reportRangeDateText(sheet->rangeStart()));
        QCOMPARE(sheet->endLabel()->text(), reportRangeDateText(sheet->rangeEnd()));
        if (taken)
            QCOMPARE(window->bannerText(), QString());
        else
            QVERIFY(window->waitForBanner(QStringLiteral("در بازه انتخابی تراکنش یا فاکتوری وجود ندارد")));
        QVERIFY(sheet->isOpen());
    }

    // ---- Opening balance ----

    void openingBalanceFieldText_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("grouped") << "1500000" << QStringLiteral("۱,۵۰۰,۰۰۰");
        // What a key press leaves behind: a Latin 5 after grouped Persian digits. The old
        // separators are dropped and the digits grouped again, so 1,500,000 followed by 5 becomes
        // 15,000,005.
        QTest::newRow("regrouped") << QStringLiteral("۱,۵۰۰,۰۰۰5") << QStringLiteral("۱۵,۰۰۰,۰۰۵");
    }
    void openingBalanceFieldText() {
        QFETCH(QString, typed);
        // The leading :: is needed because this test method has the same name and would hide the
        // free function.
        QCOMPARE(::openingBalanceFieldText(typed), fetched<QString>("shown"));
    }

    void openingBalancePosts_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("creditor");
        QTest::addColumn<QString>("ioType");  // empty: nothing posted
        QTest::newRow("creditor") << "1500000" << true << "out";
        QTest::newRow("debtor") << "2000" << false << "in";
        // Zero means there is nothing to record: the sheet closes and no request is made. An empty
        // field is treated differently and is refused.
        QTest::newRow("zero closes") << "0" << true << "";
    }
    void openingBalancePosts() {
        QFETCH(QString, typed);
        QFETCH(bool, creditor);
        QFETCH(QString, ioType);
        Page *host = openHost();
        // The sheet may be deleted once it closes. QPointer turns null then, which is why the
        // checks below accept either a null or a closed sheet.
        QPointer<OpeningBalanceSheet> sheet = openOpeningBalanceSheet(host, data->party(), data->user,
                                                                      QStringLiteral("ریال"), transactions, data->ledger);
        typeText(sheet->amountField()->lineEdit(), typed);
        QTest::mouseClick(creditor ? sheet->creditorButton() : sheet->debtorButton(), Qt::LeftButton);
        if (ioType.isEmpty()) {
            // Checked without waiting, since with no request there is no answer to wait for.
            QVERIFY(!sheet || !sheet->isOpen());
            QCOMPARE(data->requests("POST", "book/transaction"), 0);
            return;
        }
        // Busy: the barrier does not close it.
        QVERIFY(!sheet->isDismissible());
        QTRY_VERIFY(!sheet || !sheet->isOpen());
        const auto form = lastForm("POST");
        // The field regroups while typing, but the form must carry the plain digits.
        QCOMPARE(field(form, "cost"), QString(typed));
        QCOMPARE(field(form, "ioType"), ioType);
        QCOMPARE(field(form, "description"), QStringLiteral("مانده از قبل"));
        QVERIFY(window->waitForBanner(QStringLiteral("با موفقیت ثبت شد")));
        // The ledger took it into the book.
        QTRY_COMPARE(int(data->user->activeBook->bookTransactions.size()), 1);
    }

    // The party's name on the opening balance sheet, whatever its script,
    // keeps its blank toward "از قبل:" (at the left of a right-to-left
    // line): the ink starts past the blank's width at the left and ends at
    // the right.
    void openingBalanceNameBlank_data() {
        // The names differ in script and in their first character, because these decide how the
        // line is ordered and so where the blank ends up.
        QTest::addColumn<QString>("name");
        QTest::newRow("Latin") << QStringLiteral("Hasan");
        QTest::newRow("Persian") << QStringLiteral("حسن");
        QTest::newRow("Latin then Persian") << QStringLiteral("Hasan رضایی");
        QTest::newRow("digits first") << QStringLiteral("123 Co");
    }
    void openingBalanceNameBlank() {
        QFETCH(QString, name);
        // A copy, so the new name does not change the fixture's own party.
        auto party = std::make_shared<AccountParty>(*data->party());
        party->name = name;
        Page *host = openHost();
        // Nothing is saved in this case, so no ledger is passed.
        auto *sheet = openOpeningBalanceSheet(host, party, data->user, QStringLiteral("ریال"), transactions, nullptr);
        QVERIFY(sheet);
        auto *label = sheet->findChild<QLabel *>(QStringLiteral("openingBalanceName"));
        QVERIFY(label);
        // At its preferred width the label has no spare room, so a gap at the left edge is the
        // blank and not left-over space.
        label->resize(label->sizeHint());
        const QImage image = label->grab().toImage();
        // The corner pixel serves as the background colour, so any pixel that differs from it
        // counts as ink.
        const QRgb background = image.pixel(0, 0);
        // The start values lie outside the image on both sides. If no ink is found, right stays -1
        // and the check after the loops fails.
        int left = image.width(), right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != background) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        QVERIFY(right >= 0);
        const int blank = label->fontMetrics().horizontalAdvance(QLatin1Char(' '));
        // Font metrics are in logical pixels and the grabbed image in device pixels, so the blank
        // is scaled. The factor 0.6 leaves room for glyphs that reach past their own box: a blank
        // 5 wide at ratio 2 requires ink from pixel 6.
        const qreal ratio = image.devicePixelRatio();
        QVERIFY2(left >= int(blank * ratio * 0.6), qPrintable(QStringLiteral("ink from %1").arg(left)));
        QVERIFY2(right >= image.width() - int(blank * ratio * 0.6), qPrintable(QStringLiteral("ink to %1").arg(right)));
    }

    // An empty amount is refused before the sheet turns busy, so it stays open and can still be
    // dismissed.
    void openingBalanceEmptyAmount() {
        Page *host = openHost();
        auto *sheet = openOpeningBalanceSheet(host, data->party(), data->user, QStringLiteral("ریال"), transactions,
                                              data->ledger);
        QTest::mouseClick(sheet->debtorButton(), Qt::LeftButton);
        QVERIFY(window->waitForBanner(QStringLiteral("مبلغ را وارد کنید")));
        QVERIFY(sheet->isOpen() && sheet->isDismissible());
    }
};

// Supplies main and the application object for the widgets. The moc include after it is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TransactionSheetsTest)
#include "tst_transactionsheets.moc"
