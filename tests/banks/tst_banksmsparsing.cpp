/*
 * Checks the rules behind the bank SMS list on hand-made records, with no page, window or message
 * source. Raw messages go through the parser, while search, filter, sender choice and registration
 * marks get ready-made records, so each rule is tested alone. Most tests are tables of named rows,
 * and amounts() reduces a result list to its amount texts so that one comparison covers both
 * content and order. The test class keeps no state, so the tests can run in any order.
 */
#include "banks/BankLogos.h"
#include "banks/BankSmsLists.h"
#include "banks/BankSmsParser.h"
#include "core/storage/BundledAssets.h"

#include <QTest>

// Lets the enum be a column type in the data tables, which pass their values through QVariant.
Q_DECLARE_METATYPE(BankSmsIOType)

namespace {

// A raw message whose fields may each be missing: nullopt stands for a value the message does not
// have. The defaults are the sender and id that parsesAMessage() expects back.
DeviceSms message(std::optional<QString> body, std::optional<QString> sender = QStringLiteral("+98700"),
                  std::optional<qint64> id = 7) {
    return DeviceSms{id, std::move(sender), std::move(body)};
}

// Builds a record without the parser, so tests can use amounts such as "30x" that are not plain
// numbers.
BankSmsPtr sms(const QString &sender, qint64 id, const QString &amount, BankSmsIOType type,
               const QString &body = QString()) {
    auto record = std::make_shared<BankSms>();
    record->sender = sender;
    record->smsId = id;
    record->amountText = amount;
    record->ioType = type;
    record->body = body;
    return record;
}

QStringList amounts(const BankSmsList &items) {
    QStringList texts;
    for (const auto &item : items)
        texts.append(item->amountText);
    return texts;
}

}  // namespace

class BankSmsParsingTest : public QObject {
    Q_OBJECT

private slots:
    // In rows with kept false the message must be dropped, and the columns after it are only
    // fillers that the test does not read.
    void parsesAMessage_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<BankSmsIOType>("type");
        QTest::addColumn<QString>("bank");

        const auto in = BankSmsIOType::income;
        const auto out = BankSmsIOType::outcome;
        // The commas are removed from the amount, and the balance of 9,000 further down is not
        // mistaken for it.
        QTest::newRow("deposit") << QStringLiteral("بانک ملت\nواریز\nمبلغ : 1,250,000\nمانده: 9,000") << true
                                 << QStringLiteral("1250000") << in << QStringLiteral("ملت");
        // Any run of spaces after the colon is skipped. A body that names no bank is still kept,
        // with an empty bank name.
        QTest::newRow("withdrawal") << QStringLiteral("برداشت از حساب\nمبلغ :   500") << true << QStringLiteral("500")
                                    << out << QString();
        // When both direction words occur, the deposit word decides.
        QTest::newRow("both words is a deposit") << QStringLiteral("واریز و برداشت مبلغ : 10") << true
                                                 << QStringLiteral("10") << in << QString();
        QTest::newRow("no amount word") << QStringLiteral("واریز 1000") << false << QString() << in << QString();
        // Amount and bank alone are not enough: without a direction word the message is dropped.
        QTest::newRow("no direction word") << QStringLiteral("مبلغ : 1000 بانک ملت") << false << QString() << in
                                           << QString();
        // The space before the colon is part of the pattern, so "مبلغ:" does not count as the
        // amount word.
        QTest::newRow("colon without the space") << QStringLiteral("واریز مبلغ: 1000") << false << QString() << in
                                                 << QString();
        // Only Latin digits are read as an amount here, although the search accepts Persian ones
        // in its query.
        QTest::newRow("persian digits do not match")
            << QStringLiteral("واریز مبلغ : ۱۰۰۰") << false << QString() << in << QString();
        // Commas count as part of the number and are then stripped, so the message is kept with an
        // empty amount. filterBankSms() sorts such an amount as 0.
        QTest::newRow("commas only") << QStringLiteral("واریز مبلغ : ,,,") << true << QString() << in << QString();
        // A line break counts as white space after the colon, so the amount may start on the next
        // line.
        QTest::newRow("line break after the colon") << QStringLiteral("واریز مبلغ :\n 42") << true
                                                    << QStringLiteral("42") << in << QString();
        QTest::newRow("no-break space after the colon")
            << QStringLiteral("واریز مبلغ :\u00a0300") << true << QStringLiteral("300") << in << QString();
        QTest::newRow("institution") << QStringLiteral("موسسه اعتباری ملل\nبرداشت مبلغ : 7") << true
                                     << QStringLiteral("7") << out << QStringLiteral("ملل");
        // The institution stands first in the text, yet the bank's name is taken, so position does
        // not decide.
        QTest::newRow("bank wins over institution wherever it stands")
            << QStringLiteral("موسسه اعتباری ملل\nبانک سپه\nواریز مبلغ : 7") << true << QStringLiteral("7") << in
            << QStringLiteral("سپه");
        QTest::newRow("name on the next line") << QStringLiteral("بانک\nتجارت\nواریز مبلغ : 1") << true
                                               << QStringLiteral("1") << in << QStringLiteral("تجارت");
        // The name runs to the end of its line, so the branch words stay in it. bankLogoKey()
        // compares whole names and gives such a name the general logo.
        QTest::newRow("more words on the name's line")
            << QStringLiteral("بانک ملت شعبه مرکزی\nواریز مبلغ : 1") << true << QStringLiteral("1") << in
            << QStringLiteral("ملت شعبه مرکزی");
    }
    void parsesAMessage() {
        QFETCH(QString, body);
        QFETCH(bool, kept);
        QFETCH(QString, amount);
        QFETCH(BankSmsIOType, type);
        QFETCH(QString, bank);

        const BankSmsList parsed = parseBankSms({message(body)});
        QCOMPARE(parsed.size(), kept ? 1 : 0);
        // A dropped message leaves the list empty, so reading parsed[0] below would go out of
        // range.
        if (!kept)
            return;
        QCOMPARE(parsed[0]->amountText, amount);
        QCOMPARE(parsed[0]->ioType, type);
        QCOMPARE(parsed[0]->bankName, bank);
        // The body is stored whole, as the list shows it and the search reads it.
        QCOMPARE(parsed[0]->body, body);
        QCOMPARE(parsed[0]->sender, QStringLiteral("+98700"));
        QCOMPARE(parsed[0]->smsId, qint64(7));
        QVERIFY(!parsed[0]->selected);
        QVERIFY(!parsed[0]->registered);
    }

    // Four messages go in and two come out in their old order: the one without a body and the one
    // without bank words are dropped. A missing sender becomes an empty text and a missing id
    // becomes 0.
    void keepsOrderAndFillsMissingFields() {
        const BankSmsList parsed = parseBankSms({
            message(std::nullopt),
            message(QStringLiteral("واریز مبلغ : 1"), std::nullopt, std::nullopt),
            message(QStringLiteral("سلام")),
            message(QStringLiteral("برداشت مبلغ : 2"), QStringLiteral("bank"), 9),
        });
        QCOMPARE(amounts(parsed), QStringList({QStringLiteral("1"), QStringLiteral("2")}));
        QCOMPARE(parsed[0]->sender, QString());
        QCOMPARE(parsed[0]->smsId, qint64(0));
        QCOMPARE(parsed[1]->smsId, qint64(9));
    }

    void logoKeys_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::newRow("mellat") << QStringLiteral("ملت") << QStringLiteral("mellat");
        QTest::newRow("two words") << QStringLiteral("توسعه صادرات") << QStringLiteral("tosee_saderat");
        // The short name is also the start of "توسعه صادرات", so each of the two must find its own
        // key.
        QTest::newRow("prefix of a two-word name") << QStringLiteral("توسعه") << QStringLiteral("tosee");
        QTest::newRow("longer line") << QStringLiteral("ملت شعبه مرکزی") << QStringLiteral("markazi");
        // Names are compared exactly. One trailing space is enough to miss "ملت" and fall back to
        // "markazi", the key that unknown and empty names get.
        QTest::newRow("trailing space is not trimmed") << QStringLiteral("ملت ") << QStringLiteral("markazi");
        QTest::newRow("empty") << QString() << QStringLiteral("markazi");
    }
    void logoKeys() {
        QFETCH(QString, name);
        QFETCH(QString, key);
        QCOMPARE(bankLogoKey(name), key);
    }

    void everyLogoIsBundled() {
        // Makes the bundled files available before their paths are checked.
        ensureBundledAssets();
        // Walks the key table itself, so a bank added there without a logo file fails here, with
        // its key as the message.
        for (const BankLogoKey &row : bankLogoKeys)
            QVERIFY2(QFile::exists(bankLogoPath(QString::fromUtf16(row.bankName))), row.key);
        QVERIFY(QFile::exists(bankLogoPath(QString())));
    }

    void search_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found");
        // A query of nothing but spaces counts as no query and returns the whole list.
        QTest::newRow("spaces only return the list") << QStringLiteral("   ")
                                                     << QStringList({"1500", "20", "700"});
        QTest::newRow("body") << QStringLiteral("ملت") << QStringList({"1500"});
        // The query's digits are turned into Latin ones first, so "۱۵" is looked up as "15" and
        // finds 1500.
        QTest::newRow("persian digits find latin amounts") << QStringLiteral("۱۵") << QStringList({"1500"});
        // The space is not trimmed: " سپه" matches "بانک سپه" (20) but not the body that is just
        // "سپه" (700).
        QTest::newRow("leading space is searched") << QStringLiteral(" سپه") << QStringList({"20"});
        QTest::newRow("nothing") << QStringLiteral("xyz") << QStringList();
    }
    void search() {
        QFETCH(QString, query);
        QFETCH(QStringList, found);
        const BankSmsList items = {
            sms("a", 1, "1500", BankSmsIOType::income, QStringLiteral("بانک ملت")),
            sms("b", 2, "20", BankSmsIOType::outcome, QStringLiteral("بانک سپه")),
            sms("c", 3, "700", BankSmsIOType::income, QStringLiteral("سپه")),
        };
        QCOMPARE(amounts(searchBankSms(items, query)), found);
    }

    // A message's text is searched wherever the query stands in it.
    void searchFindsTextAnywhere_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("found");
        QTest::newRow("at the end") << QStringLiteral("واریز مبلغ") << QStringLiteral("مبلغ") << true;
        QTest::newRow("the whole text") << QStringLiteral("abc") << QStringLiteral("abc") << true;
        // After "aa" fails, the search has to start again at the second "a" to find "abc".
        // Skipping past both letters would miss it.
        QTest::newRow("first letter before the match") << QStringLiteral("aab aabc") << QStringLiteral("abc") << true;
        // The text ends in the middle of a match, which must count as not found.
        QTest::newRow("cut at the end") << QStringLiteral("xxab") << QStringLiteral("abc") << false;
        QTest::newRow("longer than the text") << QStringLiteral("ab") << QStringLiteral("abc") << false;
        QTest::newRow("letter case counts") << QStringLiteral("Bank") << QStringLiteral("bank") << false;
    }
    void searchFindsTextAnywhere() {
        QFETCH(QString, body);
        QFETCH(QString, query);
        QFETCH(bool, found);
        // The sender "a" and the amount "9" contain none of the queries, so a hit can come only
        // from the body.
        const BankSmsList items = {sms("a", 1, "9", BankSmsIOType::income, body)};
        QCOMPARE(searchBankSms(items, query).size(), found ? 1 : 0);
    }

    void filter_data() {
        QTest::addColumn<int>("sort");
        QTest::addColumn<bool>("deposits");
        QTest::addColumn<bool>("withdrawals");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("isDefault");
        // The sort type travels as an int and is cast back in filter(), so this enum needs no
        // metatype of its own.
        const int newest = int(BankSmsListSortType::newest);
        const int oldest = int(BankSmsListSortType::oldest);
        const int lowest = int(BankSmsListSortType::lowestCost);
        const int highest = int(BankSmsListSortType::highestCost);
        // Newest keeps the order of the input, so the list is expected to arrive newest first.
        // Oldest is the same list reversed.
        QTest::newRow("both off, newest: default") << newest << false << false << QStringList({"30", "", "5", "30x"})
                                                   << QStringLiteral("جدیدترین") << true;
        QTest::newRow("both off, oldest") << oldest << false << false << QStringList({"30x", "5", "", "30"})
                                          << QStringLiteral("قدیمی ترین") << false;
        // Both filters on lets the same messages through as both off, but it does not count as the
        // default state.
        QTest::newRow("both on") << newest << true << true << QStringList({"30", "", "5", "30x"})
                                 << QStringLiteral("جدیدترین") << false;
        // The withdrawal 5 drops out. The empty text and "30x" both sort as 0 and keep their input
        // order, and 30 follows.
        QTest::newRow("deposits, lowest; unreadable at 0, ties keep order")
            << lowest << true << false << QStringList({"", "30x", "30"}) << QStringLiteral("کمترین مبلغ") << false;
        QTest::newRow("withdrawals, highest") << highest << false << true << QStringList({"5"})
                                              << QStringLiteral("بیشترین مبلغ") << false;
    }
    void filter() {
        QFETCH(int, sort);
        QFETCH(bool, deposits);
        QFETCH(bool, withdrawals);
        QFETCH(QStringList, order);
        QFETCH(QString, caption);
        QFETCH(bool, isDefault);
        const BankSmsList items = {
            sms("a", 1, "30", BankSmsIOType::income),
            sms("b", 2, "", BankSmsIOType::income),
            sms("c", 3, "5", BankSmsIOType::outcome),
            sms("d", 4, "30x", BankSmsIOType::income),
        };
        const BankSmsFilterResult result =
            filterBankSms(items, static_cast<BankSmsListSortType>(sort), deposits, withdrawals);
        QCOMPARE(amounts(result.items), order);
        QCOMPARE(result.sortCaption, caption);
        QCOMPARE(result.isDefault, isDefault);
        QCOMPARE(amounts(items), QStringList({"30", "", "5", "30x"}));  // the input is untouched
    }

    // A message stored twice has one id: every record with a stored id is
    // marked, so neither copy can be registered again.
    void storedRegistrationsMarkEveryCopy() {
        BankSmsList items = {sms("a", 5, "1", BankSmsIOType::income), sms("b", 5, "2", BankSmsIOType::income),
                             sms("c", 6, "3", BankSmsIOType::income)};
        // Keeps hold of the first record, since the call below replaces the entry in the list.
        const BankSmsPtr original = items[0];
        RegisterdSMS stored;
        stored.smsId = 5;
        // A stored registration without a message id must mark nothing. It stands first, so the
        // one after it still has to be reached.
        RegisterdSMS withoutSms;
        markStoredRegistrations(items, {withoutSms, stored});
        QVERIFY(items[0]->registered);
        QVERIFY(!original->registered);  // a marked copy takes its place
        QVERIFY(items[1]->registered);
        QVERIFY(!items[2]->registered);
    }

    // The page can hold one message in several lists at once, and a mark set in one must show in
    // the others.
    void registeredMarkReachesEveryList() {
        const BankSmsPtr shared = sms("a", 5, "1", BankSmsIOType::income);
        const BankSmsPtr copy = sms("a", 5, "1", BankSmsIOType::income);  // the same message stored twice
        BankSmsList all = {sms("z", 1, "9", BankSmsIOType::income), shared, copy};
        // The same two records in reverse order, so a match by position would mix them up.
        BankSmsList search = {copy, shared};
        BankSmsList filtered;
        // Id 5 marks both records, and the empty filtered list is accepted as it is.
        markRegisteredIn(5, {&all, &search, &filtered});
        QVERIFY(all[1]->registered);
        QVERIFY(all[2]->registered);
        // Compares pointers: after marking, both lists must still share one record for each
        // message and not hold a separate copy per list.
        QCOMPARE(all[1], search[1]);
        QCOMPARE(all[2], search[0]);
        QVERIFY(!all[0]->registered);
    }

    void chosenSendersCompareExactly() {
        // The two senders differ only in the plus sign. Choosing "98700" keeps the second alone,
        // with no matching of number formats or parts.
        const BankSmsList items = {sms("+98700", 1, "1", BankSmsIOType::income),
                                   sms("98700", 2, "2", BankSmsIOType::income)};
        QCOMPARE(amounts(keepChosenSenders(items, {QStringLiteral("98700")})), QStringList({"2"}));
        QVERIFY(keepChosenSenders(items, {QStringLiteral("other")}).isEmpty());
    }
};

// Nothing here needs a widget or a display, so the tests run on a plain core application.
QTEST_GUILESS_MAIN(BankSmsParsingTest)
#include "tst_banksmsparsing.moc"
