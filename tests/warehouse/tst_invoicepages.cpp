// The invoice pages against the stand-in server: the create request, the SMS
// box, the picker's commodities, the saved dialog and share sheet (one
// result, whatever the road), the edit page's rebuild with a deleted
// commodity and an unchanged edit.

#include "ui/MoneyField.h"
#include "ui/LimitedTextEdit.h"
#include "core/storage/Preferences.h"
#include "home/data/LedgerStates.h"
#include "ledger/AccountPartyPage.h"
#include "ledger/PartyPageFixture.h"
#include "support/StateRecorder.h"
#include "home/data/TransactionController.h"
#include "ui/ImageAttachmentField.h"
#include "ui/OutlinedTextField.h"
#include "ui/PartyStatusLook.h"
#include "ui/pdf/PdfSaveDialog.h"
#include "warehouse/CommodityPickerSheet.h"
#include "core/ServiceRegistry.h"
#include "warehouse/InvoiceCreatePage.h"
#include "warehouse/InvoiceEditPage.h"
#include "warehouse/InvoiceItemDialog.h"
#include "warehouse/InvoiceShareSheet.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Returns the first part of that name as text. A field that was not sent gives "<absent>", which
// keeps it apart from one that was sent empty.
QString field(const QList<MultipartPart> &parts, const QString &name) {
    for (const auto &part : parts)
        if (part.name == name)
            return QString::fromUtf8(part.data);
    return QStringLiteral("<absent>");
}

}  // namespace

class InvoicePagesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PartyPageFixture> data;
    std::unique_ptr<TestWindow> window;
    // The same controller that the open page was given. The open helpers replace it for each page
    // they open.
    std::shared_ptr<TransactionController> transactions;
    // In the order of the rows in setUpBook(): 0 is the commodity with a buy price and whole
    // stock, 1 the one with fractional stock, 2 the one without a buy price.
    QStringList commodityIds;
    // What the invoice page closed with, once per close.
    QList<std::shared_ptr<BookTransaction>> results;
    // Counted apart from results, so that a page closing without an invoice, or closing twice, can
    // be told from one proper close.
    int closes = 0;

    // Makes the fixture for a book in the given currency and puts three commodities on the server.
    // The order matters: the ledger goes into the registry before a page is opened, and the user
    // is reloaded after the commodities are stored.
    void setUpBook(const QString &currency) {
        data = std::make_unique<PartyPageFixture>(currency);
        // The pages' controllers hand their answers to the registry's
        // ledger: the fixture's is that one.
        serviceRegistry().put(data->ledger);
        DevState &state = data->env->server().state();
        commodityIds.clear();
        // name, unit, stock, buy price, sell price (Toman)
        const QList<std::tuple<QString, QString, double, qint64, qint64>> rows{
            {QStringLiteral("پیچ"), QStringLiteral("عدد"), 50, 1000, 1200},
            {QStringLiteral("پارچه"), QStringLiteral("متر"), 20.5, 800, 1000},
            {QStringLiteral("چسب"), QStringLiteral("عدد"), 5, 0, 100}};
        for (const auto &[name, unit, amount, buy, sell] : rows) {
            const QString id = state.newId();
            QJsonObject commodity{{"id", id}, {"user", data->serverUser->id}, {"name", name}, {"unit", unit},
                                  {"amount", amount}, {"sellPrice", QJsonValue(sell)}};
            // A buy price of 0 means that the key is left out altogether. The "no buy price" rows
            // of itemSheetPrefill_data() use that commodity.
            if (buy > 0)
                commodity.insert("buyPrice", QJsonValue(buy));
            state.commodities.append(commodity);
            commodityIds << id;
        }
        // The user record was read before the commodities existed. Without this reload data->user
        // would not have them, and the pages take their list from there.
        data->reloadUser();
    }

    BookCurrency currency() const { return data->user->activeBook->bookCurrency; }

    // Puts an empty page underneath first, so that the invoice page has something to go back to.
    // The callback runs when the page closes; a null result raises closes but adds nothing to
    // results.
    void pushPage(InvoicePage *page) {
        window->open(new Page());
        window->navigator()->push(page, window->navigator(), [this](const std::shared_ptr<BookTransaction> &saved) {
            ++closes;
            if (saved)
                results << saved;
        });
    }

    // Opens the page for a new invoice, a sale unless told otherwise: outcome is the direction
    // that createRequest() finds as "out" in the form. Call it after the last reloadUser(), since
    // the party, the user and the commodities are read here.
    InvoiceCreatePage *openCreatePage(BookTransActionType direction = BookTransActionType::outcome) {
        transactions = makeController<TransactionController>();
        InvoiceCreateRequest request;
        request.party = data->party();
        request.user = data->user;
        request.direction = direction;
        request.currency = currency();
        request.commodities = data->user->wareHouse->commodities;
        request.transactions = transactions;
        request.ledger = data->ledger;
        request.request = data->ledger->request(data->partyId);
        auto *page = new InvoiceCreatePage(std::move(request));
        pushPage(page);
        return page;
    }

    // Looks the commodity up in the user's warehouse at each call instead of keeping a pointer, so
    // a test sees the stock as it is then, as with the 47 left in partyPageHandsOnceToLedger().
    // Gives null when the id is not there.
    std::shared_ptr<Commodity> commodity(int index) const {
        for (const auto &c : data->user->wareHouse->commodities)
            if (c->id == commodityIds.at(index))
                return c;
        return nullptr;
    }

    // Picks the commodity on the page and adds it through the item sheet.
    void addLine(InvoicePage *page, const QString &id, const QString &quantity, const QString &price = QString()) {
        std::shared_ptr<Commodity> picked;
        // Searches the page's own list, because the page works on copies, and a commodity already
        // on the invoice is not in it.
        for (const auto &c : page->available())
            if (c->id == id)
                picked = c;
        // A failed QVERIFY returns from this helper only. The test that called it is marked as
        // failed but goes on with its next line.
        QVERIFY(picked);
        // Taken before the sheet opens, so that the wait below works for a second or third line as
        // well as for the first.
        const size_t before = page->items().size();
        page->openItemSheet(picked);
        auto *sheet = window->openLayer<InvoiceItemDialog>(QStringLiteral("invoiceItemSheet"));
        QVERIFY(sheet);
        sheet->quantityField()->setText(quantity);
        // A null price leaves the sheet's prefilled price as it is. An empty but non-null string
        // would be typed in and clear the field.
        if (!price.isNull())
            sheet->priceField()->setText(price);
        QTest::mouseClick(sheet->addButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return page->items().size() == before + 1; }));
        // Waits until the sheet has gone, so that the next search by this layer name cannot find
        // the old one.
        QTRY_VERIFY(!window->openLayer<InvoiceItemDialog>(QStringLiteral("invoiceItemSheet")));
    }

    // The parts of the newest request with this verb: POST for a new invoice, PATCH for an edit.
    // With no such request the list is empty, and field() then gives "<absent>" for any name.
    QList<MultipartPart> lastForm(const char *verb) const {
        const auto sent = data->env->server().requestsTo(QString::fromLatin1(verb), "book/transaction");
        return sent.isEmpty() ? QList<MultipartPart>() : sent.last().multipart();
    }

    // Polls until the dialog is open and returns it, or null when the wait runs out. The result of
    // qWaitFor is dropped on purpose, since the pointer already tells the outcome. The save has
    // been answered by then, so callers read the request after this.
    PlatformAlertDialog *waitForSavedDialog() {
        PlatformAlertDialog *dialog = nullptr;
        static_cast<void>(QTest::qWaitFor([&] {
            return (dialog = window->openLayer<PlatformAlertDialog>(QStringLiteral("invoiceSavedDialog"))) != nullptr;
        }));
        return dialog;
    }

    // A stored sale invoice of the party: each line {commodity id, amount, price}.
    std::shared_ptr<BookTransaction> storedInvoice(const QList<std::tuple<QString, double, qint64>> &lines,
                                                   qint64 cost) {
        DevState &state = data->env->server().state();
        // The movements are written into the invoice's record alone. The stock of the commodities
        // is not changed here, and an id may be one that no commodity has.
        QJsonArray movements;
        for (const auto &[id, amount, price] : lines)
            movements.append(QJsonObject{{"id", state.newId()}, {"commodity", id}, {"amount", amount},
                                         {"price", QJsonValue(price)}, {"type", "out"}, {"unit", "عدد"},
                                         {"date", DevState::now()}});
        // The cost is in Rial while the lines' prices are in Toman, so a matching invoice has ten
        // times the sum of its lines: 2 x 1200 + 1.5 x 1000 = 3900 Toman is a cost of 39000.
        QJsonObject record{{"id", state.newId()}, {"user", data->serverUser->id}, {"book", data->bookId},
                           {"accountParty", data->partyId}, {"cost", QJsonValue(cost)}, {"ioType", "out"},
                           {"haveCommodity", true}, {"commodities", movements},
                           {"description", QStringLiteral("فاکتور قبلی")}, {"date", DevState::now()}};
        state.transactions.append(record);
        // Brings the stored invoice into the party's sums, which the balance line of the edit page
        // starts from.
        data->reloadUser();
        // Read from the public JSON, like a record the server sends, so the caller gets an object
        // of its own.
        return BookTransaction::fromJson(DevState::publicJson(record));
    }

    // Opens the page for a stored invoice. The request names no direction, as the transaction
    // carries its own ioType. Call storedInvoice() first, because its reload comes before the
    // party and the commodities are read here.
    InvoiceEditPage *openEditPage(const std::shared_ptr<BookTransaction> &transaction) {
        transactions = makeController<TransactionController>();
        InvoiceEditRequest request;
        request.transaction = transaction;
        request.commodities = data->user->wareHouse->commodities;
        request.party = data->party();
        request.currency = currency();
        request.transactions = transactions;
        request.request = data->ledger->request(data->partyId);
        auto *page = new InvoiceEditPage(std::move(request));
        pushPage(page);
        return page;
    }

private Q_SLOTS:
    // Makes just the window and clears the results. The fixture is left to the tests, because its
    // currency, and in smsBox() the phone, differs from row to row.
    void init() {
        window = std::make_unique<TestWindow>();
        results.clear();
        closes = 0;
    }
    // The window goes first, while the controller and the fixture that its pages were given still
    // exist. The PDF chooser is set for the whole program, so it is taken back here and cannot
    // answer for a later test.
    void cleanup() {
        window.reset();
        transactions.reset();
        data.reset();
        setPdfSaveChooser({});
    }

    // The request of a new invoice: the cost in Rial (x 10 in a toman book)
    // and the lines as JSON, a fraction kept as typed.
    void createRequest_data() {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<QString>("total");
        // 2 x 15 = 30 and 0.29 x 1000 = 290 make 320 Toman, which go out as 3200 Rial.
        QTest::newRow("toman") << QStringLiteral("تومان") << QStringLiteral("3200") << QStringLiteral("۳۲۰ تومان");
        // The same typing in a Rial book: 15 Rial are cut to 1 Toman and 1,000 Rial are 100. The
        // lines are 2 and 29, together 31 Toman or 310 Rial, not the 320 that the typed prices
        // would suggest.
        QTest::newRow("rial") << QStringLiteral("ریال") << QStringLiteral("310") << QStringLiteral("۳۱۰ ریال");
    }
    void createRequest() {
        QFETCH(QString, currency);
        QFETCH(QString, cost);
        QFETCH(QString, total);
        setUpBook(currency);
        InvoiceCreatePage *page = openCreatePage();
        addLine(page, commodityIds[0], QStringLiteral("۲"), QStringLiteral("۱۵"));
        addLine(page, commodityIds[1], QStringLiteral("0.29"), QStringLiteral("1,000"));
        QCOMPARE(page->totalLabel()->text(), total);
        // Typed with blanks at both ends; the form must carry the text without them.
        page->descriptionField()->setPlainText(QStringLiteral("  فروش نقدی "));
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QVERIFY(waitForSavedDialog());

        const auto form = lastForm("POST");
        QCOMPARE(field(form, "cost"), cost);
        QCOMPARE(field(form, "ioType"), QStringLiteral("out"));
        QCOMPARE(field(form, "accountParty"), data->partyId);
        QCOMPARE(field(form, "description"), QStringLiteral("فروش نقدی"));
        QCOMPARE(field(form, "sendNotificationSms"), QStringLiteral("false"));
        // A rial book reads "۱۵" as 1 Toman, a toman book as 15.
        const qint64 screwPrice = currency == QStringLiteral("ریال") ? 1 : 15;
        // The lines' prices go out in Toman in both kinds of book, while the cost beside them is
        // in Rial.
        const qint64 clothPrice = currency == QStringLiteral("ریال") ? 100 : 1000;
        // The lines travel as one form field that holds a JSON array as text.
        const QJsonArray lines = QJsonDocument::fromJson(field(form, "commodities").toUtf8()).array();
        QCOMPARE(lines.size(), 2);
        // Compares the whole object, so a further key in a line would fail the test as much as a
        // wrong value.
        QCOMPARE(lines[0].toObject(), (QJsonObject{{"id", commodityIds[0]}, {"amount", 2}, {"price", screwPrice}}));
        QCOMPARE(lines[1].toObject(), (QJsonObject{{"id", commodityIds[1]}, {"amount", 0.29}, {"price", clothPrice}}));
    }

    // Without lines the total is zero. The page must refuse the save itself, with a message and
    // without a request to the server.
    void saveWithoutLines() {
        setUpBook(QStringLiteral("ریال"));
        InvoiceCreatePage *page = openCreatePage();
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QVERIFY(window->waitForBanner(QStringLiteral("مبلغ معتبر نیست")));
        QCOMPARE(data->requests("POST", "book/transaction"), 0);
        // The button is back for another try.
        QTRY_VERIFY(page->saveButton()->isVisible());
    }

    // The box flips only on the controller's yes, also when switching off.
    void smsBox_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("sent");
        QTest::newRow("with phone") << QStringLiteral("09121111111") << QStringLiteral("true");
        QTest::newRow("without phone") << QString() << QStringLiteral("false");
    }
    // Makes its own fixture because setUpBook() takes no phone number, and stores one commodity so
    // that the invoice can be saved at the end.
    void smsBox() {
        QFETCH(QString, phone);
        QFETCH(QString, sent);
        data = std::make_unique<PartyPageFixture>(QStringLiteral("ریال"), false, phone);
        commodityIds.clear();
        DevState &state = data->env->server().state();
        const QString id = state.newId();
        state.commodities.append(QJsonObject{{"id", id}, {"user", data->serverUser->id}, {"name", "پیچ"},
                                             {"unit", "عدد"}, {"amount", 3}, {"sellPrice", 500}});
        commodityIds << id;
        data->reloadUser();
        InvoiceCreatePage *page = openCreatePage();
        const bool available = !phone.isEmpty();
        QTest::mouseClick(page->smsBox(), Qt::LeftButton);
        if (available) {
            // The box is switched on, off and on again, with a wait after each click because the
            // change comes with the controller's answer. It ends switched on, so the form must say
            // "true".
            QTRY_VERIFY(page->sendsSms());
            QVERIFY(page->smsBox()->isChecked());
            QTest::mouseClick(page->smsBox(), Qt::LeftButton);
            QTRY_VERIFY(!page->sendsSms());
            QVERIFY(!page->smsBox()->isChecked());
            QTest::mouseClick(page->smsBox(), Qt::LeftButton);
            QTRY_VERIFY(page->sendsSms());
        } else {
            // The banner is awaited before the box is looked at. Checked straight after the click,
            // the box would be off even if the answer were about to switch it on.
            QVERIFY(window->waitForBanner(QStringLiteral(
                "شماره همراه طرف حساب وارد نشده، ابتدا از قسمت ویرایش طرف حساب شماره همراه را وارد کنید")));
            QVERIFY(!page->smsBox()->isChecked());
        }
        addLine(page, id, QStringLiteral("1"));
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QVERIFY(waitForSavedDialog());
        // Without a phone the field is still sent, as "false", and not left out.
        QCOMPARE(field(lastForm("POST"), "sendNotificationSms"), sent);
    }

    // A commodity on the invoice is never offered, also by a search answered
    // before it was picked; a removed line brings it back at the top.
    void pickerOffersAvailableOnly() {
        // Follows one commodity from the picker onto the invoice and back. The picker is opened
        // three times, to see that it never offers what the invoice holds, whether its list comes
        // from a new search or from the last one.
        setUpBook(QStringLiteral("ریال"));
        InvoiceCreatePage *page = openCreatePage();
        // The page works on copies of the warehouse's records.
        QCOMPARE(page->available().size(), size_t(3));
        // The pointers differ, so changes the page makes to its list do not touch the warehouse's
        // records.
        QVERIFY(page->available()[0] != commodity(0));

        QTest::mouseClick(page->addItemButton(), Qt::LeftButton);
        auto *picker = window->openLayer<CommodityPickerSheet>(QStringLiteral("commodityPicker"));
        QVERIFY(picker);
        QCOMPARE(picker->shown().size(), size_t(3));
        // A search for "پ" finds "پیچ" and "پارچه".
        typeText(picker->searchField()->lineEdit(), QStringLiteral("پ"));
        // The search is answered later, so the size is polled. The third commodity has no such
        // letter in its name and drops out.
        QTRY_COMPARE(picker->shown().size(), size_t(2));
        picker->pick(0);
        auto *sheet = window->openLayer<InvoiceItemDialog>(QStringLiteral("invoiceItemSheet"));
        QVERIFY(sheet);
        sheet->quantityField()->setText(QStringLiteral("1"));
        QTest::mouseClick(sheet->addButton(), Qt::LeftButton);
        QTRY_COMPARE(page->items().size(), size_t(1));
        // Read back from the line, so the test does not depend on which of the two matches came
        // first.
        const QString onInvoice = page->items()[0].commodity->id;

        // Opened again: the last search's list, without the line's commodity.
        QTest::mouseClick(page->addItemButton(), Qt::LeftButton);
        picker = window->openLayer<CommodityPickerSheet>(QStringLiteral("commodityPicker"));
        QVERIFY(picker);
        // The last search found two and one of them is now on the invoice, which leaves one.
        QCOMPARE(picker->shown().size(), size_t(1));
        QVERIFY(picker->shown()[0]->id != onInvoice);
        // Closed and waited for, so that the search by name after the next click finds the new
        // picker and not this one.
        picker->close();
        QTRY_VERIFY(!window->openLayer<CommodityPickerSheet>(QStringLiteral("commodityPicker")));

        // A search for a name that is only on the invoice finds nothing.
        const QString name = page->items()[0].commodity->name;
        QTest::mouseClick(page->addItemButton(), Qt::LeftButton);
        picker = window->openLayer<CommodityPickerSheet>(QStringLiteral("commodityPicker"));
        picker->searchField()->setText(name);
        QTRY_COMPARE(picker->shown().size(), size_t(0));
        // The text for a search without a match. An empty warehouse has another one, see
        // emptyWarehousePicker().
        QCOMPARE(picker->emptyText()->text(), QStringLiteral("موردی یافت نشد"));
        picker->close();
        QTRY_VERIFY(!window->openLayer<CommodityPickerSheet>(QStringLiteral("commodityPicker")));

        // Removing the line puts the commodity back at the top.
        page->removeItemAt(0);
        QTRY_VERIFY(page->items().empty());
        QCOMPARE(page->available().size(), size_t(3));
        // The commodity comes back in first place, wherever it stood before it was picked.
        QCOMPARE(page->available()[0]->id, onInvoice);
        QCOMPARE(page->totalLabel()->text(), QStringLiteral("۰ ریال"));
    }

    // Uses the fixture without setUpBook(), so the server has no commodity, and the picker must
    // say that none is recorded yet instead of that nothing was found.
    void emptyWarehousePicker() {
        data = std::make_unique<PartyPageFixture>(QStringLiteral("ریال"));
        InvoiceCreatePage *page = openCreatePage();
        page->openPicker();
        auto *picker = window->openLayer<CommodityPickerSheet>(QStringLiteral("commodityPicker"));
        QVERIFY(picker);
        QCOMPARE(picker->emptyText()->text(), QStringLiteral("کالایی هنوز ثبت نشده"));
    }

    void itemSheetPrefill_data() {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("price");
        // A sale starts from the sell price, turned into the book's currency: 1200 Toman show as
        // 12,000 Rial.
        QTest::newRow("sale, rial") << QStringLiteral("ریال") << int(BookTransActionType::outcome) << 0
                                    << QStringLiteral("۱۲,۰۰۰");
        // A purchase starts from the buy price, 1000 Toman here, and not from the sell price of
        // 1200.
        QTest::newRow("purchase, toman") << QStringLiteral("تومان") << int(BookTransActionType::income) << 0
                                         << QStringLiteral("۱,۰۰۰");
        // A commodity without a buy price starts at 0. Its sell price of 100 is not taken instead.
        QTest::newRow("purchase, no buy price, toman") << QStringLiteral("تومان")
                                                       << int(BookTransActionType::income) << 2 << QStringLiteral("۰");
        QTest::newRow("purchase, no buy price, rial") << QStringLiteral("ریال") << int(BookTransActionType::income)
                                                      << 2 << QStringLiteral("۰");
    }
    // Opens the item sheet for one commodity, checks the price it starts with, then presses add
    // with the quantity still empty.
    void itemSheetPrefill() {
        QFETCH(QString, currency);
        QFETCH(int, direction);
        QFETCH(int, index);
        QFETCH(QString, price);
        setUpBook(currency);
        InvoiceCreatePage *page = openCreatePage(BookTransActionType(direction));
        std::shared_ptr<Commodity> picked;
        for (const auto &c : page->available())
            if (c->id == commodityIds.at(index))
                picked = c;
        QVERIFY(picked);
        page->openItemSheet(picked);
        auto *sheet = window->openLayer<InvoiceItemDialog>(QStringLiteral("invoiceItemSheet"));
        QVERIFY(sheet);
        QCOMPARE(sheet->priceField()->text(), price);
        QVERIFY(sheet->quantityField()->text().isEmpty());
        // A refusal keeps the sheet open with its message.
        QTest::mouseClick(sheet->addButton(), Qt::LeftButton);
        QVERIFY(window->waitForBanner(QStringLiteral("مقدار را وارد کنید")));
        QVERIFY(window->openLayer<InvoiceItemDialog>(QStringLiteral("invoiceItemSheet")));
        // The refusal must leave the invoice as it was: the sheet stays open and no line has been
        // added.
        QVERIFY(page->items().empty());
    }

    // After the save the page closes once with the saved invoice, whichever
    // way the user leaves; the dialog and the sheet ignore Escape.
    void savedRoads_data() {
        QTest::addColumn<QString>("road");
        QTest::newRow("dialog back") << QStringLiteral("dialog");
        QTest::newRow("share sheet back") << QStringLiteral("sheet");
        QTest::newRow("issue then back") << QStringLiteral("issue");
    }
    // Saves one sale and leaves by the road of the row: from the dialog, from the share sheet, or
    // from the share sheet after a PDF was issued. All of them meet again at the closing checks.
    void savedRoads() {
        QFETCH(QString, road);
        setUpBook(QStringLiteral("ریال"));
        const QString savedFile = QDir(data->env->documentsFolder()).filePath(QStringLiteral("saved.pdf"));
        // Answers the question for a file name without a dialog on the screen. The path is
        // captured by value, so the chooser stays valid until cleanup() removes it.
        setPdfSaveChooser([savedFile](const QString &) -> std::optional<QString> { return savedFile; });
        InvoiceCreatePage *page = openCreatePage();
        // No price is given, so the prefilled sell price counts: 2 x 1200 = 2400 Toman, the cost
        // of 24000 Rial checked at the end.
        addLine(page, commodityIds[0], QStringLiteral("2"));
        // Two clicks post once.
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        // Goes round the button. The page itself must refuse a second save while one is running;
        // hiding or disabling the button would not be enough.
        page->save();
        PlatformAlertDialog *dialog = waitForSavedDialog();
        QVERIFY(dialog);
        QCOMPARE(data->requests("POST", "book/transaction"), 1);
        QCOMPARE(dialog->messageLabel()->text(), QStringLiteral("فروش کالا با موفقیت ثبت شد"));
        QTest::keyClick(dialog, Qt::Key_Escape);
        TestWindow::tapBarrier(dialog);
        // Lets pending events run, so that a close started by Escape or by the tap would show
        // before the next check.
        TestWindow::settle();
        QVERIFY(window->openLayer<PlatformAlertDialog>(QStringLiteral("invoiceSavedDialog")));

        if (road == QStringLiteral("dialog")) {
            QVERIFY(TestWindow::pressAction(dialog, QStringLiteral("بازگشت")));
        } else {
            QVERIFY(TestWindow::pressAction(dialog, QStringLiteral("صدور فاکتور")));
            InvoiceShareSheet *sheet = nullptr;
            // The assignment is part of the polled condition: QTRY_VERIFY repeats it until the
            // sheet is there. The extra brackets show that the assignment is meant.
            QTRY_VERIFY((sheet = window->openLayer<InvoiceShareSheet>(QStringLiteral("invoiceShareSheet"))));
            // A sale starts with this footnote. For a purchase the field is empty, as
            // cardOptionWithCardNumber() checks.
            QCOMPARE(sheet->footnoteField()->text(), QStringLiteral("از خرید شما سپاسگزاریم"));
            QTest::keyClick(sheet, Qt::Key_Escape);
            TestWindow::tapBarrier(sheet);
            TestWindow::settle();
            QVERIFY(window->openLayer<InvoiceShareSheet>(QStringLiteral("invoiceShareSheet")));
            // No card number saved: the option stays off.
            QTest::mouseClick(sheet->cardBox(), Qt::LeftButton);
            // Waiting for the message first makes sure the controller has answered, so the two
            // checks below cannot pass just by coming too early.
            QVERIFY(window->waitForBanner(QStringLiteral("ابتدا از قسمت ویرایش پروفایل، شماره کارت خود را وارد کنید")));
            QVERIFY(!sheet->includeCardNumber());
            QVERIFY(!sheet->cardBox()->isChecked());
            if (road == QStringLiteral("issue")) {
                QTest::mouseClick(sheet->balanceBox(), Qt::LeftButton);
                // Read without waiting, unlike the card option: the balance box must switch at
                // once.
                QVERIFY(sheet->includeBalance());
                QTest::mouseClick(sheet->shareButton(), Qt::LeftButton);
                // The file is written after the click. A new QFileInfo is made at each poll, so an
                // old size is not read again from its cache.
                QTRY_VERIFY(QFileInfo(savedFile).size() > 0);
                QTRY_VERIFY(!page->loading().isShown());
                // The sheet stays for another go.
                QVERIFY(window->openLayer<InvoiceShareSheet>(QStringLiteral("invoiceShareSheet")));
            }
            QTest::mouseClick(sheet->backButton(), Qt::LeftButton);
        }
        // Whatever the road, there must be one close and one invoice. A page that closed from both
        // the dialog and the sheet would count two.
        QTRY_COMPARE(closes, 1);
        QCOMPARE(results.size(), 1);
        QVERIFY(results[0]);
        QCOMPARE(results[0]->cost, qint64(24000));
        QVERIFY(results[0]->haveCommodity);
    }

    // The counterpart to the refused card box in savedRoads(): with a number saved the option goes
    // on. The invoice is a purchase, so the dialog's text and the footnote differ from those of a
    // sale as well.
    void cardOptionWithCardNumber() {
        setUpBook(QStringLiteral("ریال"));
        saveCardNumber(QStringLiteral("6037991234567890"));
        InvoiceCreatePage *page = openCreatePage(BookTransActionType::income);
        addLine(page, commodityIds[0], QStringLiteral("1"));
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        PlatformAlertDialog *dialog = waitForSavedDialog();
        QCOMPARE(dialog->messageLabel()->text(), QStringLiteral("خرید کالا با موفقیت ثبت شد"));
        QVERIFY(TestWindow::pressAction(dialog, QStringLiteral("صدور فاکتور")));
        InvoiceShareSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = window->openLayer<InvoiceShareSheet>(QStringLiteral("invoiceShareSheet"))));
        QVERIFY(sheet->footnoteField()->text().isEmpty());
        QTest::mouseClick(sheet->cardBox(), Qt::LeftButton);
        QTRY_VERIFY(sheet->includeCardNumber());
        QVERIFY(sheet->cardBox()->isChecked());
        QTest::mouseClick(sheet->cardBox(), Qt::LeftButton);
        // Switching off asks the controller again and gets the same answer as before, so the page
        // has to turn the option round on that answer instead of simply setting it.
        QTRY_VERIFY(!sheet->includeCardNumber());
    }

    // The stand-in keeps the stock in step with the invoice's lines.
    void stockFollowsInvoice() {
        // Uses the commodity with the fractional stock: 20.5 - 2.5 = 18.
        setUpBook(QStringLiteral("ریال"));
        InvoiceCreatePage *page = openCreatePage();
        addLine(page, commodityIds[1], QStringLiteral("2.5"));
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QVERIFY(waitForSavedDialog());
        DevState &state = data->env->server().state();
        // Looked up after the save, so the pointer leads to the record as the save left it.
        const QJsonObject *cloth = state.find(state.commodities, data->serverUser->id, commodityIds[1]);
        QCOMPARE(cloth->value("amount").toDouble(), 18.0);
    }

    // A line whose commodity left the warehouse shows as deleted, never
    // returns to the picker, and is sent back unchanged.
    void editWithDeletedCommodity() {
        setUpBook(QStringLiteral("ریال"));
        const QString goneId = QStringLiteral("gone-commodity");
        // The first line is in the warehouse, the second has an id that no commodity there has. 2
        // x 1200 + 1.5 x 1000 = 3900 Toman, stored as 39000 Rial.
        auto stored = storedInvoice({{commodityIds[0], 2, 1200}, {goneId, 1.5, 1000}}, 39000);
        InvoiceEditPage *page = openEditPage(stored);
        QCOMPARE(page->items().size(), size_t(2));
        // The commodity's name is lost with its record, so a fixed text stands in for it. The unit
        // can still be shown, because the movement carries its own.
        QCOMPARE(page->items()[1].commodity->name, QStringLiteral("کالا از انبار حذف شده"));
        QCOMPARE(page->items()[1].commodity->unit, QStringLiteral("عدد"));
        // 1.5 x 1000 = 1500 Toman, or 15000 Rial: the total comes from the stored movement and
        // does not need the commodity.
        QCOMPARE(page->items()[1].lineTotalRial, qint64(15000));
        QCOMPARE(page->totalLabel()->text(), QStringLiteral("۳۹,۰۰۰ ریال"));
        // Three in the warehouse, less the one on the first line. The deleted commodity is not
        // among the three and takes nothing off.
        QCOMPARE(page->available().size(), size_t(2));
        QCOMPARE(page->descriptionField()->toPlainText(), QStringLiteral("فاکتور قبلی"));

        // Saved as it is: both lines go back and the stand-in keeps them.
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        PlatformAlertDialog *dialog = waitForSavedDialog();
        QVERIFY(dialog);
        const auto form = lastForm("PATCH");
        QCOMPARE(field(form, "cost"), QStringLiteral("39000"));
        const QJsonArray lines = QJsonDocument::fromJson(field(form, "commodities").toUtf8()).array();
        QCOMPARE(lines.size(), 2);
        // The id goes back although no commodity has it. Dropping the line would change the
        // invoice and leave it at odds with its cost.
        QCOMPARE(lines[1].toObject().value("id").toString(), goneId);
        QVERIFY(TestWindow::pressAction(dialog, QStringLiteral("بازگشت")));
        QTRY_COMPARE(results.size(), 1);
        QCOMPARE(results[0]->commodities.size(), size_t(2));
        QCOMPARE(results[0]->commodities[1]->commodity, goneId);
        QCOMPARE(results[0]->commodities[1]->unit.value_or(QString()), QStringLiteral("عدد"));
    }

    // A removed line normally returns its commodity to the list, as in
    // pickerOffersAvailableOnly(). Here there is none to return, so the list has three entries
    // before and after.
    void removingDeletedLineOffersNothing() {
        setUpBook(QStringLiteral("ریال"));
        auto stored = storedInvoice({{QStringLiteral("gone"), 1, 1000}}, 10000);
        InvoiceEditPage *page = openEditPage(stored);
        QCOMPARE(page->available().size(), size_t(3));
        page->removeItemAt(0);
        QTRY_VERIFY(page->items().empty());
        QCOMPARE(page->available().size(), size_t(3));
        QCOMPARE(page->totalLabel()->text(), QStringLiteral("۰ ریال"));
    }

    // One commodity on two lines: the delete sign removes the row pressed.
    void removesTheRowPressed_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<double>("kept");
        QTest::addColumn<QString>("total");
        // Row 1 goes, and 2 x 1200 = 2400 stays.
        QTest::newRow("second row") << 1 << 2.0 << QStringLiteral("۲,۴۰۰ تومان");
        // Row 0 goes, and 5 x 1000 = 5000 stays. Either case alone could pass with code that
        // always removes the same row.
        QTest::newRow("first row") << 0 << 5.0 << QStringLiteral("۵,۰۰۰ تومان");
    }
    // Both lines have the same commodity id, so a removal that searched by id could hit the wrong
    // one. The quantity that is left tells which row went.
    void removesTheRowPressed() {
        QFETCH(int, row);
        QFETCH(double, kept);
        setUpBook(QStringLiteral("تومان"));
        auto stored = storedInvoice({{commodityIds[0], 2, 1200}, {commodityIds[0], 5, 1000}}, 74000);
        InvoiceEditPage *page = openEditPage(stored);
        QCOMPARE(page->items().size(), size_t(2));
        // 2 x 1200 + 5 x 1000 = 7400 Toman before the removal.
        QCOMPARE(page->totalLabel()->text(), QStringLiteral("۷,۴۰۰ تومان"));
        page->removeItemAt(row);
        QTRY_COMPARE(page->items().size(), size_t(1));
        QCOMPARE(page->items()[0].quantity, kept);
        QTEST(page->totalLabel()->text(), "total");
    }

    // One commodity on two lines of a saved invoice: the picker offers it
    // again only once no line holds it, and then once; an add while a line
    // holds it is refused with the reason.
    void oneCommodityOnTwoLines_data() {
        QTest::addColumn<int>("firstRemoved");
        QTest::newRow("first row first") << 0;
        QTest::newRow("second row first") << 1;
    }
    // Removes the two lines in either order and watches the list in between, when one line still
    // holds the commodity.
    void oneCommodityOnTwoLines() {
        QFETCH(int, firstRemoved);
        setUpBook(QStringLiteral("ریال"));
        const QString twice = commodityIds[0];
        auto stored = storedInvoice({{twice, 2, 1200}, {twice, 5, 1000}}, 74000);
        InvoiceEditPage *page = openEditPage(stored);
        // Counts how often the page offers a commodity. It reads the page's list at each call, so
        // one lambda serves before and after a removal.
        const auto offered = [page](const QString &id) {
            return std::count_if(page->available().begin(), page->available().end(),
                                 [&](const auto &commodity) { return commodity->id == id; });
        };
        // Three in the warehouse less one: two lines with the same commodity take it off the list
        // once.
        QCOMPARE(page->available().size(), size_t(2));

        page->removeItemAt(firstRemoved);
        QTRY_COMPARE(page->items().size(), size_t(1));
        QCOMPARE(offered(twice), 0);
        QCOMPARE(page->available().size(), size_t(2));

        // The item sheet for it (as a picker opened before would give it):
        // nothing is added, and the user is told why.
        page->openItemSheet(commodity(0));
        auto *sheet = window->openLayer<InvoiceItemDialog>(QStringLiteral("invoiceItemSheet"));
        QVERIFY(sheet);
        sheet->quantityField()->setText(QStringLiteral("1"));
        QTest::mouseClick(sheet->addButton(), Qt::LeftButton);
        QVERIFY(window->waitForBanner(QStringLiteral("این کالا قبلا به فاکتور اضافه شده")));
        QCOMPARE(page->items().size(), size_t(1));

        // The remaining line is at index 0 whichever was removed first.
        page->removeItemAt(0);
        QTRY_VERIFY(page->items().empty());
        // One, not two: the first removal must not have left an entry that the second adds to.
        QCOMPARE(offered(twice), 1);
        QCOMPARE(page->available().size(), size_t(3));
        QCOMPARE(page->available()[0]->id, twice);
    }

    // An edit that changes nothing shows the lines' totals as created and
    // sends the stored cost, also for a line whose binary product falls short
    // (0.29 x 100) or whose product has more than six decimals, and for a
    // cost with a Rial remainder that no Toman total holds.
    void unchangedEditKeepsCost_data() {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<qint64>("price");
        QTest::addColumn<qint64>("cost");
        QTest::addColumn<QString>("total");
        // 0.29 x 100 = 29 and 3 x 1200 = 3600 make 3629 Toman. Cutting the binary product would
        // give 28, and the page would show 3628.
        QTest::newRow("0.29 x 100") << 0.29 << qint64(100) << qint64(36290) << QStringLiteral("۳,۶۲۹ تومان");
        // 0.33333333 x 30 = 9.9999999 is cut to 9, so the total is 3609. Rounded to six decimals
        // first, the product would become 10 and the total 3610.
        QTest::newRow("eight decimals x 30") << 0.33333333 << qint64(30) << qint64(36090)
                                             << QStringLiteral("۳,۶۰۹ تومان");
        // 36295 Rial are 3629.5 Toman. The label shows 3629, and ten times that would send 36290,
        // so the stored cost itself has to go back.
        QTest::newRow("a Rial remainder") << 0.29 << qint64(100) << qint64(36295) << QStringLiteral("۳,۶۲۹ تومان");
    }
    // Opens a stored invoice and saves it untouched. The label is worked out from the lines, while
    // the cost in the PATCH must be the stored one.
    void unchangedEditKeepsCost() {
        QFETCH(double, quantity);
        QFETCH(qint64, price);
        QFETCH(qint64, cost);
        setUpBook(QStringLiteral("تومان"));
        auto stored = storedInvoice({{commodityIds[1], quantity, price}, {commodityIds[0], 3, 1200}}, cost);
        InvoiceEditPage *page = openEditPage(stored);
        QTEST(page->totalLabel()->text(), "total");
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QVERIFY(waitForSavedDialog());
        QCOMPARE(field(lastForm("PATCH"), "cost"), QString::number(cost));
    }

    // From the party page: the saved invoice reaches the ledger exactly once
    // (party balance and stock follow), whichever way the user leaves.
    void partyPageHandsOnceToLedger_data() {
        QTest::addColumn<bool>("throughSheet");
        QTest::newRow("dialog back") << false;
        QTest::newRow("share sheet back") << true;
    }
    // Starts from the party page, where the ledger has to hear of the new invoice, and counts the
    // ledger's own states for it.
    void partyPageHandsOnceToLedger() {
        QFETCH(bool, throughSheet);
        setUpBook(QStringLiteral("ریال"));
        // Attached before the page opens, so that an early or doubled hand-over is counted too.
        StateRecorder<LedgerController> ledger(data->ledger);
        window->open(new Page());
        auto *partyPage = new AccountPartyPage(data->party(), data->user, data->ledger);
        window->navigator()->push(partyPage);
        QTest::mouseClick(partyPage->soldButton(), Qt::LeftButton);
        QTRY_VERIFY(window->top<InvoiceCreatePage>());
        auto *page = window->top<InvoiceCreatePage>();
        addLine(page, commodityIds[0], QStringLiteral("3"));
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        PlatformAlertDialog *dialog = waitForSavedDialog();
        QVERIFY(dialog);
        if (throughSheet) {
            QVERIFY(TestWindow::pressAction(dialog, QStringLiteral("صدور فاکتور")));
            InvoiceShareSheet *sheet = nullptr;
            QTRY_VERIFY((sheet = window->openLayer<InvoiceShareSheet>(QStringLiteral("invoiceShareSheet"))));
            QTest::mouseClick(sheet->backButton(), Qt::LeftButton);
        } else {
            QVERIFY(TestWindow::pressAction(dialog, QStringLiteral("بازگشت")));
        }
        // The invoice page must lead back to the party page it was opened from, not to the empty
        // page below.
        QTRY_COMPARE(window->top<AccountPartyPage>(), partyPage);
        QTRY_COMPARE(ledger.countOf<LedgerTransactionAddedState>(), 1);
        TestWindow::settle();
        // Counted again after the pending events have run: the wait above ends at the first state
        // and would miss a second one that came later.
        QCOMPARE(ledger.countOf<LedgerTransactionAddedState>(), 1);
        // 3 x 1200 = 3600 Toman, or 36000 Rial. A sale makes the party's balance positive, which
        // is a debt.
        QCOMPARE(data->party()->netAmount, qint64(36000));
        // The stock was 50 and three were sold. The lookup goes through data->user, so it checks
        // the program's own record and not the server's.
        QCOMPARE(commodity(0)->amount, 47.0);
    }

    // The edit page's balance line: the party's balance before the invoice
    // its sums already hold, coloured like every party balance.
    void balanceBeforeInvoice_data() {
        QTest::addColumn<qint64>("debt");
        QTest::addColumn<qint64>("claim");
        QTest::addColumn<bool>("sale");
        QTest::addColumn<qint64>("cost");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("status");
        QTest::newRow("sale was all the debt") << qint64(50000) << qint64(0) << true << qint64(50000)
                                               << QStringLiteral("۰") << int(AccountPartyStatus::clear);
        QTest::newRow("purchase was all the claim") << qint64(0) << qint64(50000) << false << qint64(50000)
                                                    << QStringLiteral("۰") << int(AccountPartyStatus::clear);
        // The sale is already in the debt: 80000 - 50000 leaves 30000, still a debtor.
        QTest::newRow("debtor before a sale") << qint64(80000) << qint64(0) << true << qint64(50000)
                                              << QStringLiteral("۳۰,۰۰۰") << int(AccountPartyStatus::debtor);
        // The two sides trade places with the invoice's part: without the sale the debt is 0 and
        // the claim of 70000 stands alone, while the sums as given differ by 20000.
        QTest::newRow("creditor before a sale") << qint64(50000) << qint64(70000) << true << qint64(50000)
                                                << QStringLiteral("۷۰,۰۰۰") << int(AccountPartyStatus::creditor);
        // A purchase is taken off the claim and not off the debt: 50000 - 50000 = 0, which leaves
        // the whole debt of 90000.
        QTest::newRow("debtor before a purchase") << qint64(90000) << qint64(50000) << false << qint64(50000)
                                                  << QStringLiteral("۹۰,۰۰۰") << int(AccountPartyStatus::debtor);
    }
    // Needs neither page nor server: it fills a party and an invoice by hand and calls
    // balanceLineBefore() on them.
    void balanceBeforeInvoice() {
        QFETCH(qint64, debt);
        QFETCH(qint64, claim);
        QFETCH(bool, sale);
        QFETCH(qint64, cost);
        QFETCH(QString, amount);
        QFETCH(int, status);
        AccountParty party;
        party.debtSum = debt;
        party.claimSum = claim;
        // The sums are set directly, so the status has to be worked out from them before the party
        // is used.
        party.updateStatus();
        BookTransaction invoice;
        invoice.cost = cost;
        invoice.ioType = sale ? BookTransActionType::outcome : BookTransActionType::income;
        const InvoiceBalanceLine line = balanceLineBefore(party, invoice, BookCurrency::rial);
        QCOMPARE(line.text, QStringLiteral("مانده حساب تا این مبلغ : ") + amount + QStringLiteral(" ریال"));
        // The expected colour is looked up by status, so a change of the palette does not break
        // this test, while a wrong status does wherever the two colours differ.
        QCOMPARE(line.colour, partyStatusLook(AccountPartyStatus(status)).colour);
    }

    // The edit page's balance line: the party's balance before this invoice.
    void editBalanceLine() {
        setUpBook(QStringLiteral("ریال"));
        auto stored = storedInvoice({{commodityIds[0], 5, 1000}}, 50000);
        // The party's sums hold the stored sale: 50,000 Rial of debt.
        InvoiceEditPage *page = openEditPage(stored);
        // Checks the starting point: 5 x 1000 Toman are 50000 Rial and already in the balance.
        // Without this, a zero on the label could also come from a party with no invoice at all.
        QCOMPARE(data->party()->netAmount, qint64(50000));
        QCOMPARE(page->balanceLabel()->text(), QStringLiteral("مانده حساب تا این مبلغ : ۰ ریال"));
    }
};

QTEST_MAIN(InvoicePagesTest)
#include "tst_invoicepages.moc"
