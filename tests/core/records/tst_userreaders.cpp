/*
 * Feeds the same JSON bytes to a fast reader and to Qt's reader and requires one outcome from
 * both. A decoded record is flattened by the digestOf functions into one text, and a failure
 * becomes its error text, so that records and errors are compared alike as strings. The builders
 * below paste raw JSON fragments into a valid frame, which lets a row break one spot and keep the
 * rest. Each row also says whether the fast reader must answer by itself or give the text up, in
 * which case only that choice is checked. The last test looks at string sharing and at date texts.
 */
#include "core/net/RemoteCall.h"
#include "core/records/FastJson.h"
#include "core/records/JsonReader.h"
#include "core/records/User.h"

#include <QMap>
#include <QTest>
#include <ctime>

// The user record has two readers: the fast one (simdjson) and Qt's. The
// program reads with the fast one and hands Qt's reader what the fast one
// leaves to it. Both must give the same record, or fail with the same
// error text, for every text.
namespace {

// An absent price prints as a dash and a price of 0 as "0", so a reader that turns one into the
// other is caught.
QString money(const std::optional<qint64> &value) {
    return value ? QString::number(*value) : QStringLiteral("-");
}

// Quotes around a present text keep an empty one apart from an absent one, and a text that is
// itself a dash apart from the mark for absence.
QString text(const std::optional<QString> &value) {
    return value ? QLatin1Char('"') + *value + QLatin1Char('"') : QStringLiteral("-");
}

QString dateText(const RecordDateText &value) {
    return value ? QLatin1Char('"') + value.value() + QLatin1Char('"') : QStringLiteral("-");
}

// Two dates can be the same moment and still be held in different zones. The milliseconds compare
// the moment, the ISO text compares how it is held.
QString instant(const std::optional<QDateTime> &date) {
    return date ? QString::number(date->toMSecsSinceEpoch()) + QLatin1Char('@') +
                      date->toString(Qt::ISODateWithMs)
                : QStringLiteral("-");
}

// Every field of a record, as texts.
QStringList digestOf(const WarehouseIO &line) {
    // 17 significant digits are enough to tell any two doubles apart, so a quantity that differs
    // in its last bit gives another digest.
    return {QStringLiteral("line"), line.id, line.commodity, QString::number(line.amount, 'g', 17),
            QString::number(line.price), QString::number(line.lineTotal), QString::number(line.date.toMSecsSinceEpoch()),
            line.dateText.value(), line.timeText.value(), text(line.unit), text(line.accountPartyName),
            text(line.bookName), text(line.description), QString::number(int(line.type)),
            QString::number(line.invoiceLine)};
}

// The lines are appended behind the transaction's own fields. Each record's part begins with a
// word for its kind, so a line missing from one reader's result shifts the text and cannot pass
// unseen. A new field of the record has to be added here, or the two readers may differ in it
// unnoticed.
QStringList digestOf(const BookTransaction &t) {
    QStringList parts{QStringLiteral("transaction"), t.id, QString::number(t.cost), t.accountParty, t.book,
                      text(t.bank), text(t.bankTransaction), text(t.description), instant(t.date),
                      dateText(t.dateText), dateText(t.timeText), text(t.imageId), text(t.imageType), text(t.type),
                      QString::number(int(t.ioType)), QString::number(t.haveCommodity), QString::number(t.isInvoice)};
    for (const auto &line : t.commodities)
        parts << digestOf(*line);
    return parts;
}

QStringList digestOf(const AccountParty &party) {
    return {QStringLiteral("party"), party.id, party.name, party.phoneNumber, QString::number(party.debtSum),
            QString::number(party.claimSum), QString::number(party.updatedAt.toMSecsSinceEpoch())};
}

QStringList digestOf(const Bank &bank) {
    return {QStringLiteral("bank"), bank.id, bank.name, bank.description, QString::number(bank.balance)};
}

// Every field of the record, as one text (a record's own "now" dates are
// left out: they differ from one decode to the next).
QString digest(const User &user) {
    // The order of books, parties, transactions, banks and commodities goes into the text as well:
    // two readers that give the same records in another order do not agree.
    QStringList parts{user.name, user.phoneNumber, QString::number(user.smsCredit), text(user.cardNumber),
                      text(user.cardHolder), QString::number(user.bankBalanceSum)};
    for (const auto &book : user.bookList) {
        parts << QStringLiteral("book") << book->name << book->id << book->currency << book->description
              << QString::number(book->debtSum) << QString::number(book->claimSum);
        for (const auto &party : book->accountPartyList)
            parts << digestOf(*party);
        for (const auto &t : book->bookTransactions)
            parts << digestOf(*t);
        // The decoder built the id index: every transaction is found by it.
        for (const auto &t : book->bookTransactions)
            if (book->bookTransactions.find(t->id) == nullptr)
                parts << QStringLiteral("NOT INDEXED");
    }
    for (const auto &bank : user.bankList)
        parts << digestOf(*bank);
    for (const auto &commodity : user.wareHouse->commodities)
        parts << QStringLiteral("commodity") << commodity->id << commodity->name << commodity->unit
              << QString::number(commodity->amount, 'g', 17) << money(commodity->buyPrice)
              << QString::number(commodity->sellPrice) << text(commodity->imageId);
    // The stock value belongs to the warehouse as a whole, so it stands once, behind the
    // commodities, and shows a difference in the summing even where every commodity matches.
    parts << QString::number(user.wareHouse->stockValue.toDouble(), 'g', 17);
    return parts.join(QLatin1Char('|'));
}

// Takes a call and not a finished record, because the decoding itself has to run inside the try.
// The two prefixes keep the kinds of failure apart: the same wording thrown as another kind of
// exception does not count as agreement.
template <typename Decode>
QString outcomeOf(Decode decode) {
    try {
        return digest(*decode());
    } catch (const json::DecodeError &error) {
        return QStringLiteral("decode error: ") + QString::fromStdString(error.what());
    } catch (const std::exception &error) {
        return QStringLiteral("failure: ") + QString::fromStdString(error.what());
    }
}

// A user record with one transaction (and a party, a bank, a commodity);
// each piece can be replaced.
QByteArray userWith(const QByteArray &transaction, const QByteArray &bookName = "\"Shop\"",
                    const QByteArray &userKeys = "\"smsCredit\": 3",
                    const QByteArray &commodity = R"({"id": "c1", "name": "Tea", "unit": "kg", "amount": 2.5,
                                                      "buyPrice": 1000, "sellPrice": 1200})") {
    // The arguments are pasted in as raw JSON. bookName carries its own quotes, which lets a row
    // pass 12 or null instead; transaction lands between the list's brackets and may hold several
    // elements, or none that is valid; userKeys needs at least one pair, since a comma stands on
    // both sides of it.
    return R"({"id": "u1", "name": "Sara", "phoneNumber": "0912", )" + userKeys + R"(,
              "wareHouse": {"id": "w1", "commodities": [)" + commodity + R"(]},
              "bankList": [{"id": "k1", "name": "Melli", "balance": -5000}],
              "bookList": [{"name": )" + bookName + R"(, "id": "b1", "currency": "ریال", "debtSum": 10,
                            "accountPartyList": [{"name": "Ali", "id": "p1", "book": "b1", "debtSum": 100,
                                                  "updatedAt": "2024-05-01T10:00:00.000Z"}],
                            "bookTransactions": [)" + transaction + R"(]}]})";
}

QByteArray transactionWith(const QByteArray &keys) {
    // The party and book ids match the ones in userWith, so the transaction refers to a party that
    // its book lists. keys must not be empty, because a comma comes before it.
    return R"({"id": "t1", "accountParty": "p1", "book": "b1", "date": "2024-05-01T10:00:00.000Z", )" + keys +
           "}";
}

// A book of 5,000 transactions; the elements at the given places are
// replaced.
QByteArray longBookWith(const QMap<int, QByteArray> &replaced = {}) {
    QByteArrayList transactions;
    // The values follow from the place, so records swapped or lost show in the digest: element 10
    // is t10 with cost 70 and "out", element 12 is t12 with cost 84 and "in". A replacement is
    // pasted as it stands, so it may also hold two elements or a stray comma.
    for (int i = 0; i < 5000; ++i)
        transactions << replaced.value(i, R"({"id": "t)" + QByteArray::number(i) + R"(", "cost": )" +
                                              QByteArray::number(i * 7) + R"(, "accountParty": "p1", "book": "b1",
                                              "date": "2024-05-01T10:00:00.000Z", "ioType": ")" +
                                              (i % 3 ? "out" : "in") + "\"}");
    return userWith(transactions.join(", "));
}

// Two books of 3,000 transactions each (each with its own party); the
// transactions at the given places of the second book are replaced.
QByteArray twoLongBooksWith(const QMap<int, QByteArray> &replaced = {}) {
    QByteArrayList books;
    // The ids carry the book's name (tb10 and tb20 are the first of each), and each book lists a
    // party of its own, so a transaction put into the wrong book or tied to the wrong party shows.
    for (const QByteArray &book : {QByteArray("b1"), QByteArray("b2")}) {
        const QByteArray party = book == "b1" ? "p1" : "p2";
        QByteArrayList transactions;
        for (int i = 0; i < 3000; ++i) {
            // An empty value means that the place is not replaced, so an empty element cannot be
            // asked for here. The first book always stays whole.
            const QByteArray other = book == "b2" ? replaced.value(i) : QByteArray();
            transactions << (other.isEmpty() ? R"({"id": "t)" + book + QByteArray::number(i) + R"(", "cost": )" +
                                                   QByteArray::number(i) + R"(, "accountParty": ")" + party +
                                                   R"(", "book": ")" + book + R"(", "date": "2024-05-01T10:00:00.000Z"})"
                                             : other);
        }
        books << R"({"name": "Shop )" + book + R"(", "id": ")" + book + R"(", "currency": "ریال",
                    "accountPartyList": [{"name": "Ali", "id": ")" + party + R"(", "book": ")" + book + R"(",
                                          "updatedAt": "2024-05-01T10:00:00.000Z"}],
                    "bookTransactions": [)" + transactions.join(", ") + "]}";
    }
    return R"({"id": "u1", "name": "Sara", "phoneNumber": "0912", "wareHouse": {"id": "w1", "commodities": []},
              "bookList": [)" + books.join(", ") + "]}";
}

}  // namespace

// Runs each text through both readers, first as a whole user and then as a bare list of one kind
// of record, and checks at the end which strings the fast reader shares. initTestCase must come
// first, which Qt Test sees to, since the digests and the expected time text depend on the local
// zone.
class UserReadersTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // In a POSIX zone text the sign counts westward, so -03:30 means three and a half hours
        // ahead of UTC, with no summer time. Thus 10:00Z is 13:30 local time on every machine.
        // tzset makes the C library take up the changed variable.
        qputenv("TZ", "<+0330>-03:30");
        tzset();
    }

    void bothReadersAgree_data() {
        QTest::addColumn<QByteArray>("body");
        // False when the fast reader leaves the text to Qt's.
        QTest::addColumn<bool>("fastReads");

        // fastReads says only that the fast reader gives the answer itself. The answer may well be
        // an error, which then has to be the one that Qt's reader gives, word for word.
        const auto row = [](const char *name, const QByteArray &body, bool fastReads = true) {
            QTest::newRow(name) << body << fastReads;
        };
        const auto cost = [](const QByteArray &value) { return userWith(transactionWith("\"cost\": " + value)); };

        row("a whole record", userWith(transactionWith(R"("cost": 25000, "bank": "k1", "bankTransaction": "r1",
            "description": "خرید \"نان\"\n\u0041", "type": "کارت به کارت", "ioType": "in", "haveCommodity": true,
            "imageId": "i1", "imageType": "jpg",
            "commodities": [{"id": "l1", "commodity": "c1", "amount": 1.25, "price": 3000, "type": "in",
                             "date": "2024-05-01T10:00:00Z", "unit": "kg", "accountPartyName": "Ali",
                             "bookName": "Shop", "description": null}])"),
                                    "\"Shop\"", R"("smsCredit": 7, "cardNumber": "6037", "cardHolder": null)"));
        row("an empty user", R"({"id": "u1", "name": "Sara", "phoneNumber": "0912",
                                "wareHouse": {"id": "w1", "commodities": []}})");
        // Numbers as Qt's reader holds them: whole ones as integers.
        row("cost written 1.0", cost("1000.0"));
        row("cost written 1e3", cost("1e3"));
        row("cost written -0", cost("-0"));
        row("cost with a fraction", cost("10.5"));
        row("cost beyond the largest amount", cost("1000000000000000001"));
        // This row and the next stand on both sides of 2^63 - 1. The fast reader answers for both;
        // the 25 digits after them are too long for an unsigned 64-bit integer as well, and there
        // it gives the text up.
        row("cost of the largest 64-bit integer", cost("9223372036854775807"));
        row("cost just above 64 bits", cost("9223372036854775808"));
        row("cost of 25 digits is left to Qt's reader", cost("1234567890123456789012345"), false);
        row("cost as text", cost("\"1000\""));
        row("cost null", cost("null"));
        row("cost missing", userWith(transactionWith("\"ioType\": \"out\"")));
        // 0.0 and 1e-400 both end up as a double of zero, so the value alone does not show whether
        // something was lost. In a cost, a key that is decoded, both are left to Qt's reader.
        row("cost 0.0 is left to Qt's reader", cost("0.0"), false);
        row("cost 1e-400 is left to Qt's reader", cost("1e-400"), false);
        row("a key twice is left to Qt's reader", userWith(transactionWith("\"cost\": 1, \"cost\": 2")), false);
        // A number that underflows to zero, in a key that no decoder reads:
        // Qt's reader refuses the text, so it is left to Qt's reader.
        const QByteArray tinyDecimal = "0." + QByteArray(400, '0') + "1";
        row("1e-400 in a key of the user", userWith(transactionWith("\"cost\": 1"), "\"Shop\"",
                                                    "\"smsCredit\": 3, \"extra\": 1e-400"), false);
        row("-1E-400 in a list in a transaction", userWith(transactionWith("\"cost\": 1, \"x\": [2, -1E-400]")), false);
        row("0.(400 zeros)1 in an object of the user", userWith(transactionWith("\"cost\": 1"), "\"Shop\"",
                                                       "\"smsCredit\": 3, \"p\": {\"q\": " + tinyDecimal + "}"), false);
        // The number is 1e-305, which a double can still hold. It sits in a commodity's key, so
        // the rule is tried there too, beside the user, the transaction and the long list.
        row("0.0000000001e-295 in a commodity", userWith(transactionWith("\"cost\": 1"), "\"Shop\"", "\"smsCredit\": 1",
                                                         R"({"id": "c1", "name": "Tea", "amount": 1, "w": 0.0000000001e-295})"),
            false);
        row("1e-400 in a long list's element", longBookWith({{3000, transactionWith("\"cost\": 1, \"y\": 1e-400")}}),
            false);
        // Small numbers that read as themselves, and zeros, stay with the
        // fast reader.
        row("1e-300 in a key no decoder reads", userWith(transactionWith("\"cost\": 1, \"x\": 1e-300")));
        // All digits are zero, so nothing is lost whatever the exponent says, and the text need
        // not be given up. The same goes for the 400 zeros in the next row.
        row("0e-400 in a key no decoder reads", userWith(transactionWith("\"cost\": 1, \"x\": 0e-400")));
        row("0.(400 zeros) in a key no decoder reads",
            userWith(transactionWith("\"cost\": 1, \"x\": 0." + QByteArray(400, '0'))));
        row("2.5e-5 in a key no decoder reads", userWith(transactionWith("\"cost\": 1, \"x\": 2.5e-5")));
        // Texts and flags.
        row("description a number", userWith(transactionWith("\"cost\": 1, \"description\": 5")));
        row("haveCommodity as text", userWith(transactionWith("\"cost\": 1, \"haveCommodity\": \"yes\"")));
        row("ioType a number", userWith(transactionWith("\"cost\": 1, \"ioType\": 1")));
        // The text has five UTF-16 units: a, a NUL, b and the two halves of the emoji. A reader
        // that treats the NUL as the end of the text would keep only the first.
        row("a nul and an emoji in a text", userWith(transactionWith(R"("cost": 1, "description": "a\u0000b\ud83d\ude00")")));
        row("date without a zone", userWith(R"({"id": "t1", "cost": 1, "accountParty": "p1", "book": "b1",
                                                "date": "2024-05-01 10:00"})"));
        row("date unreadable", userWith(R"({"id": "t1", "cost": 1, "accountParty": "p1", "book": "b1",
                                           "date": "soon"})"));
        row("date a number", userWith(R"({"id": "t1", "cost": 1, "accountParty": "p1", "book": "b1", "date": 5})"));
        row("date before the Jalali calendar", userWith(R"({"id": "t1", "cost": 1, "accountParty": "p1",
                                                           "book": "b1", "date": "0500-05-01T10:00:00Z"})"));
        // Lists.
        row("commodities not a list", userWith(transactionWith("\"cost\": 1, \"commodities\": {}")));
        row("a line not an object", userWith(transactionWith("\"cost\": 1, \"commodities\": [3]")));
        // Quantity times price is only 10^13 here, well inside 64 bits, so it is the quantity's
        // own size that is tried. In the next row the quantity is modest and the product, about
        // 10^20, is too large.
        row("a line's quantity beyond range", userWith(transactionWith(R"("cost": 1, "commodities": [
            {"id": "l1", "commodity": "c1", "amount": 1e13, "price": 1, "date": "2024-05-01T10:00:00Z"}])")));
        row("a line's total beyond range", userWith(transactionWith(R"("cost": 1, "commodities": [
            {"id": "l1", "commodity": "c1", "amount": 999999, "price": 99999999999999, "date": "x"}])")));
        row("a transaction not an object", userWith("\"t1\""));
        // The book's name is whatever text form its value has.
        row("book name a whole number", userWith(transactionWith("\"cost\": 1"), "12"));
        row("book name a real number", userWith(transactionWith("\"cost\": 1"), "1.25"));
        row("book name true", userWith(transactionWith("\"cost\": 1"), "true"));
        row("book name a list", userWith(transactionWith("\"cost\": 1"), R"([1, "a", {"b": null}])"));
        row("book name an object", userWith(transactionWith("\"cost\": 1"), R"({"x": [2.5]})"));
        row("book name null", userWith(transactionWith("\"cost\": 1"), "null"));
        // The user's own keys.
        row("smsCredit 2.0", userWith(transactionWith("\"cost\": 1"), "\"Shop\"", "\"smsCredit\": 2.0"));
        row("smsCredit as text", userWith(transactionWith("\"cost\": 1"), "\"Shop\"", "\"smsCredit\": \"2\""));
        row("commodity price with a fraction",
            userWith(transactionWith("\"cost\": 1"), "\"Shop\"", "\"smsCredit\": 1",
                     R"({"id": "c1", "name": "Tea", "unit": "kg", "amount": 1, "sellPrice": 1.5})"));
        row("commodity without a unit", userWith(transactionWith("\"cost\": 1"), "\"Shop\"", "\"smsCredit\": 1",
                                                 R"({"id": "c1", "name": "Tea", "amount": 1})"));
        row("no warehouse", R"({"id": "u1", "name": "Sara", "phoneNumber": "0912"})");
        // Each balance is 10^18, and the sum of 2 x 10^18 would still fit in 64 bits. The range
        // meant is therefore narrower than the integer type, and a check for overflow alone would
        // not find this case.
        row("bank balances beyond range together",
            R"({"id": "u1", "name": "S", "phoneNumber": "0", "wareHouse": {"id": "w", "commodities": []},
                "bankList": [{"id": "a", "name": "a", "balance": 1000000000000000000},
                             {"id": "b", "name": "b", "balance": 1000000000000000000}]})");
        // A transaction's party is read as the party's own id when the
        // book lists it.
        row("a party the book does not list", userWith(R"({"id": "t1", "cost": 1, "accountParty": "p9",
                                                           "book": "b1", "date": "2024-05-01T10:00:00Z"})"));
        row("accountParty a number", userWith(R"({"id": "t1", "cost": 1, "accountParty": 1, "book": "b1",
                                                  "date": "2024-05-01T10:00:00Z"})"));
        row("accountParty missing", userWith(R"({"id": "t1", "cost": 1, "book": "b1",
                                                 "date": "2024-05-01T10:00:00Z"})"));
        // A long list: the first failure in the list's order is the one
        // given.
        const QByteArray noId = R"({"cost": 1, "accountParty": "p1", "book": "b1", "date": "x"})";
        const QByteArray twice = transactionWith(R"("cost": 1, "cost": 2)");
        row("a long list", longBookWith());
        // Places 2600 and 4000 fail in different ways, so the error text shows which was reported:
        // it must be the one at 2600, even if a reader comes upon the later one first.
        row("a long list failing in two places", longBookWith({{2600, transactionWith("\"cost\": \"1\"")},
                                                               {4000, "\"t\""}}));
        // What comes first decides. With the missing id at 1200 ahead of the repeated key at 4800
        // the fast reader reports the failure itself; in the next row the repeated key comes first
        // and the text is left to Qt's reader.
        row("a long list failing before a key twice", longBookWith({{1200, noId}, {4800, twice}}));
        row("a long list with a key twice before a failure", longBookWith({{1200, twice}, {4800, noId}}), false);
        // The fast reader reads the text's own bytes: escapes, and every
        // value in a key that no decoder reads, are read as Qt's reader
        // reads them (or the text is left to it).
        row("escapes in texts", userWith(transactionWith(
            "\"cost\": 1, \"description\": \"\\/\\b\\f\\r\\t\\\\\\u00e9\\u0627\", \"type\": \"\\\"x\\\"\", "
            "\"ioType\": \"\\u0069n\"")));
        row("a party's id and a date written with escapes",
            userWith("{\"id\": \"t1\", \"cost\": 1, \"accountParty\": \"p\\u0031\", \"book\": \"b1\", "
                     "\"date\": \"2024-05-01T10:00:00\\u002E000Z\"}"));
        row("a bad escape in a key no decoder reads", userWith(transactionWith("\"cost\": 1, \"x\": \"\\q\"")), false);
        row("a lone surrogate is left to Qt's reader",
            userWith(transactionWith("\"cost\": 1, \"description\": \"a\\ud800b\"")), false);
        row("a key with an escape", userWith(transactionWith("\"\\u0063ost\": 1")));
        // What the hand-written reader let through or changed: a number
        // run into a string, a NUL after a number or a word, a text that
        // begins with a byte-order mark (escaped or not).
        row("a number right before a string",
            userWith(transactionWith("\"cost\": 1")).replace("\"updatedAt\": \"", "\"updatedAt\": 6\""), false);
        row("a number right before a string in a key no decoder reads",
            userWith(transactionWith(R"("cost": 1, "x": 6"a")")), false);
        // The NUL is added as a single char because a QByteArray built from a plain literal stops
        // at the first NUL, and the rest of the text would be lost before any reader saw it.
        row("a NUL after a number", userWith(transactionWith(QByteArray("\"cost\": 1") + '\0' + "999")), false);
        row("a NUL after true",
            userWith(transactionWith(QByteArray("\"cost\": 1, \"haveCommodity\": true") + '\0' + ", \"x\": 1")), false);
        row("a NUL after a number in a key no decoder reads",
            userWith(transactionWith(QByteArray("\"cost\": 1, \"x\": 2") + '\0')), false);
        row("an escaped byte-order mark leading a text",
            userWith(transactionWith(R"("cost": 1, "description": "\ufeffa", "type": "\ufeff\ufeff")")));
        // Qt's reader drops one that begins a text written without escapes.
        row("a byte-order mark leading a text", userWith(transactionWith("\"cost\": 1, \"description\": \"\xEF\xBB\xBF" "a\"")));
        // The literal is split before the a because a C++ hex escape takes in every hex digit that
        // follows: \xBFa would be read as one escape. The c of cost needs the same split in the
        // rows with a key.
        row("two byte-order marks leading a text",
            userWith(transactionWith("\"cost\": 1, \"description\": \"\xEF\xBB\xBF\xEF\xBB\xBF" "a\"")));
        row("a byte-order mark leading a text with an escape",
            userWith(transactionWith("\"cost\": 1, \"description\": \"\xEF\xBB\xBF" "a\\n\"")));
        row("a byte-order mark leading a key", userWith(transactionWith("\"\xEF\xBB\xBF" "cost\": 1")));
        row("a byte-order mark leading a key beside the key",
            userWith(transactionWith("\"cost\": 1, \"\xEF\xBB\xBF" "cost\": 2")));
        row("a book's name of an escaped byte-order mark", userWith(transactionWith("\"cost\": 1"), "\"\\ufeff\""));
        // Unlike a cost given twice, a repeated key inside an object that no decoder reads cannot
        // change the record, so the fast reader keeps the text.
        row("a key twice in an object no decoder reads",
            userWith(transactionWith(R"("cost": 1, "x": {"a": 1, "a": [2]})")));
        // From here on the broken part often sits in the key x, which no decoder reads. Qt's
        // reader parses the whole document before any decoding, so a fast reader that skipped x
        // unchecked would return a record where Qt's reports an error.
        row("a comma before a closing brace", userWith(transactionWith(R"("cost": 1, "x": {"a": 1,})")), false);
        row("a missing comma in a list", userWith(transactionWith(R"("cost": 1, "x": [1, 2 3])")), false);
        row("a misspelt word", userWith(transactionWith(R"("cost": 1, "x": nul)")), false);
        row("a word run into a letter", userWith(transactionWith(R"("cost": 1, "x": truex)")), false);
        row("a number with a leading zero", userWith(transactionWith(R"("cost": 1, "x": 012)")), false);
        row("a number ending in a point", userWith(transactionWith(R"("cost": 1, "x": 1.)")), false);
        row("a number with an empty exponent", userWith(transactionWith(R"("cost": 1, "x": 1e)")), false);
        row("a number with a plus sign", userWith(transactionWith(R"("cost": 1, "x": +1)")), false);
        row("an integer of 24 digits in a key no decoder reads",
            userWith(transactionWith(R"("cost": 1, "x": 123456789012345678901234)")), false);
        // 1e400 is past the largest double, about 1.8e308: the counterpart of the numbers that are
        // too small.
        row("1e400 in a key no decoder reads", userWith(transactionWith(R"("cost": 1, "x": 1e400)")), false);
        // One below the smallest 64-bit integer. The next row has the smallest itself, as a cost,
        // and there the fast reader must answer.
        row("a negative integer below 64 bits",
            userWith(transactionWith(R"("cost": 1, "x": -9223372036854775809)")), false);
        row("the smallest 64-bit integer as cost", cost("-9223372036854775808"));
        // The brackets pair and the JSON is well formed; the depth alone makes the fast reader
        // give it up.
        row("lists nested 600 deep in a key no decoder reads",
            userWith(transactionWith("\"cost\": 1, \"x\": " + QByteArray(600, '[') + QByteArray(600, ']'))), false);
        row("lists nested 2000 deep", userWith(transactionWith("\"cost\": 1, \"x\": " + QByteArray(2000, '[') +
                                                               QByteArray(2000, ']'))), false);
        QByteArray manyKeys = "\"cost\": 1";
        // The names k0 to k99 are all different, so it is the number of keys, and not a repeated
        // one, that sends this text to Qt's reader.
        for (int i = 0; i < 100; ++i)
            manyKeys += ", \"k" + QByteArray::number(i) + "\": " + QByteArray::number(i);
        row("a record of a hundred keys is left to Qt's reader", userWith(transactionWith(manyKeys)), false);
        row("brackets that do not pair", userWith(transactionWith(R"("cost": 1, "x": [1, {"a": 2]})")), false);
        // A list of the user's that no decoder reads is read whole too.
        row("a list of the user's no decoder reads", userWith(transactionWith("\"cost\": 1"), "\"Shop\"",
                                                              "\"smsCredit\": 3, \"extra\": [1, {\"a\": [2.5]}]"));
        row("a bad number in a list of the user's no decoder reads",
            userWith(transactionWith("\"cost\": 1"), "\"Shop\"", "\"smsCredit\": 3, \"extra\": [1, 2.]"), false);
        // A long list's elements must stand apart by commas.
        const QByteArray element = transactionWith("\"cost\": 1");
        // The replacement holds two elements with only a space between them, while the join still
        // puts commas on both sides of the pair. The list is thus broken at this one spot, deep
        // inside it.
        row("two elements of a long list without a comma", longBookWith({{2500, element + " " + element}}), false);
        row("a comma after a long list's last element", longBookWith({{4999, element + ","}}), false);
        // Element 100 fails long before the stray x is reached, but Qt's reader refuses the
        // document before it decodes anything. Reporting the missing id would be the wrong error,
        // so the fast reader must have seen the end of the text before it speaks.
        row("a failure in a long list, and text after the document",
            longBookWith({{100, noId}}) + " x", false);
        // Two long books.
        row("two long books", twoLongBooksWith());
        // Both failures are in the second book, at 10 and at 2900. The first book must not hide
        // them, and the one at 10 is to be reported.
        row("two long books, the second failing",
            twoLongBooksWith({{10, transactionWith("\"cost\": \"1\"")}, {2900, "\"t\""}}));
        row("two long books, a key twice in the second", twoLongBooksWith({{1500, twice}}), false);
        // Texts that are no record for either parser.
        row("not JSON", "{\"id\": ", false);
        row("a list", "[]", false);
        row("text after the object", "{} x", false);
        row("not UTF-8", "{\"id\": \"\xff\"}", false);
    }

    void bothReadersAgree() {
        QFETCH(QByteArray, body);
        QFETCH(bool, fastReads);
        // Parsing and the step to an object are inside the call as well, so text that is not JSON
        // at all also ends as an error string and does not break off the test.
        const QString byQt = outcomeOf([&] { return User::fromJson(json::asObject(decode::parse(body))); });
        std::optional<QString> byFast;
        // outcomeOf does not fit here: an empty result, meaning that the fast reader leaves the
        // text, must stay distinct from a record and from an error. The prefixes have to remain
        // the same as in outcomeOf, or equal errors would no longer compare equal.
        try {
            if (const auto fast = json::fastDecode<User>(body))
                byFast = digest(**fast);
        } catch (const json::DecodeError &error) {
            byFast = QStringLiteral("decode error: ") + QString::fromStdString(error.what());
        } catch (const std::exception &error) {
            byFast = QStringLiteral("failure: ") + QString::fromStdString(error.what());
        }
        // Checked in both directions: a fast reader that gives up more than it should would still
        // lead to right records and only be slower, and nothing else here would show it.
        QCOMPARE(byFast.has_value(), fastReads);
        if (byFast)
            QCOMPARE(*byFast, byQt);
    }

    // A list answer (a book's transactions, its parties, a commodity's
    // movements, the banks) is read by the same two readers: both give the
    // same records in the same order, or the same error.
    void bothListReadersAgree_data() {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("fastReads");
        const auto row = [](const char *name, const QByteArray &kind, const QByteArray &body, bool fastReads = true) {
            QTest::newRow(name) << kind << body << fastReads;
        };
        // The parties repeat every 40 places: elements 1 and 41 both name p1. Each description has
        // escaped quotes and the element's number, so it differs from all the others and has to be
        // unescaped each time.
        const auto transactions = [](const QMap<int, QByteArray> &replaced = {}, int count = 5000) {
            QByteArrayList list;
            for (int i = 0; i < count; ++i)
                list << replaced.value(i, R"({"id": "t)" + QByteArray::number(i) + R"(", "cost": )" +
                                              QByteArray::number(i * 7) + R"(, "accountParty": "p)" +
                                              QByteArray::number(i % 40) + R"(", "book": "b1",
                                              "date": "2024-05-01T10:00:00.000Z", "description": "خرید \"نان\" )" +
                                              QByteArray::number(i) + R"(", "ioType": ")" + (i % 3 ? "out" : "in") +
                                              "\"}");
            return "[" + list.join(", ") + "]";
        };
        const QByteArray noId = R"({"cost": 1, "accountParty": "p1", "book": "b1", "date": "x"})";
        const QByteArray twice = transactionWith(R"("cost": 1, "cost": 2)");
        row("transactions", "transactions", transactions());
        row("a few transactions", "transactions", transactions({}, 3));
        row("no transactions", "transactions", "[]");
        row("transactions failing in two places", "transactions",
            transactions({{2600, transactionWith("\"cost\": \"1\"")}, {4000, "\"t\""}}));
        row("transactions failing before a key twice", "transactions", transactions({{1200, noId}, {4800, twice}}));
        row("transactions with a key twice before a failure", "transactions",
            transactions({{1200, twice}, {4800, noId}}), false);
        // The element that fails is the last of 5,000, so everything before it has been decoded by
        // then; the outcome is still the error alone, with no records.
        row("a transaction not an object at the end", "transactions", transactions({{4999, "7"}}));
        row("a transaction with lines and escapes", "transactions",
            "[" + transactionWith(R"("cost": 5, "description": "a\u0041\n", "commodities": [{"id": "l1",
                "commodity": "c1", "amount": 1.5, "price": 10, "date": "2024-05-01T10:00:00Z", "unit": "kg"}])") + "]");
        row("two transactions without a comma", "transactions",
            transactions({{2500, transactionWith("\"cost\": 1") + " " + transactionWith("\"cost\": 1")}}), false);
        row("text after the list", "transactions", transactions() + " x", false);
        row("an object, not a list", "transactions", transactionWith("\"cost\": 1"), false);
        row("parties", "parties", R"([{"name": "Ali", "id": "p1", "book": "b1", "debtSum": 100,
                                      "updatedAt": "2024-05-01T10:00:00.000Z"},
                                     {"name": "Sara", "id": "p2", "book": "b1", "claimSum": 5,
                                      "updatedAt": "2024-05-02T10:00:00.000Z"}])");
        row("a party without a name", "parties", R"([{"id": "p1", "book": "b1", "updatedAt": "x"}])");
        row("movements", "movements", R"([{"id": "l1", "commodity": "c1", "amount": 2.25, "price": 1000,
                                          "date": "2024-05-01T10:00:00Z", "type": "in", "unit": "kg"},
                                         {"id": "l2", "commodity": "c1", "amount": 1, "price": 5,
                                          "date": "2024-05-01T10:00:00Z", "accountPartyName": "Ali"}])");
        row("a movement's total beyond range", "movements", R"([{"id": "l1", "commodity": "c1", "amount": 999999,
                                                                "price": 99999999999999, "date": "x"}])");
        row("banks", "banks", R"([{"id": "k1", "name": "Melli", "balance": -5000}, {"id": "k2", "name": "Sepah",
                                  "balance": 7, "description": "x"}])");
        row("a bank balance as text", "banks", R"([{"id": "k1", "name": "Melli", "balance": "5"}])");
    }

    void bothListReadersAgree() {
        QFETCH(QByteArray, kind);
        QFETCH(QByteArray, body);
        QFETCH(bool, fastReads);
        // Generic in both arguments, since the kinds of record share no type: fromJson decodes one
        // element for Qt's reader, fast decodes the whole list. digestOf is chosen by overload for
        // the record's type.
        const auto compare = [&](auto fromJson, auto fast) {
            const auto outcome = [](auto decode) -> QString {
                try {
                    QStringList parts;
                    for (const auto &record : decode())
                        parts << digestOf(*record);
                    return parts.join(QLatin1Char('|'));
                } catch (const json::DecodeError &error) {
                    return QStringLiteral("decode error: ") + QString::fromStdString(error.what());
                } catch (const std::exception &error) {
                    return QStringLiteral("failure: ") + QString::fromStdString(error.what());
                }
            };
            const QString byQt = outcome([&] { return json::decodeEach(json::asArray(decode::parse(body)), fromJson); });
            // Starts as true because a throwing fast reader never gets to the assignment below. An
            // error counts as an answer of its own, and is then compared with the one from Qt's
            // reader.
            bool read = true;
            const QString byFast = outcome([&] {
                auto records = fast(body);
                read = records.has_value();
                // decltype does not run decodeEach; it only names the list type it returns, so
                // that an empty list of that type can stand in when the fast reader gave none. Its
                // digest is not compared, since read is then false.
                return records.value_or(decltype(json::decodeEach(QJsonArray(), fromJson))());
            });
            QCOMPARE(read, fastReads);
            if (read)
                QCOMPARE(byFast, byQt);
        };
        // The kinds are matched by name and anything else is read as banks, so a new kind needs a
        // branch of its own here.
        if (kind == "transactions")
            compare(&BookTransaction::fromJson, &json::fastDecodeList<BookTransaction>);
        else if (kind == "parties")
            compare(&AccountParty::fromJson, &json::fastDecodeList<AccountParty>);
        else if (kind == "movements")
            compare(&WarehouseIO::fromJson, &json::fastDecodeList<WarehouseIO>);
        else
            compare(&Bank::fromJson, &json::fastDecodeList<Bank>);
    }

    // Texts that many records repeat share one string; the texts of dates
    // are made when read.
    void sharedTextsAndDateTexts() {
        const QByteArray body = userWith(transactionWith("\"cost\": 1") + ", " +
                                         R"({"id": "t2", "cost": 2, "accountParty": "p1", "book": "b1",
                                             "date": "2024-05-02T10:00:00.000Z"})");
        const auto user = json::fastDecode<User>(body);
        QVERIFY(user);
        const auto &list = (*user)->bookList.front()->bookTransactions;
        QCOMPARE(list.size(), size_t(2));
        // Compares the addresses of the characters, not the characters: equal texts in separate
        // buffers would fail. Two QString objects have the same address here only if they share
        // one buffer.
        QVERIFY(list[0]->book.constData() == list[1]->book.constData());
        QVERIFY(list[0]->accountParty.constData() == list[1]->accountParty.constData());
        // The party's id is the party's own string, also in a long list.
        const auto &party = (*user)->bookList.front()->accountPartyList.front();
        // Stronger than the check before it: the transactions share not just any common string but
        // the one that the party record itself holds.
        QVERIFY(list[0]->accountParty.constData() == party->id.constData());
        const auto longUser = json::fastDecode<User>(longBookWith());
        QVERIFY(longUser);
        const auto &longBook = (*longUser)->bookList.front();
        // Looks at the last of the 5,000 transactions, where a reader that shares strings only
        // near the start of a list, or only within a part of it, would be found out.
        QVERIFY(longBook->bookTransactions[4999]->accountParty.constData() ==
                longBook->accountPartyList.front()->id.constData());
        // Each book's transactions share its own party's id.
        const auto twoBooks = json::fastDecode<User>(twoLongBooksWith());
        QVERIFY(twoBooks);
        for (const auto &book : (*twoBooks)->bookList)
            QVERIFY(book->bookTransactions[2999]->accountParty.constData() ==
                    book->accountPartyList.front()->id.constData());
        // The date is 10:00Z, which is 13:30 in the zone set by initTestCase; the text holds that
        // hour and minute in Persian digits.
        QCOMPARE(list[0]->timeText.value(), QStringLiteral("۳۰ : ۱۳"));
        // A text set in place of the made one is kept as set.
        list[0]->dateText = QStringLiteral("امروز");
        QCOMPARE(list[0]->dateText.value_or(QString()), QStringLiteral("امروز"));
        // After a reset the field must count as absent. The date itself is still there, so a text
        // made from it again at the next reading would fail the check below.
        list[0]->dateText.reset();
        QVERIFY(!list[0]->dateText);
    }
};

// The guiless main sets up a QCoreApplication only, so the test runs without a display.
QTEST_GUILESS_MAIN(UserReadersTest)
#include "tst_userreaders.moc"
