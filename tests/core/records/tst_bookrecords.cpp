/*
 * Checks how server JSON becomes the bookkeeping records: which keys are required, which may be
 * absent or null, and what is derived while decoding. The builders below give the smallest JSON a
 * record accepts. Tests change one or two keys with the fixture's with() and pass the result to
 * fromJson, so a refusal can be traced to the changed key. Records nest, from a user through books
 * to transactions and invoice lines, and a decoding error in a nested record must refuse the
 * outermost one. The date checks depend on the time zone that initTestCase() sets before the other
 * tests run.
 */
#include "core/format/LocalClock.h"
#include "core/format/PersianDigits.h"
#include "core/records/AccountParty.h"
#include "core/records/AccountPartyNote.h"
#include "core/records/BalanceStatus.h"
#include "core/records/Book.h"
#include "core/records/BookTransaction.h"
#include "core/records/FindById.h"
#include "core/records/JsonReader.h"
#include "core/records/User.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "support/JsonFixture.h"
#include <ctime>

namespace {

using namespace jsonfixture;

// The smallest accepted transaction. Its date has no zone and is therefore read as local time.
QJsonObject transactionJson() {
    return parse(R"({"id": "t1", "cost": 1000, "accountParty": "p1", "book": "b1",
                     "date": "2024-05-01T10:00:00"})");
}

// The smallest accepted party. It has neither sums nor a phone number, so tests that need them add
// them.
QJsonObject partyJson() {
    return parse(R"({"name": "Ali", "id": "p1", "book": "b1", "updatedAt": "2024-05-01T10:00:00"})");
}

// The smallest accepted book. The name is here for readability; bookName() shows that a book
// decodes without it.
QJsonObject bookJson() {
    return parse(R"({"name": "Shop", "id": "b1", "currency": "ریال"})");
}

// The warehouse and its commodities list are required even when there is nothing in stock, so the
// empty list must stay.
QJsonObject userJson() {
    return parse(R"({"id": "u1", "name": "Sara", "phoneNumber": "09120000000",
                     "wareHouse": {"id": "w1", "commodities": []}})");
}

// Lets expected dates and times be written with Latin digits while the comparison uses Persian
// ones.
QString fa(const char *latin) {
    return toPersianDigits(QString::fromUtf8(latin));
}

}  // namespace

class BookRecordsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, so the zone is set before a date is decoded.
    void initTestCase() {
        // Dates are checked in Tehran time (+03:30 all year).
        qputenv("TZ", "<+0330>-03:30");
        // Makes the C library read TZ again. The sign in a POSIX zone is reversed: -03:30 means
        // three and a half hours ahead of UTC.
        tzset();
    }

    // ---- the status rule -------------------------------------------------

    void statusRule_data() {
        // The rule takes debt minus claim: above zero is a debtor, below zero a creditor, zero is
        // clear. The net amount is the size of the difference without its sign.
        QTest::addColumn<qint64>("debt");
        QTest::addColumn<qint64>("claim");
        QTest::addColumn<int>("statusIndex");
        QTest::addColumn<qint64>("net");
        // Index order: creditor 0, debtor 1, clear 2.
        QTest::newRow("more debt is a debtor") << qint64(800) << qint64(500) << 1 << qint64(300);
        QTest::newRow("more claim is a creditor") << qint64(500) << qint64(800) << 0 << qint64(300);
        QTest::newRow("equal is clear") << qint64(700) << qint64(700) << 2 << qint64(0);
        QTest::newRow("nothing is clear") << qint64(0) << qint64(0) << 2 << qint64(0);
        // -15 - 0 is below zero, so a negative debt turns the party into a creditor of 15.
        QTest::newRow("negative debt") << qint64(-15) << qint64(0) << 0 << qint64(15);
        // 5000000000 - 1 does not fit in 32 bits, so a narrower type anywhere in the calculation
        // would show here.
        QTest::newRow("beyond 32 bits") << qint64(5000000000) << qint64(1) << 1 << qint64(4999999999);
    }
    void statusRule() {
        QFETCH(qint64, debt);
        QFETCH(qint64, claim);
        QFETCH(int, statusIndex);
        QFETCH(qint64, net);
        // The rule is a template over two status enums. Comparing both as integers requires them
        // to list their values in the same order, so reordering one of them fails this test.
        const auto forBook = balanceStatusOf<BookStatus>(debt, claim);
        QCOMPARE(int(forBook.status), statusIndex);
        QCOMPARE(forBook.netAmount, net);
        const auto forParty = balanceStatusOf<AccountPartyStatus>(debt, claim);
        QCOMPARE(int(forParty.status), statusIndex);
        QCOMPARE(forParty.netAmount, net);
    }

    // ---- AccountParty ----------------------------------------------------

    void partySums_data() {
        // The sums are JSON values and not integers, so a row can also pass an absent or a null
        // key.
        QTest::addColumn<QJsonValue>("debt");
        QTest::addColumn<QJsonValue>("claim");
        QTest::addColumn<AccountPartyStatus>("status");
        QTest::addColumn<qint64>("net");
        QTest::addColumn<qint64>("debtToman");
        QTest::addColumn<qint64>("claimToman");
        QTest::addColumn<qint64>("netToman");
        // 15 Rial is 1.5 Toman, and the fraction is dropped: both the debt and the net amount
        // become 1 Toman.
        QTest::newRow("debt 15, no claim") << QJsonValue(15) << removed << AccountPartyStatus::debtor
                                           << qint64(15) << qint64(1) << qint64(0) << qint64(1);
        // The claim exceeds the debt by 800 - 500 = 300 Rial, so the party is a creditor with a
        // net of 30 Toman.
        QTest::newRow("claim larger") << QJsonValue(500) << QJsonValue(800) << AccountPartyStatus::creditor
                                      << qint64(300) << qint64(50) << qint64(80) << qint64(30);
        QTest::newRow("null sums are zero") << null << null << AccountPartyStatus::clear << qint64(0)
                                            << qint64(0) << qint64(0) << qint64(0);
        // Toman copies truncate toward zero: -15 Rial is -1 Toman, not -2.
        QTest::newRow("negative debt") << QJsonValue(-15) << removed << AccountPartyStatus::creditor
                                       << qint64(15) << qint64(-1) << qint64(0) << qint64(1);
        // Three billion is above the 32-bit limit of 2147483647, and the Toman copies must divide
        // the full value.
        QTest::newRow("three billion rial") << QJsonValue(qint64(3000000000)) << QJsonValue(0)
                                            << AccountPartyStatus::debtor << qint64(3000000000)
                                            << qint64(300000000) << qint64(0) << qint64(300000000);
    }
    void partySums() {
        QFETCH(QJsonValue, debt);
        QFETCH(QJsonValue, claim);
        const auto party = AccountParty::fromJson(with(with(partyJson(), "debtSum", debt), "claimSum", claim));
        // QTEST compares with the column of that name in the current row, so these columns need no
        // QFETCH.
        QTEST(party->status, "status");
        QTEST(party->netAmount, "net");
        QTEST(party->debtSumToman, "debtToman");
        QTEST(party->claimSumToman, "claimToman");
        QTEST(party->netAmountToman, "netToman");
    }

    void partyFields() {
        const auto party = AccountParty::fromJson(
            with(with(partyJson(), "phoneNumber", "0912"), "updatedAt", "2024-03-19T21:00:00Z"));
        QCOMPARE(party->name, QStringLiteral("Ali"));
        QCOMPARE(party->id, QStringLiteral("p1"));
        QCOMPARE(party->phoneNumber, QStringLiteral("0912"));
        // 21:00 UTC plus 3:30 is 00:30 on the next day, so both the date and the time differ from
        // the text that was sent.
        QCOMPARE(onLocalClock(party->updatedAt).date(), QDate(2024, 3, 20));
        QCOMPARE(onLocalClock(party->updatedAt).time(), QTime(0, 30));
        // A missing phone number is an empty text and not a reason to refuse the party.
        QCOMPARE(AccountParty::fromJson(partyJson())->phoneNumber, QString());
    }

    // A text that is not a date falls back to the current time. This differs from a missing or
    // numeric updatedAt, which partyRefused() expects to be refused.
    void partyWithUnreadableDateIsUpdatedNow() {
        const QDateTime before = QDateTime::currentDateTime();
        const auto party = AccountParty::fromJson(with(partyJson(), "updatedAt", "yesterday"));
        // The decoded time must lie between the two clock readings around the call, with one
        // second of slack at the lower end.
        QVERIFY(party->updatedAt >= before.addSecs(-1));
        QVERIFY(party->updatedAt <= QDateTime::currentDateTime());
    }

    // Each row makes one key of a valid party wrong. Sums may be absent, but when present they
    // must be whole numbers that fit in 64 bits; text and flags are not converted.
    void partyRefused_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("no name") << "name" << removed;
        QTest::newRow("null name") << "name" << null;
        QTest::newRow("no id") << "id" << removed;
        QTest::newRow("numeric id") << "id" << QJsonValue(7);
        QTest::newRow("no book") << "book" << removed;
        QTest::newRow("no updatedAt") << "updatedAt" << removed;
        QTest::newRow("numeric updatedAt") << "updatedAt" << QJsonValue(1714550000);
        QTest::newRow("debt as text") << "debtSum" << QJsonValue("500");
        QTest::newRow("debt as real") << "debtSum" << QJsonValue(500.5);
        QTest::newRow("claim as flag") << "claimSum" << QJsonValue(true);
        // 1e20 is a whole number but lies above the 64-bit limit of about 9.2e18, so it must be
        // refused and not wrapped or clamped.
        QTest::newRow("debt beyond 64 bits") << "debtSum" << QJsonValue(1e20);
        QTest::newRow("phone as number") << "phoneNumber" << QJsonValue(912);
    }
    void partyRefused() {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, AccountParty::fromJson(with(partyJson(), key, value)));
    }

    // ---- Book ------------------------------------------------------------

    void bookStatus() {
        // The status follows the same rule as for a party: 500 - 800 is below zero, so the book is
        // a creditor with a net of 300.
        const auto book = Book::fromJson(with(with(bookJson(), "debtSum", 500), "claimSum", 800));
        QCOMPARE(book->status, BookStatus::creditor);
        QCOMPARE(book->netAmount, qint64(300));
        // Without sums both count as zero, which makes the book clear. The absent lists and
        // description are empty and do not raise an error.
        const auto empty = Book::fromJson(bookJson());
        QCOMPARE(empty->status, BookStatus::clear);
        QCOMPARE(empty->netAmount, qint64(0));
        QCOMPARE(empty->description, QString());
        QVERIFY(empty->accountPartyList.empty());
        QVERIFY(empty->bookTransactions.empty());
    }

    // Only the exact Persian word for Toman selects toman. Another spelling, even one with a
    // trailing space, falls back to rial without an error.
    void bookCurrency_data() {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<BookCurrency>("expected");
        QTest::newRow("toman") << QStringLiteral("تومان") << BookCurrency::toman;
        QTest::newRow("rial") << QStringLiteral("ریال") << BookCurrency::rial;
        QTest::newRow("latin Toman") << QStringLiteral("Toman") << BookCurrency::rial;
        QTest::newRow("toman with a space") << QStringLiteral("تومان ") << BookCurrency::rial;
    }
    void bookCurrency() {
        QFETCH(QString, currency);
        const auto book = Book::fromJson(with(bookJson(), "currency", currency));
        // The text from the server is kept unchanged next to the derived value, also when it was
        // not recognised.
        QCOMPARE(book->currency, currency);
        QTEST(book->bookCurrency, "expected");
    }

    // Unlike the other required texts, the name of a book is converted and not refused: a number
    // or a flag becomes its text, and an absent or null name becomes the word "null".
    void bookName_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text") << QJsonValue("Shop") << "Shop";
        QTest::newRow("absent") << removed << "null";
        QTest::newRow("null") << null << "null";
        QTest::newRow("whole number") << QJsonValue(12) << "12";
        // The shortest text of the number is expected, not the long binary expansion of 0.1.
        QTest::newRow("real number") << QJsonValue(0.1) << "0.1";
        QTest::newRow("flag") << QJsonValue(false) << "false";
    }
    void bookName() {
        QFETCH(QJsonValue, value);
        QTEST(Book::fromJson(with(bookJson(), "name", value))->name, "expected");
    }

    // The last three rows put the fault inside a list. One bad element refuses the whole book; it
    // is not skipped.
    void bookRefused_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("no id") << "id" << removed;
        QTest::newRow("no currency") << "currency" << removed;
        QTest::newRow("numeric currency") << "currency" << QJsonValue(1);
        QTest::newRow("claim as text") << "claimSum" << QJsonValue("800");
        QTest::newRow("parties not a list") << "accountPartyList" << QJsonValue("none");
        QTest::newRow("party not an object") << "accountPartyList" << QJsonValue(QJsonArray{1});
        QTest::newRow("broken party") << "accountPartyList" << QJsonValue(QJsonArray{QJsonObject{{"id", "p"}}});
        // The cost is the text "1000" where a number is required, so the nested transaction fails
        // and the book with it.
        QTest::newRow("broken transaction")
            << "bookTransactions" << QJsonValue(QJsonArray{with(transactionJson(), "cost", "1000")});
    }
    void bookRefused() {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, Book::fromJson(with(bookJson(), key, value)));
    }

    void bookLists() {
        QJsonObject json = bookJson();
        // The second element differs by id, so the checks below also show that the list keeps the
        // order of the JSON.
        json.insert("accountPartyList", QJsonArray{partyJson(), with(partyJson(), "id", "p2")});
        json.insert("bookTransactions", QJsonArray{transactionJson(), with(transactionJson(), "id", "t2")});
        const auto book = Book::fromJson(json);
        QCOMPARE(book->accountPartyList.size(), size_t(2));
        QCOMPARE(book->accountPartyList[1]->id, QStringLiteral("p2"));
        QCOMPARE(book->bookTransactions.size(), size_t(2));
        QCOMPARE(book->bookTransactions[1]->id, QStringLiteral("t2"));
        // Lists are growable in place.
        book->bookTransactions.insert(book->bookTransactions.begin(), BookTransaction::fromJson(transactionJson()));
        QCOMPARE(book->bookTransactions.size(), size_t(3));
        // A null list reads as an empty one, while a value of another type is refused in
        // bookRefused().
        QCOMPARE(Book::fromJson(with(json, "accountPartyList", null))->accountPartyList.size(), size_t(0));
    }

    // ---- BookTransaction -------------------------------------------------

    void transactionFields() {
        // Sets the optional keys of a transaction except the invoice lines, with a distinct value
        // for each, so that two mixed-up fields would show.
        const QJsonObject json = parse(R"({
            "id": "t9", "cost": -15, "accountParty": "p1", "book": "b1",
            "date": "2024-05-01T10:00:00", "haveCommodity": true, "bank": "k1",
            "bankTransaction": "bt1", "description": "rent", "imageId": "img",
            "imageType": ".png", "type": "کارت به کارت", "ioType": "in"})");
        const auto transaction = BookTransaction::fromJson(json);
        QCOMPARE(transaction->id, QStringLiteral("t9"));
        QCOMPARE(transaction->cost, qint64(-15));
        // -15 Rial is -1.5 Toman and is cut toward zero to -1.
        QCOMPARE(transaction->costToman, qint64(-1));
        QCOMPARE(transaction->accountParty, QStringLiteral("p1"));
        QCOMPARE(transaction->book, QStringLiteral("b1"));
        QVERIFY(transaction->haveCommodity);
        // haveCommodity is true here but there are no lines, so the invoice flag does not come
        // from it.
        QVERIFY(!transaction->isInvoice);
        // The expected value is wrapped in an optional because QCOMPARE needs both sides to have
        // the same type. An unset field then fails the comparison.
        QCOMPARE(transaction->bank, std::optional<QString>(QStringLiteral("k1")));
        QCOMPARE(transaction->bankTransaction, std::optional<QString>(QStringLiteral("bt1")));
        QCOMPARE(transaction->description, std::optional<QString>(QStringLiteral("rent")));
        QCOMPARE(transaction->imageId, std::optional<QString>(QStringLiteral("img")));
        QCOMPARE(transaction->imageType, std::optional<QString>(QStringLiteral(".png")));
        QCOMPARE(transaction->type, std::optional<QString>(QStringLiteral("کارت به کارت")));
        QCOMPARE(transaction->ioType, BookTransActionType::income);
    }

    void transactionOptionalKeys_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("absent") << removed;
        QTest::newRow("null") << null;
    }
    // An absent key and a null one must give the same result, so both rows run through the same
    // checks.
    void transactionOptionalKeys() {
        QFETCH(QJsonValue, value);
        QJsonObject json = transactionJson();
        // The keys are changed together, since none of them may be needed for the record to
        // decode.
        for (const char *key : {"bank", "bankTransaction", "description", "imageId", "imageType", "type",
                                "commodities", "haveCommodity"})
            json = with(json, key, value);
        const auto transaction = BookTransaction::fromJson(json);
        QVERIFY(!transaction->bank && !transaction->bankTransaction && !transaction->description);
        QVERIFY(!transaction->imageId && !transaction->imageType && !transaction->type);
        QVERIFY(transaction->commodities.empty());
        QVERIFY(!transaction->isInvoice);
        QVERIFY(!transaction->haveCommodity);
    }

    // Only the exact text "in" means income. Other spellings, an absent key and null all count as
    // outcome and raise no error.
    void transactionDirection_data() {
        QTest::addColumn<QJsonValue>("ioType");
        QTest::addColumn<BookTransActionType>("expected");
        QTest::newRow("in") << QJsonValue("in") << BookTransActionType::income;
        QTest::newRow("out") << QJsonValue("out") << BookTransActionType::outcome;
        QTest::newRow("upper-case IN") << QJsonValue("IN") << BookTransActionType::outcome;
        QTest::newRow("in with a space") << QJsonValue(" in") << BookTransActionType::outcome;
        QTest::newRow("absent") << removed << BookTransActionType::outcome;
        QTest::newRow("null") << null << BookTransActionType::outcome;
    }
    void transactionDirection() {
        QFETCH(QJsonValue, ioType);
        QTEST(BookTransaction::fromJson(with(transactionJson(), "ioType", ioType))->ioType, "expected");
    }

    void invoiceLines() {
        // One complete invoice line. The second line below is a copy with another id, so the order
        // of the lines can be checked.
        const QJsonObject line = parse(R"({"id": "io1", "commodity": "c1", "amount": 2, "price": 1500,
                                           "date": "2024-05-01T10:00:00", "type": "out"})");
        const auto invoice = BookTransaction::fromJson(
            with(transactionJson(), "commodities", QJsonArray{line, with(line, "id", "io2")}));
        QVERIFY(invoice->isInvoice);
        QCOMPARE(invoice->commodities.size(), size_t(2));
        QCOMPARE(invoice->commodities[0]->id, QStringLiteral("io1"));
        QCOMPARE(invoice->commodities[1]->id, QStringLiteral("io2"));
        // The total is derived from the line: amount 2 times price 1500 is 3000.
        QCOMPARE(invoice->commodities[0]->lineTotal, qint64(3000));
        // One line is enough to make an invoice; the empty list below shows that the presence of
        // the key is not.
        const auto single = BookTransaction::fromJson(with(transactionJson(), "commodities", QJsonArray{line}));
        QVERIFY(single->isInvoice);
        const auto none = BookTransaction::fromJson(with(transactionJson(), "commodities", QJsonArray{}));
        QVERIFY(!none->isInvoice);
    }

    void transactionCostBeyond32Bits() {
        // 3000000000 does not fit in 32 bits. It is tried first as a value built in code and then
        // as parsed text, because the two reach the record by different ways.
        const auto transaction =
            BookTransaction::fromJson(with(transactionJson(), "cost", QJsonValue(qint64(3000000000))));
        QCOMPARE(transaction->cost, qint64(3000000000));
        QCOMPARE(transaction->costToman, qint64(300000000));
        // Parsed from text, as the server sends it.
        const auto parsed = BookTransaction::fromJson(
            parse(R"({"id": "t", "cost": 3000000000, "accountParty": "p", "book": "b", "date": ""})"));
        QCOMPARE(parsed->cost, qint64(3000000000));
        // The parser keeps an integral real as a whole number: nothing is lost.
        const auto integral = BookTransaction::fromJson(
            parse(R"({"id": "t", "cost": 1000.0, "accountParty": "p", "book": "b", "date": ""})"));
        // 1000.0 has no fraction and is accepted as 1000, while 10.5 is refused in
        // transactionRefused().
        QCOMPARE(integral->cost, qint64(1000));
    }

    void transactionDates_data() {
        // Each row gives the text as sent, the local time it stands for and the two display texts.
        // The rows share one expected date text, since they all fall on the first day of 1403 in
        // local time.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("local");
        QTest::addColumn<QString>("dateText");
        QTest::addColumn<QString>("timeText");
        // Put together from pieces so that the digits can be written in Latin form; the parts are
        // weekday, day, month and year.
        const QString newYear1403 = QStringLiteral("چهار شنبه, ") + fa("1") + QStringLiteral(" فروردین ") + fa("1403");
        // 21:00 UTC on the last day of 1402 is already New Year in Tehran.
        QTest::newRow("utc Z") << "2024-03-19T21:00:00Z" << QDateTime(QDate(2024, 3, 20), QTime(0, 30))
                               << newYear1403 << fa("30 : 00");
        // The time keeps milliseconds, so .123456 becomes 123 ms. The display text shows neither
        // seconds nor fraction.
        QTest::newRow("utc Z with fraction") << "2024-03-19T21:00:00.123456Z"
                                             << QDateTime(QDate(2024, 3, 20), QTime(0, 30, 0, 123)) << newYear1403
                                             << fa("30 : 00");
        // The time text has the minute before the hour, so 14:05 is shown as 05 : 14.
        QTest::newRow("offset") << "2024-03-20T14:05:00+03:30" << QDateTime(QDate(2024, 3, 20), QTime(14, 5))
                                << newYear1403 << fa("05 : 14");
        QTest::newRow("no zone is local") << "2024-03-20T09:07:00" << QDateTime(QDate(2024, 3, 20), QTime(9, 7))
                                          << newYear1403 << fa("07 : 09");
    }
    void transactionDates() {
        QFETCH(QString, text);
        QFETCH(QDateTime, local);
        const auto transaction = BookTransaction::fromJson(with(transactionJson(), "date", text));
        QVERIFY(transaction->date.has_value());
        // The local clock, not only the same instant.
        QCOMPARE(onLocalClock(*transaction->date).date(), local.date());
        QCOMPARE(onLocalClock(*transaction->date).time(), local.time());
        // Two QDateTime values are equal when they are the same instant, even in different zones.
        // That is why the clock values are compared separately above.
        QCOMPARE(*transaction->date, local);
        QTEST(transaction->dateText.value_or(QString()), "dateText");
        QTEST(transaction->timeText.value_or(QString()), "timeText");
    }

    void transactionUnreadableDate() {
        // A text of no date form, an empty text, and one with the right form but month 13 and hour
        // 99. The key is present in each case, so the transaction is accepted, and the date and
        // both display texts stay unset together.
        for (const char *text : {"not a date", "", "2024-13-45T99:00:00"}) {
            const auto transaction = BookTransaction::fromJson(with(transactionJson(), "date", text));
            QVERIFY2(!transaction->date && !transaction->dateText && !transaction->timeText, text);
        }
    }

    // An unreadable date text is accepted above, but a date that is absent, null or a number is
    // refused. The optional keys may be missing, yet a value of the wrong type still refuses the
    // record.
    void transactionRefused_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("no id") << "id" << removed;
        QTest::newRow("null id") << "id" << null;
        QTest::newRow("no cost") << "cost" << removed;
        QTest::newRow("cost as text") << "cost" << QJsonValue("1000");
        QTest::newRow("cost as real") << "cost" << QJsonValue(10.5);
        QTest::newRow("no party") << "accountParty" << removed;
        QTest::newRow("party as object") << "accountParty" << QJsonValue(QJsonObject{{"id", "p1"}});
        QTest::newRow("no book") << "book" << removed;
        QTest::newRow("no date") << "date" << removed;
        QTest::newRow("null date") << "date" << null;
        QTest::newRow("numeric date") << "date" << QJsonValue(20240501);
        QTest::newRow("lines not a list") << "commodities" << QJsonValue("c1");
        QTest::newRow("broken line") << "commodities" << QJsonValue(QJsonArray{QJsonObject{{"id", "io1"}}});
        // The text "true" is not converted to a flag.
        QTest::newRow("flag as text") << "haveCommodity" << QJsonValue("true");
        QTest::newRow("bank as number") << "bank" << QJsonValue(3);
        // An empty list is still the wrong type and does not count as an absent description.
        QTest::newRow("description as list") << "description" << QJsonValue(QJsonArray{});
    }
    void transactionRefused() {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, BookTransaction::fromJson(with(transactionJson(), key, value)));
    }

    // Two transactions are the same when their ids match. The copy has a cost of 5 instead of 1000
    // and still counts as equal.
    void transactionEquality() {
        const auto first = BookTransaction::fromJson(transactionJson());
        const auto copy = BookTransaction::fromJson(with(transactionJson(), "cost", 5));
        const auto other = BookTransaction::fromJson(with(transactionJson(), "id", "t2"));
        QVERIFY(sameTransaction(first, copy));
        QVERIFY(*first == *copy);
        // Equal records must have equal hashes, or a hash-based container would keep both or fail
        // to find one.
        QCOMPARE(qHash(*first), qHash(*copy));
        QVERIFY(!sameTransaction(first, other));
        // sameTransaction takes pointers that may be null: null matches null and nothing else.
        QVERIFY(!sameTransaction(first, nullptr));
        QVERIFY(sameTransaction(nullptr, nullptr));
    }

    // ---- AccountPartyNote ------------------------------------------------

    void note() {
        // A note shares the date rules of a transaction, so 09:07 gives the same date text and the
        // minute-first time text.
        const auto note = AccountPartyNote::fromJson(
            parse(R"({"id": "n1", "text": "call back", "accountParty": "p1", "date": "2024-03-20T09:07:00"})"));
        QCOMPARE(note->id, QStringLiteral("n1"));
        QCOMPARE(note->text, QStringLiteral("call back"));
        QCOMPARE(note->dateText.value_or(QString()),
                 QStringLiteral("چهار شنبه, ") + fa("1") + QStringLiteral(" فروردین ") + fa("1403"));
        QCOMPARE(note->timeText.value_or(QString()), fa("07 : 09"));
        // The text "soon" is not a date; the note is kept and both display texts stay unset.
        const auto undated = AccountPartyNote::fromJson(
            parse(R"({"id": "n1", "text": "x", "accountParty": "p1", "date": "soon"})"));
        QVERIFY(!undated->dateText && !undated->timeText);
    }

    void noteRefused_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("no id") << "id" << removed;
        QTest::newRow("no text") << "text" << removed;
        QTest::newRow("no party") << "accountParty" << removed;
        QTest::newRow("numeric date") << "date" << QJsonValue(1);
    }
    void noteRefused() {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        // The base note is valid, so the refusal in each row comes from the one key that is
        // changed.
        const QJsonObject json = parse(R"({"id": "n1", "text": "x", "accountParty": "p1", "date": "2024-03-20"})");
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, AccountPartyNote::fromJson(with(json, key, value)));
    }

    // ---- User ------------------------------------------------------------

    void user() {
        QJsonObject json = userJson();
        // Adds optional keys to the smallest user. cardHolder is left out on purpose, so that one
        // optional field can be checked as unset.
        json.insert("smsCredit", 12);
        json.insert("cardNumber", "6037991234567890");
        json.insert("bookList", QJsonArray{bookJson(), with(bookJson(), "id", "b2")});
        json.insert("bankList", QJsonArray{
                                    QJsonObject{{"id", "k1"}, {"name", "Melli"}, {"balance", qint64(3000000000)}},
                                    QJsonObject{{"id", "k2"}, {"name", "Cash"}, {"balance", -25}},
                                    QJsonObject{{"id", "k3"}, {"name", "Saman"}, {"balance", 1000}},
                                });
        const auto user = User::fromJson(json);
        QCOMPARE(user->name, QStringLiteral("Sara"));
        QCOMPARE(user->phoneNumber, QStringLiteral("09120000000"));
        QCOMPARE(user->smsCredit, qint64(12));
        QCOMPARE(user->cardNumber, std::optional<QString>(QStringLiteral("6037991234567890")));
        QVERIFY(!user->cardHolder);
        QCOMPARE(user->bookList.size(), size_t(2));
        QCOMPARE(user->bankList.size(), size_t(3));
        // The sum over the three banks is 3000000000 - 25 + 1000 = 3000000975. It covers a balance
        // beyond 32 bits and a negative one, which must be subtracted.
        QCOMPARE(user->bankBalanceSum, qint64(3000000975));
        QVERIFY(user->wareHouse);
        // Decoding does not choose a book. The active one stays null until selectActiveBook() is
        // called.
        QVERIFY(!user->activeBook);
    }

    void userWithoutOptionalKeys() {
        // One optional key is null and the others, such as the lists and the card number, are
        // absent; both forms must end in the same defaults.
        const auto user = User::fromJson(with(with(userJson(), "cardHolder", null), "smsCredit", null));
        QCOMPARE(user->smsCredit, qint64(0));
        QVERIFY(user->bookList.empty());
        QVERIFY(user->bankList.empty());
        QCOMPARE(user->bankBalanceSum, qint64(0));
        QVERIFY(!user->cardNumber && !user->cardHolder);
        // An empty warehouse has a stock value of exactly zero, which is a known whole amount and
        // not an unset one.
        QCOMPARE(user->wareHouse->stockValue.whole(), std::optional<qint64>(0));
    }

    // Credit and card number are optional but strictly typed when present. The warehouse must be
    // an object with a commodities list, so null, a list and an object with only an id are all
    // refused.
    void userRefused_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("no id") << "id" << removed;
        QTest::newRow("no name") << "name" << removed;
        QTest::newRow("no phone") << "phoneNumber" << removed;
        QTest::newRow("credit as real") << "smsCredit" << QJsonValue(2.5);
        QTest::newRow("card as number") << "cardNumber" << QJsonValue(6037);
        QTest::newRow("no warehouse") << "wareHouse" << removed;
        QTest::newRow("null warehouse") << "wareHouse" << null;
        QTest::newRow("warehouse as list") << "wareHouse" << QJsonValue(QJsonArray{});
        QTest::newRow("warehouse without commodities") << "wareHouse" << QJsonValue(QJsonObject{{"id", "w1"}});
        QTest::newRow("bank with text balance")
            << "bankList" << QJsonValue(QJsonArray{QJsonObject{{"id", "k"}, {"name", "n"}, {"balance", "5"}}});
        // The fault lies three levels down, in a transaction of a book of the user, and must still
        // refuse the whole user.
        QTest::newRow("transaction deep in a book without a date")
            << "bookList"
            << QJsonValue(QJsonArray{with(bookJson(), "bookTransactions",
                                          QJsonArray{with(transactionJson(), "date", removed)})});
    }
    void userRefused() {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, User::fromJson(with(userJson(), key, value)));
    }

    void activeBookIsTheListsOwnRecord() {
        QJsonObject json = userJson();
        json.insert("bookList", QJsonArray{bookJson(), with(bookJson(), "id", "b2")});
        const auto user = User::fromJson(json);
        // The match is made by id, and the result is the same object as the list element, not a
        // copy. The comparison below is one of pointers.
        user->selectActiveBook(QStringLiteral("b2"));
        QCOMPARE(user->activeBook, user->bookList[1]);
        // An id that is not in the list selects the first book, so a user who has books does not
        // end up without an active one.
        user->selectActiveBook(QStringLiteral("gone"));
        QCOMPARE(user->activeBook, user->bookList[0]);
        // A change through the current book shows in the list.
        user->activeBook->debtSum = 99;
        QCOMPARE(user->bookList[0]->debtSum, qint64(99));
        // With an empty list there is no first book to fall back to, so the active book stays null
        // and the call must not fail.
        const auto bookless = User::fromJson(userJson());
        bookless->selectActiveBook(QStringLiteral("b1"));
        QVERIFY(!bookless->activeBook);
    }

    void findByIdTakesTheFirstMatch() {
        QJsonObject json = bookJson();
        // The second and third parties share the id p2 but are separate objects, so comparing
        // pointers shows which one was found.
        json.insert("accountPartyList",
                    QJsonArray{partyJson(), with(partyJson(), "id", "p2"), with(partyJson(), "id", "p2")});
        const auto book = Book::fromJson(json);
        QCOMPARE(findById(book->accountPartyList, QStringLiteral("p2")), book->accountPartyList[1]);
        // Ids are compared with case, so P2 does not match p2. No match and an empty list both
        // give a null pointer, which callers must expect.
        QCOMPARE(findById(book->accountPartyList, QStringLiteral("P2")), nullptr);
        QCOMPARE(findById(AccountPartyList{}, QStringLiteral("p1")), nullptr);
    }
};

// The records need no display, so the test runs with an application object without a GUI.
QTEST_GUILESS_MAIN(BookRecordsTest)
#include "tst_bookrecords.moc"
