// InvoiceController: the checks and arithmetic of a typed line, the removal
// and the card-number question.

#include "core/storage/Preferences.h"
#include "support/StateRecorder.h"
#include "support/TestEnvironment.h"
#include "warehouse/InvoiceController.h"
#include "warehouse/InvoiceLine.h"

#include <QtTest>

namespace {

// Builds a new object on each call, with just the id, name and unit set. A test that compares the
// commodity by pointer must therefore keep one result and reuse it, as addLine() does. The id "c1"
// is the one in the expected JSON of quantityOnTheWire().
std::shared_ptr<const Commodity> screw() {
    auto commodity = std::make_shared<Commodity>();
    commodity->id = QStringLiteral("c1");
    commodity->name = QStringLiteral("پیچ");
    commodity->unit = QStringLiteral("عدد");
    return commodity;
}

// Marks the accepted rows of addLine_data(): addLine() takes an empty message as the sign that a
// line must be added, and a non-empty one as the refusal to expect.
const QString noMessage;

}  // namespace

// Drives the controller with events and reads its answers from a StateRecorder attached before the
// event goes out, so that no state is missed. The parsing and arithmetic are table tests: the
// _data() slot of a test fills the rows, and the slot of the same name runs once for each.
// quantityOnTheWire() skips the controller and calls makeInvoiceLine() itself.
class InvoiceControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private Q_SLOTS:
    // Qt Test runs init() before and cleanup() after each data row, so a row of cardNumber() works
    // in its own environment and not in that of the row before it.
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() { env.reset(); }

    // The typed texts, the book's currency and the expected result. amount, unitPrice and
    // lineTotal are read for accepted rows only, so the zeros in the refused rows are fillers.
    // Both prices are in Toman, also where the book is in Rial.
    void addLine_data() {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("rialBook");
        QTest::addColumn<QString>("message");
        QTest::addColumn<double>("amount");
        QTest::addColumn<qint64>("unitPrice");
        QTest::addColumn<qint64>("lineTotal");

        // The answer for a line whose texts can be read but whose values are out of range: zero or
        // negative, a total below 1, or one of more than 13 digits. Unreadable texts have messages
        // of their own.
        const QString lineInvalid = invoiceMessages::lineInvalid();
        // Persian digits and thousands separators, in both currencies.
        QTest::newRow("toman persian") << QStringLiteral("۲") << QStringLiteral("۱,۲۰۰") << false << noMessage << 2.0
                                       << qint64(1200) << qint64(2400);
        // A Rial book's price is divided by ten before it is used: 1,200 Rial become 120 Toman,
        // and 2 x 120 = 240.
        QTest::newRow("rial persian") << QStringLiteral("۲") << QStringLiteral("۱,۲۰۰") << true << noMessage << 2.0
                                      << qint64(120) << qint64(240);
        // Arabic-Indic digits are other code points than the Persian ones, even where they look
        // alike, so they need a row of their own.
        QTest::newRow("arabic-indic digits") << QStringLiteral("٣") << QStringLiteral("١٠") << false << noMessage
                                             << 3.0 << qint64(10) << qint64(30);
        // 1.5 x 3 = 4.5, and the total is cut to 4, not rounded to 5. The quantity itself keeps
        // its fraction.
        QTest::newRow("fraction dropped") << QStringLiteral("1.5") << QStringLiteral("3") << false << noMessage << 1.5
                                          << qint64(3) << qint64(4);
        // A binary double gives 0.29 x 100 = 28.999...; the line is exact.
        QTest::newRow("float trap 0.29") << QStringLiteral("0.29") << QStringLiteral("100") << false << noMessage
                                         << 0.29 << qint64(100) << qint64(29);
        // In binary doubles 1.15 x 100 comes out just below 115, so cutting that product would
        // give 114.
        QTest::newRow("float trap 1.15") << QStringLiteral("1.15") << QStringLiteral("100") << false << noMessage
                                         << 1.15 << qint64(100) << qint64(115);
        // The same trap with 435, and with Latin digits in one field and Persian digits in the
        // other.
        QTest::newRow("float trap 4.35") << QStringLiteral("4.35") << QStringLiteral("۱۰۰") << false << noMessage
                                         << 4.35 << qint64(100) << qint64(435);
        // 15 Rial are 1.5 Toman, cut to 1. The Rial price of the line is then 10, not the 15
        // typed, because addLine() expects ten times the Toman price.
        QTest::newRow("rial price truncated") << QStringLiteral("1") << QStringLiteral("15") << true << noMessage
                                              << 1.0 << qint64(1) << qint64(1);
        // A comma is dropped wherever it stands, so "1,5" reads as 15 and never as one and a half:
        // 15 x 2 = 30.
        QTest::newRow("comma is thousands") << QStringLiteral("1,5") << QStringLiteral("2") << false << noMessage
                                            << 15.0 << qint64(2) << qint64(30);
        // Blanks around a number are ignored, while a quantity of nothing but blanks is refused
        // further down.
        QTest::newRow("blanks around") << QStringLiteral(" 2 ") << QStringLiteral(" 7 ") << false << noMessage << 2.0
                                       << qint64(7) << qint64(14);
        QTest::newRow("point without whole") << QStringLiteral(".5") << QStringLiteral("10") << false << noMessage
                                             << 0.5 << qint64(10) << qint64(5);
        QTest::newRow("real quantity 12.5") << QStringLiteral("12.5") << QStringLiteral("2") << false << noMessage
                                            << 12.5 << qint64(2) << qint64(25);
        // The highest total a line may have. One more makes 14 digits and is refused, see the "14
        // digits" row.
        QTest::newRow("13 digits") << QStringLiteral("1") << QStringLiteral("9999999999999") << false << noMessage
                                   << 1.0 << qint64(9999999999999) << qint64(9999999999999);
        // The limit holds for the total, whichever factor is the large one: 3333333333333 x 3 =
        // 9999999999999.
        QTest::newRow("13 digits by quantity") << QStringLiteral("3333333333333") << QStringLiteral("3") << false
                                               << noMessage << 3333333333333.0 << qint64(3) << qint64(9999999999999);
        // The price alone has 16 digits and still passes, since the total is what the 13-digit
        // limit measures. Nine decimals must survive the product: 5000000000000000 / 1000000000 =
        // 5000000.
        QTest::newRow("tiny quantity, big price") << QStringLiteral("0.000000001") << QStringLiteral("5000000000000000")
                                                  << false << noMessage << 1e-9 << qint64(5000000000000000)
                                                  << qint64(5000000);

        // The refusals, each with its message.
        QTest::newRow("empty quantity") << QString() << QStringLiteral("5") << false
                                        << invoiceMessages::quantityMissing() << 0.0 << qint64(0) << qint64(0);
        // A blank is not the same as nothing typed: it is answered as invalid, not as missing.
        QTest::newRow("blank quantity") << QStringLiteral(" ") << QStringLiteral("5") << false
                                        << invoiceMessages::quantityInvalid() << 0.0 << qint64(0) << qint64(0);
        // The Persian decimal separator is refused even between Persian digits. With a plain point
        // the same number is read, as the "real" row of quantityOnTheWire_data() shows.
        QTest::newRow("persian decimal separator") << QStringLiteral("۱٫۵") << QStringLiteral("5") << false
                                                   << invoiceMessages::quantityInvalid() << 0.0 << qint64(0)
                                                   << qint64(0);
        QTest::newRow("quantity with letters") << QStringLiteral("2x") << QStringLiteral("5") << false
                                               << invoiceMessages::quantityInvalid() << 0.0 << qint64(0) << qint64(0);
        QTest::newRow("quantity nan") << QStringLiteral("nan") << QStringLiteral("5") << false
                                      << invoiceMessages::quantityInvalid() << 0.0 << qint64(0) << qint64(0);
        QTest::newRow("quantity exponent") << QStringLiteral("1e3") << QStringLiteral("5") << false
                                           << invoiceMessages::quantityInvalid() << 0.0 << qint64(0) << qint64(0);
        QTest::newRow("two points") << QStringLiteral("1.2.3") << QStringLiteral("5") << false
                                    << invoiceMessages::quantityInvalid() << 0.0 << qint64(0) << qint64(0);
        QTest::newRow("empty price") << QStringLiteral("2") << QString() << false << invoiceMessages::priceMissing()
                                     << 0.0 << qint64(0) << qint64(0);
        QTest::newRow("price with fraction") << QStringLiteral("2") << QStringLiteral("12.5") << false
                                             << invoiceMessages::priceInvalid() << 0.0 << qint64(0) << qint64(0);
        // Twenty digits do not fit a qint64, so the price counts as unreadable, not as a readable
        // price with too large a total.
        QTest::newRow("price beyond qint64") << QStringLiteral("1") << QStringLiteral("99999999999999999999") << false
                                             << invoiceMessages::priceInvalid() << 0.0 << qint64(0) << qint64(0);
        QTest::newRow("quantity 0") << QStringLiteral("0") << QStringLiteral("5") << false << lineInvalid << 0.0
                                    << qint64(0) << qint64(0);
        QTest::newRow("negative quantity") << QStringLiteral("-2") << QStringLiteral("5") << false << lineInvalid
                                           << 0.0 << qint64(0) << qint64(0);
        QTest::newRow("negative price") << QStringLiteral("2") << QStringLiteral("-5") << false << lineInvalid << 0.0
                                        << qint64(0) << qint64(0);
        // The product of the two is +10, so a check of the total alone would let this line
        // through. The signs have to be checked value by value.
        QTest::newRow("both negative") << QStringLiteral("-2") << QStringLiteral("-5") << false << lineInvalid << 0.0
                                       << qint64(0) << qint64(0);
        QTest::newRow("price 0") << QStringLiteral("2") << QStringLiteral("0") << false << lineInvalid << 0.0
                                 << qint64(0) << qint64(0);
        // 5 Rial are half a Toman, cut to 0, and the line is then refused like one with price 0.
        QTest::newRow("rial price below one toman") << QStringLiteral("1") << QStringLiteral("5") << true
                                                    << lineInvalid << 0.0 << qint64(0) << qint64(0);
        // Both values are positive, but 0.1 x 5 = 0.5 is cut to a total of 0.
        QTest::newRow("total below one") << QStringLiteral("0.1") << QStringLiteral("5") << false << lineInvalid
                                         << 0.0 << qint64(0) << qint64(0);
        QTest::newRow("14 digits") << QStringLiteral("1") << QStringLiteral("10000000000000") << false << lineInvalid
                                   << 0.0 << qint64(0) << qint64(0);
        // 5000000000000 x 2 = 10000000000000, the smallest total with 14 digits, reached through
        // the quantity.
        QTest::newRow("14 digits by quantity") << QStringLiteral("5000000000000") << QStringLiteral("2") << false
                                               << lineInvalid << 0.0 << qint64(0) << qint64(0);
        // Far beyond any 64-bit product: refused, never wrapped round.
        QTest::newRow("product beyond 64 bits") << QStringLiteral("9999999999999999") << QStringLiteral("9223372036854775807")
                                                << false << lineInvalid << 0.0 << qint64(0) << qint64(0);
        // The total would be fine, about 9.2 cut to 9, and the price just fits a qint64. Ten times
        // that price, which the line keeps as its Rial copy, does not.
        QTest::newRow("rial copy beyond qint64") << QStringLiteral("0.000000000000000001")
                                                 << QStringLiteral("9223372036854775807") << false << lineInvalid
                                                 << 0.0 << qint64(0) << qint64(0);
    }

    // Sends one add event and checks the one state that answers it: a refused row ends after its
    // message, an accepted row goes on to the fields of the new line.
    void addLine() {
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(bool, rialBook);
        QFETCH(QString, message);
        QFETCH(double, amount);
        QFETCH(qint64, unitPrice);
        QFETCH(qint64, lineTotal);

        auto controller = makeController<InvoiceController>();
        StateRecorder<InvoiceController> states(controller);
        const auto commodity = screw();
        controller->dispatch(std::make_shared<const InvoiceItemAddEvent>(
            quantity, price, commodity, rialBook ? BookCurrency::rial : BookCurrency::toman));

        // Counted without waiting: the answer must be there when dispatch() returns, and there
        // must be no second one.
        QCOMPARE(states.count(), 1);
        if (!message.isEmpty()) {
            const auto *invalid = states.last<InvoiceItemInvalidState>();
            QVERIFY(invalid);
            QCOMPARE(invalid->message, message);
            return;
        }
        const auto *added = states.last<InvoiceItemAddedState>();
        QVERIFY(added);
        const InvoiceItem &item = added->item;
        // Compares pointers, so the line must hold the very object that the event carried, not a
        // copy.
        QCOMPARE(item.commodity, commodity);
        // QCOMPARE allows doubles a tiny relative difference. The totals below are integers and
        // must match exactly.
        QCOMPARE(item.quantity, amount);
        QCOMPARE(item.unitPrice, unitPrice);
        QCOMPARE(item.unitPriceRial, unitPrice * 10);
        QCOMPARE(item.lineTotal, lineTotal);
        QCOMPARE(item.lineTotalRial, lineTotal * 10);
    }

    // A whole quantity goes out as a JSON integer, a fraction as a real.
    void quantityOnTheWire_data() {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("whole") << QStringLiteral("۲") << QByteArray(R"({"amount":2,"id":"c1","price":10})");
        QTest::newRow("real") << QStringLiteral("۱.۵") << QByteArray(R"({"amount":1.5,"id":"c1","price":10})");
        QTest::newRow("0.29") << QStringLiteral("0.29") << QByteArray(R"({"amount":0.29,"id":"c1","price":10})");
    }
    // Makes the line without a controller and compares the JSON text byte by byte. The keys of the
    // expected text are in alphabetical order because QJsonObject keeps them sorted.
    void quantityOnTheWire() {
        QFETCH(QString, quantity);
        QFETCH(QByteArray, json);
        auto line = makeInvoiceLine(quantity, QStringLiteral("10"), screw(), BookCurrency::toman);
        // makeInvoiceLine() returns either a line or something else in one variant. Without this
        // check std::get would throw on a refusal.
        QVERIFY(std::holds_alternative<InvoiceItem>(line));
        const QJsonObject object = invoiceItemToJson(std::get<InvoiceItem>(line));
        QCOMPARE(QJsonDocument(object).toJson(QJsonDocument::Compact), json);
        // JSON has a single number type, so isDouble() is true for 2 as well as for 1.5. The text
        // comparison above is what tells the two forms apart.
        QCOMPARE(object.value(QStringLiteral("amount")).isDouble(), true);
    }

    // Two equal refusals in a row must arrive as two states. If equal states were merged, a user
    // who pressed the button again would see no second message.
    void eachAddEmitsItsOwnState() {
        auto controller = makeController<InvoiceController>();
        StateRecorder<InvoiceController> states(controller);
        for (int i = 0; i < 2; ++i)
            controller->add<InvoiceItemAddEvent>(QString(), QStringLiteral("1"), screw(), BookCurrency::toman);
        QVERIFY(states.waitForCount(2));
        QCOMPARE(states.countOf<InvoiceItemInvalidState>(), 2);
    }

    // The line is never added first: the controller answers the removal with the line it was
    // handed, 2 x 5 = 10, and the page has to take it off its own list.
    void removeAnswersTheSameLine() {
        auto controller = makeController<InvoiceController>();
        StateRecorder<InvoiceController> states(controller);
        auto line = std::get<InvoiceItem>(makeInvoiceLine(QStringLiteral("2"), QStringLiteral("5"), screw(),
                                                          BookCurrency::toman));
        controller->dispatch(std::make_shared<const InvoiceItemRemoveEvent>(line));
        const auto *removed = states.last<InvoiceItemRemovedState>();
        QVERIFY(removed);
        QCOMPARE(removed->item.commodity, line.commodity);
        QCOMPARE(removed->item.lineTotal, qint64(10));
    }

    // The optional separates a number that was never saved from one saved as empty. Both count as
    // absent, while blanks count as present, so the saved text is not trimmed for this question.
    void cardNumber_data() {
        QTest::addColumn<std::optional<QString>>("saved");
        QTest::addColumn<bool>("present");
        QTest::newRow("absent") << std::optional<QString>() << false;
        QTest::newRow("empty") << std::optional<QString>(QString()) << false;
        QTest::newRow("blanks") << std::optional<QString>(QStringLiteral("  ")) << true;
        QTest::newRow("number") << std::optional<QString>(QStringLiteral("6037991234567890")) << true;
    }
    void cardNumber() {
        QFETCH(std::optional<QString>, saved);
        QFETCH(bool, present);
        env->fillRegistry();
        if (saved)
            saveCardNumber(*saved);
        auto controller = makeController<InvoiceController>();
        StateRecorder<InvoiceController> states(controller);
        // Every tap asks again, whether the option goes on or off.
        for (int tap = 0; tap < 2; ++tap)
            controller->dispatch(std::make_shared<const InvoiceCardNumberCheckEvent>());
        // Two taps give two answers of the same kind and none of the other, so an answer equal to
        // the last one is still sent.
        QCOMPARE(states.count(), 2);
        QCOMPARE(states.countOf<InvoiceCardNumberPresentState>(), present ? 2 : 0);
        QCOMPARE(states.countOf<InvoiceCardNumberMissingState>(), present ? 0 : 2);
    }
};

QTEST_MAIN(InvoiceControllerTest)
#include "tst_invoicecontroller.moc"
