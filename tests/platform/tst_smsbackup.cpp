// SMS backups as phone backup tools export them, and hostile ones: a DTD
// that expands, elements too large or with too many attributes, characters
// that do not read, a file cut off, a pipe instead of a file, and a read
// still running when the program ends.

#include "core/BackgroundWork.h"
#include "core/storage/Preferences.h"
#include "platform/SmsBackupSource.h"
#include "support/Await.h"
#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QSet>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <sys/stat.h>

namespace {

// Runs the parser on bytes in memory, with no file or preference involved. What readSmsBackup()
// throws passes through, which the refusal tests rely on.
SmsBackupContents readBackup(const QByteArray &xml) {
    QBuffer buffer;
    buffer.setData(xml);
    buffer.open(QIODevice::ReadOnly);
    return readSmsBackup(buffer);
}

// The body goes in as it is, without escaping, so callers can place references, broken bytes or
// bare markup in it. Sender and type are fixed (type 1 is the inbox), so two calls with the same
// body and date give messages with the same id.
QByteArray sms(const QByteArray &body, int date = 1) {
    return "<sms protocol=\"0\" address=\"+98700\" date=\"" + QByteArray::number(date) + "\" type=\"1\" body=\"" +
           body + "\" read=\"1\" />\n";
}

// The count attribute says 1 however many messages are inside, so tests with more of them also
// show that the parser does not go by it.
QByteArray backup(const QByteArray &inner) {
    return "<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>\n<smses count=\"1\">\n" + inner + "</smses>\n";
}

QStringList bodies(const SmsBackupContents &contents) {
    QStringList texts;
    for (const BackupSms &message : contents.messages)
        texts.append(message.sms.body.value_or(QStringLiteral("<none>")));
    return texts;
}

// `count` messages whose bodies are their numbers.
QByteArray numbered(int count) {
    // The index serves as body and as date: message 7 has the body "7" and the date 7. Tests can
    // thus tell from a body which place in the file it had.
    QByteArray inner;
    for (int index = 0; index < count; ++index)
        inner += sms(QByteArray::number(index), index);
    return backup(inner);
}

// An empty path reports a failure, as a helper that returns a value cannot use QVERIFY; callers
// check it. The file is flushed and closed when `file` goes out of scope, and it lasts only as
// long as `dir`.
QString writeFile(const QTemporaryDir &dir, const QByteArray &bytes) {
    const QString path = dir.filePath(QStringLiteral("backup.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

}  // namespace

// Two layers are tested. The parser is fed from memory and either throws, when the document as a
// whole is refused, or returns the whole messages with a count of the broken ones. SmsBackupSource
// is tested on top of it with real files, whose path it takes from the smsBackupFile preference,
// so those tests set up an environment and that preference before they create a source.
class SmsBackupTest : public QObject {
    Q_OBJECT

private slots:
    void readsTheKindsItKnows() {
        // Types 1, 2 and 3 become inbox, sent and draft. The type 5 message and the MMS are well
        // formed but of no wanted kind, so they are left out without being counted as unread.
        const SmsBackupContents contents = readBackup("<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>\n"
                                                "<smses count='4'>\n"
                                                "<sms protocol='0' address='+98700' date='1700000000000' type='1' "
                                                "body='واریز &#10;مبلغ : 1,000' read='1' />\n"
                                                "<sms address='bank' date='1700000000001' type='2' body='sent' />\n"
                                                "<sms address='x' date='1' type='5' body='outbox, left out' />\n"
                                                "<sms date='2' type='3' />\n"
                                                "<mms address='y' date='3'><parts/></mms>\n"
                                                "</smses>");
        const QList<BackupSms> &messages = contents.messages;
        QCOMPARE(messages.size(), 3);
        QCOMPARE(contents.unreadCount, 0);
        QCOMPARE(messages[0].kind, DeviceSmsKind::inbox);
        QCOMPARE(messages[0].sms.sender, std::optional<QString>(QStringLiteral("+98700")));
        QCOMPARE(messages[0].sms.body, std::optional<QString>(QStringLiteral("واریز \nمبلغ : 1,000")));
        QCOMPARE(messages[1].kind, DeviceSmsKind::sent);
        QCOMPARE(messages[2].kind, DeviceSmsKind::draft);
        // A missing attribute gives an empty optional, not an empty string, so "no sender" stays
        // distinct from a blank one.
        QVERIFY(!messages[2].sms.sender);
        QVERIFY(!messages[2].sms.body);
        for (const BackupSms &message : messages)
            QVERIFY(message.sms.id && *message.sms.id > 0);
        // The id is made of the sender, the date and the body as read, so a
        // message keeps the id it had (and its registration) from one read
        // to the next.
        QCOMPARE(*messages[0].sms.id, stableSmsId(QStringLiteral("+98700"), QStringLiteral("1700000000000"),
                                                  QStringLiteral("واریز \nمبلغ : 1,000")));
        QCOMPARE(*messages[1].sms.id, stableSmsId(QStringLiteral("bank"), QStringLiteral("1700000000001"),
                                                  QStringLiteral("sent")));
        // Fields that are missing go into the id as empty strings, so even a message with nothing
        // but a date has a repeatable id.
        QCOMPARE(*messages[2].sms.id, stableSmsId(QString(), QStringLiteral("2"), QString()));
    }

    // Joined without a boundary, ("a1", "", "body") and ("a", "1", "body") would both read
    // "a1body" and share an id; the last check rules that out.
    void idsAreStableAndTellMessagesApart() {
        const qint64 id = stableSmsId(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("body"));
        QCOMPARE(stableSmsId(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("body")), id);
        QVERIFY(id > 0);
        QVERIFY(stableSmsId(QStringLiteral("a"), QStringLiteral("2"), QStringLiteral("body")) != id);
        QVERIFY(stableSmsId(QStringLiteral("b"), QStringLiteral("1"), QStringLiteral("body")) != id);
        // The fields cannot run into each other.
        QVERIFY(stableSmsId(QStringLiteral("a1"), QString(), QStringLiteral("body")) !=
                stableSmsId(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("body")));
    }

    // A DTD or an entity declaration refuses the document before anything
    // is expanded; so does anything that is no backup.
    void refusesWhatIsNotABackup_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("another root") << QByteArray("<calls><call/></calls>");
        // A cut inside the root's own tag leaves no root to recognise, so this is refused, whereas
        // a file cut after the root has opened is read as far as it goes.
        QTest::newRow("root cut off") << QByteArray("<smses cou");
        QTest::newRow("not xml") << QByteArray("hello");
        QTest::newRow("text before the root") << QByteArray("x<smses></smses>");
        QTest::newRow("unknown encoding")
            << QByteArray("<?xml version='1.0' encoding='no-such-thing'?><smses></smses>");

        // Ten levels of ten references each: 10^10 expansions of "lol".
        QByteArray laughs = "<?xml version='1.0'?>\n<!DOCTYPE smses [\n<!ENTITY l0 \"lol\">\n";
        // Level 1 is ten references to l0, level 2 ten to l1, and so on. Expanding &l10; would
        // give 10^10 times 3 characters, 30 billion, from a document of a few hundred bytes.
        for (int level = 1; level <= 10; ++level) {
            laughs += "<!ENTITY l" + QByteArray::number(level) + " \"";
            for (int index = 0; index < 10; ++index)
                laughs += "&l" + QByteArray::number(level - 1) + ";";
            laughs += "\">\n";
        }
        laughs += "]>\n<smses>" + sms("&l10;") + "</smses>";
        QTest::newRow("nested entities") << laughs;
        // One entity of 4,000 characters referenced 20,000 times (79 KB).
        QTest::newRow("one entity referenced often")
            << "<!DOCTYPE smses [<!ENTITY a \"" + QByteArray(4000, 'a') + "\">]><smses>" +
                   sms(QByteArray("&a;").repeated(20000)) + "</smses>";
        // The DOCTYPE itself is what refuses the document, even with nothing declared in it.
        QTest::newRow("a DTD without entities") << QByteArray("<!DOCTYPE smses><smses>") + sms("x") + "</smses>";
        QTest::newRow("an external DTD")
            << QByteArray("<!DOCTYPE smses SYSTEM \"file:///etc/passwd\"><smses>") + sms("x") + "</smses>";
        QTest::newRow("an entity declared inside the root")
            << QByteArray("<smses><!ENTITY a \"x\">") + sms("&a;") + "</smses>";
        // The refusal holds wherever the DTD stands: the message already read before it is not
        // returned either.
        QTest::newRow("a DTD after messages") << backup(sms("a") + "<!DOCTYPE smses>" + sms("b"));
        // Other markup inside a value costs just its own message, but an entity declaration
        // refuses the whole document even there.
        QTest::newRow("an entity declared in a broken message")
            << backup(sms("a") + "<sms type=\"1\" body=\"<!ENTITY a 'x'>\" />" + sms("b"));
        // Messages as elements of their own: no <sms> at all.
        QTest::newRow("messages of another shape")
            << backup("<message><address>+98700</address><type>1</type><body>a</body></message>\n");
    }
    void refusesWhatIsNotABackup() {
        QFETCH(QByteArray, xml);
        // Also passes for a class derived from std::runtime_error.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, readBackup(xml));
    }

    // Every message that reads whole is kept; the others are counted.
    void keepsWhatReads_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QStringList>("bodies");
        QTest::addColumn<int>("unread");

        // 55357 is 0xD83D and 56832 is 0xDE00. Together they give 0x10000 + 0x3D * 0x400 + 0x200 =
        // 0x1F600, the same character as the single reference after them.
        QTest::newRow("an emoji as a surrogate pair of references")
            << backup(sms("hi &#55357;&#56832; &#x1F600;")) << QStringList{QStringLiteral("hi 😀 😀")} << 0;
        // The high half and the low half stand in two neighbouring messages. They must not be
        // joined across them, so both count as unread.
        QTest::newRow("a lone surrogate") << backup(sms("a") + sms("&#55357; x") + sms("&#56832;") + sms("b"))
                                          << QStringList{"a", "b"} << 2;
        // XML 1.0 allows no U+0001, not even as a reference. The message is dropped whole rather
        // than kept with an altered amount.
        QTest::newRow("a reference to a control character")
            << backup(sms("a") + sms("1&#1;2,000") + sms("b")) << QStringList{"a", "b"} << 1;
        QTest::newRow("one invalid UTF-8 byte")
            << backup(sms("a") + sms("مبلغ \xff 1") + sms("b")) << QStringList{"a", "b"} << 1;
        // 0xD9 opens a two-byte UTF-8 sequence and the closing quote follows it. The quote must
        // still end the value, or the damage would run on into the next message.
        QTest::newRow("an invalid byte at a value's end") << backup(sms("a\xd9") + sms("b")) << QStringList{"b"} << 1;
        // &nbsp; comes from HTML; XML predefines amp, lt, gt, quot and apos only.
        QTest::newRow("an undefined entity") << backup(sms("a") + sms("&nbsp;") + sms("b")) << QStringList{"a", "b"}
                                             << 1;
        QTest::newRow("a bare ampersand and a bare <")
            << backup(sms("a & b") + sms("a < b") + sms("c")) << QStringList{"c"} << 2;
        QTest::newRow("the same attribute twice")
            << backup("<sms type=\"1\" body=\"x\" body=\"y\" />" + sms("b")) << QStringList{"b"} << 1;
        // The first tag has no end of its own, so the next "<sms" has to start a new message
        // instead of becoming part of the broken one.
        QTest::newRow("a tag broken off by the next")
            << backup("<sms type=\"1\" body=\"x\"\n" + sms("b")) << QStringList{"b"} << 1;
        // Literal line ends and tabs in an attribute become spaces, with \r\n counting as one,
        // while characters written as references stay: "a\r\nb\tc&#13;&#10;d" reads as "a b
        // c\r\nd".
        QTest::newRow("white space in values as XML reads it")
            << backup(sms("a\r\nb\tc&#13;&#10;d")) << QStringList{"a b c\r\nd"} << 0;
        // The text "<sms" occurs in a comment, in CDATA and in an instruction. None of these is a
        // message, so none adds to the list or to the unread count.
        QTest::newRow("comments, CDATA and instructions are skipped")
            << backup("<!-- <sms type=\"1\" body=\"no\"/> -->" + sms("a") + "<mms><![CDATA[<sms type='1' body='no'/>]]>"
                      "</mms><?pi <sms?>" + sms("b"))
            << QStringList{"a", "b"} << 0;
        QTest::newRow("a stray end tag loses nothing after it")
            << backup(sms("a") + "</parts>" + sms("b")) << QStringList{"a", "b"} << 0;
        // What follows the root's end tag is ignored, and not counted as unread.
        QTest::newRow("nothing after the root's end")
            << backup(sms("a")) + sms("b") << QStringList{"a"} << 0;
        QTest::newRow("a message with content") << backup("<sms type='1' body='a'><x/></sms>" + sms("b"))
                                                << QStringList{"a", "b"} << 0;
        QTest::newRow("a byte order mark") << "\xEF\xBB\xBF" + backup(sms("a")) << QStringList{"a"} << 0;
        // Only a mark at the very start of the document is a byte order mark. The literal is split
        // because "\xBFa" would be read as one longer hex escape, "a" being a hex digit.
        QTest::newRow("a value that starts with U+FEFF keeps it")
            << backup(sms("\xEF\xBB\xBF" "a")) << QStringList{QStringLiteral("\uFEFFa")} << 0;

        // One <sms> with 100,000 attributes (1.1 MB), then a good one.
        QByteArray many = "<sms type=\"1\" body=\"x\"";
        // All names differ, so the rule against repeated attributes is not what stops this
        // message. Comparing each name with all the earlier ones would take about 5 billion
        // comparisons.
        for (int index = 0; index < 100'000; ++index)
            many += " a" + QByteArray::number(index) + "=\"\"";
        QTest::newRow("100,000 attributes") << backup(many + " />\n" + sms("b")) << QStringList{"b"} << 1;
        // The body alone is 10 bytes over the bound, so the element exceeds it whatever the other
        // attributes add.
        QTest::newRow("an element larger than the bound")
            << backup(sms(QByteArray(maximumSmsElementBytes + 10, 'x')) + sms("b")) << QStringList{"b"} << 1;
        // 3 MiB in an element that is no <sms>: it is passed over without counting as an unread
        // message, and reading goes on after it.
        QTest::newRow("a large element of another kind is skipped")
            << backup(sms("a") + "<mms><part data=\"" + QByteArray(3 * 1024 * 1024, 'Q') + "\"/></mms>" + sms("b"))
            << QStringList{"a", "b"} << 0;
    }
    void keepsWhatReads() {
        QFETCH(QByteArray, xml);
        QFETCH(QStringList, bodies);
        QFETCH(int, unread);
        const SmsBackupContents contents = readBackup(xml);
        // The fetched variable `bodies` hides the helper of that name, hence the "::".
        QCOMPARE(::bodies(contents), bodies);
        QCOMPARE(contents.unreadCount, unread);
    }

    // One message of a small backup damaged: every other message is kept
    // and the damaged one is counted.
    void oneDamagedMessageLosesNoOther_data() {
        QTest::addColumn<QByteArray>("damaged");
        // Each row damages a copy, since QByteArray::replace() changes the array it is called on.
        const QByteArray whole = sms("2");
        QTest::newRow("a value's closing quote missing") << QByteArray(whole).replace("body=\"2\"", "body=\"2");
        QTest::newRow("a value's opening quote missing") << QByteArray(whole).replace("body=\"2\"", "body=2\"");
        QTest::newRow("the last quote missing") << QByteArray(whole).replace("read=\"1\"", "read=\"1");
        // The cut leaves `address="+9`, a value with its quote still open. The line break is put
        // back so that the next message starts on its own line, as in a real file.
        QTest::newRow("cut inside a value") << whole.left(whole.indexOf("+98") + 2) + "\n";
        QTest::newRow("cut inside a name") << whole.left(whole.indexOf("date") + 2) + "\n";
        // "body=" has five characters, so 6 keeps the opening quote as well. No line break
        // follows: the next "<sms" stands right inside the open value.
        QTest::newRow("cut after a quote opened") << whole.left(whole.indexOf("body=") + 6);
        QTest::newRow("a value without quotes") << QByteArray(whole).replace("\"+98700\"", "+98700");
        // The apostrophe must not be taken for an opening quote, which would swallow the messages
        // up to the next apostrophe.
        QTest::newRow("a value without quotes with an apostrophe")
            << QByteArray(whole).replace("body=\"2\"", "body=it's");
        // "<!" alone is no declaration: unlike <!DOCTYPE or <!ENTITY it costs this one message and
        // not the document.
        QTest::newRow("<! opening the message") << QByteArray(whole).replace("<sms", "<!sms");
        QTest::newRow("<! in a value") << QByteArray(whole).replace("body=\"2\"", "body=\"a<!b\"");
        QTest::newRow("<!- in a value") << QByteArray(whole).replace("body=\"2\"", "body=\"a<!-b\"");
        QTest::newRow("<! in a value whose quote is missing")
            << QByteArray(whole).replace("body=\"2\"", "body=\"a<!b");
        QTest::newRow("< in a value") << QByteArray(whole).replace("body=\"2\"", "body=\"a<b\"");
        QTest::newRow("< in a value whose quote is missing")
            << QByteArray(whole).replace("body=\"2\"", "body=\"a < b");
        QTest::newRow("</ in a value") << QByteArray(whole).replace("body=\"2\"", "body=\"a</b\"");
        // Markup opened inside what is left of a broken value is part of
        // the damage: it is not read to its end, nor does it end the root.
        QTest::newRow("<!-- in a value") << QByteArray(whole).replace("body=\"2\"", "body=\"a<!--b\"");
        QTest::newRow("<!-- in a value whose quote is missing")
            << QByteArray(whole).replace("body=\"2\"", "body=\"a<!-- b");
        QTest::newRow("<? in a value") << QByteArray(whole).replace("body=\"2\"", "body=\"a<?b\"");
        QTest::newRow("<![CDATA[ in a value") << QByteArray(whole).replace("body=\"2\"", "body=\"a<![CDATA[b\"");
        // Taken for the real end of the root, this would lose messages 3 and 4.
        QTest::newRow("</smses> in a value") << QByteArray(whole).replace("body=\"2\"", "body=\"a</smses>b\"");
        QTest::newRow("<!-- after < and > in a value")
            << QByteArray(whole).replace("body=\"2\"", "body=\"a <b> c <!-- d\"");
        QTest::newRow("<? after a stray <! in a value")
            << QByteArray(whole).replace("body=\"2\"", "body=\"a<!b> <?c\"");
        // A tag whose attributes stop at a stray '>' or at a character no
        // name holds.
        QTest::newRow("> right after the name") << QByteArray(whole).replace("<sms ", "<sms> ");
        // The tag ends at the stray ">", and the attributes after it are mere text, so the message
        // has no type or body to go by.
        QTest::newRow("> before the type") << QByteArray(whole).replace(" type=", " > type=");
        QTest::newRow("> before the body") << QByteArray(whole).replace(" body=", " > body=");
        QTest::newRow("> before the last attribute") << QByteArray(whole).replace(" read=", "> read=");
        // The explicit length of 6 is needed: built from the plain literal, the array would end at
        // the NUL and hold just "ty".
        QTest::newRow("NUL in the type's name") << QByteArray(whole).replace("type=", QByteArray("ty\0pe=", 6));
        QTest::newRow("NUL in the body's name") << QByteArray(whole).replace("body=", QByteArray("bo\0dy=", 6));
        // Without a type the message belongs to no known kind, yet it counts as unread, unlike the
        // well-formed type 5 message that is left out silently.
        QTest::newRow("the type missing") << QByteArray(whole).replace(" type=\"1\"", "");
        // The fields written as elements inside the message, not as its
        // attributes.
        QTest::newRow("fields as elements")
            << QByteArray("<sms>\n  <address>+98700</address>\n  <date>2</date>\n  <type>1</type>\n"
                          "  <body>2</body>\n</sms>\n");
    }
    void oneDamagedMessageLosesNoOther() {
        QFETCH(QByteArray, damaged);
        // replace() returns its input unchanged when the pattern is not found. This check catches
        // a row that damages nothing, for instance after a change to sms().
        QVERIFY(damaged != sms("2"));
        const SmsBackupContents contents = readBackup(backup(sms("0") + sms("1") + damaged + sms("3") + sms("4")));
        QCOMPARE(bodies(contents), (QStringList{"0", "1", "3", "4"}));
        QCOMPARE(contents.unreadCount, 1);
    }

    // The messages of a large backup are decoded in batches, side by side:
    // they keep the file's order, and those that do not read are counted,
    // wherever the batches part.
    void largeBackupKeepsTheFilesOrder() {
        QByteArray inner;
        QStringList expected;
        // The broken messages are the first, the last and some around multiples of 2048, so that a
        // mistake in joining neighbouring results shows up as a wrong order or count.
        const QSet<int> unreadable{0, 2047, 2048, 4095, 6999};
        for (int index = 0; index < 7000; ++index) {
            inner += sms(unreadable.contains(index) ? QByteArray("&#1;") : QByteArray::number(index), index);
            if (!unreadable.contains(index))
                expected << QString::number(index);
        }
        const SmsBackupContents contents = readBackup(backup(inner));
        QCOMPARE(bodies(contents), expected);
        // 5 of the 7000 do not read, which leaves 6995 expected bodies.
        QCOMPARE(contents.unreadCount, unreadable.size());
    }

    // A backup without messages reads as such.
    void readsABackupWithoutMessages_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("an empty root") << backup("");
        QTest::newRow("only a comment") << backup("<!-- none -->");
        // MMS elements mark the file as a backup although none of them is read, whereas a root
        // holding only unknown elements is refused.
        QTest::newRow("only MMS") << backup("<mms address='y' date='3'><parts><part text='a'/></parts></mms>\n");
    }
    void readsABackupWithoutMessages() {
        QFETCH(QByteArray, xml);
        const SmsBackupContents contents = readBackup(xml);
        QVERIFY(contents.messages.isEmpty());
        QCOMPARE(contents.unreadCount, 0);
    }

    // A file cut anywhere keeps every message before the cut; the one it
    // cuts is counted.
    void fileCutOffKeepsTheWholeMessages_data() {
        QTest::addColumn<int>("cut");
        QTest::addColumn<int>("read");
        QTest::addColumn<int>("unread");
        const QByteArray whole = numbered(2000);
        // The first message that starts in the second half of the bytes. "<sms" would match the
        // root too, but that one lies far before the middle.
        const qsizetype half = whole.indexOf("<sms", whole.size() / 2);
        // The space after "<sms" keeps the root "<smses " out of the count, so this is the number
        // of messages wholly before the cut.
        const int before = int(whole.left(half).count("<sms "));
        QVERIFY(before > 900);
        QTest::newRow("in half, inside a message") << int(half + 40) << before << 1;
        // Leaves "<sm" at the end: even a name that is not complete counts as one cut message.
        QTest::newRow("inside the name of a message") << int(half + 3) << before << 1;
        // Nothing is left of the next message, so nothing is unread. That the root is never closed
        // is no error by itself.
        QTest::newRow("between messages") << int(half) << before << 0;
        QTest::newRow("before the root's end") << int(whole.indexOf("</smses>")) << 2000 << 0;
    }
    void fileCutOffKeepsTheWholeMessages() {
        QFETCH(int, cut);
        QFETCH(int, read);
        QFETCH(int, unread);
        // numbered() gives the same bytes on each call, so the offsets worked out in the data
        // function fit here.
        const SmsBackupContents contents = readBackup(numbered(2000).left(cut));
        QCOMPARE(contents.messages.size(), read);
        QCOMPARE(contents.unreadCount, unread);
        // Bodies count from 0, so after `read` messages the last one is read - 1: with all 2000
        // kept it is "1999".
        QCOMPARE(contents.messages.last().sms.body, std::optional<QString>(QString::number(read - 1)));
    }

    void readsOtherEncodings_data() {
        QTest::addColumn<QByteArray>("xml");
        // The declared name is changed along with the bytes, so that declaration and byte order
        // mark agree.
        QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        QTest::newRow("UTF-16 with a byte order mark")
            << QByteArray(utf16(QString::fromUtf8(backup(sms("مبلغ 😀")).replace("UTF-8", "UTF-16"))));
        // This code page has Arabic letters but no emoji, so the emoji is written as a reference
        // in plain ASCII and must decode to the same text as in UTF-16.
        QStringEncoder arabic("windows-1256");
        QTest::newRow("windows-1256, declared")
            << "<?xml version='1.0' encoding='windows-1256'?><smses>" +
                   QByteArray(arabic(QString::fromUtf8(sms("مبلغ &#x1F600;")))) + "</smses>";
    }
    void readsOtherEncodings() {
        QFETCH(QByteArray, xml);
        QCOMPARE(bodies(readBackup(xml)), QStringList{QStringLiteral("مبلغ 😀")});
    }

    // Only a regular file is read: a named pipe (no writer), a folder or a
    // device gets the read failure at once.
    void onlyRegularFilesAreRead_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << "pipe";
        QTest::newRow("folder") << "folder";
        QTest::newRow("device") << "device";
        QTest::newRow("missing") << "missing";
    }
    void onlyRegularFilesAreRead() {
        QFETCH(QString, kind);
        TestEnvironment env;
        env.fillRegistry();
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("backup.xml"));
        // Opening a pipe for reading normally blocks until a writer comes, and /dev/zero never
        // ends. The kind of file must therefore be checked before any reading, or this test would
        // hang rather than fail.
        if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("folder"))
            path = dir.path();
        else if (kind == QLatin1String("device"))
            path = QStringLiteral("/dev/zero");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, readSmsBackupFile(path));

        // The same path again through the source: the status reports it as denied access, and a
        // read that is tried all the same fails with an exception.
        preferences().setText(QStringLiteral("smsBackupFile"), path);
        SmsBackupSource source({});
        QCOMPARE(awaitTask(source.permissionStatus()), SmsPermissionStatus::denied);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(source.readMessages(DeviceSmsKind::inbox)));
    }

    // The source reads a file once for its three kinds and tells how many
    // messages it could not read.
    void sourceReadsOnceAndCountsTheUnread() {
        TestEnvironment env;
        env.fillRegistry();
        QTemporaryDir dir;
        // One good inbox message, one that cannot be read and one sent: each count below can come
        // from one of them only.
        const QString path = writeFile(dir, backup(sms("a") + sms("&#1;") + "<sms type='2' body='s'/>"));
        QVERIFY(!path.isEmpty());
        preferences().setText(QStringLiteral("smsBackupFile"), path);
        SmsBackupSource source({});
        // Creating the source reads nothing, so the count stays 0 until the first readMessages().
        QCOMPARE(source.unreadCount(), 0);
        QCOMPARE(awaitTask(source.readMessages(DeviceSmsKind::inbox)).size(), 1);
        QCOMPARE(awaitTask(source.readMessages(DeviceSmsKind::sent)).size(), 1);
        QCOMPARE(awaitTask(source.readMessages(DeviceSmsKind::draft)).size(), 0);
        // Still 1 after three calls: the broken message is not counted anew for each kind.
        QCOMPARE(source.unreadCount(), 1);
    }

    // A backup lists each kind oldest first; the source hands it newest
    // first as a phone does, by date: one date keeps the file's order, a
    // date that does not read goes last. A message stored twice keeps one id.
    void sourceHandsEachKindNewestFirst_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QStringList>("inbox");
        // The dates are the starts of the years the bodies name, in seconds, as milliseconds would
        // not fit the int that sms() takes. Only their order matters here.
        QTest::newRow("oldest first, as a backup lists them")
            << backup(sms("2023", 1672531200) + sms("2024", 1704067200) + sms("2025", 1735689600))
            << QStringList{"2025", "2024", "2023"};
        // Dates 5, 7, 5, 7 for a, b, c, d: the two with 7 come first and each pair keeps its
        // order, giving b, d, a, c. This needs a stable sort, and reversing the file would not do.
        QTest::newRow("one date keeps the file's order")
            << backup(sms("a", 5) + sms("b", 7) + sms("c", 5) + sms("d", 7)) << QStringList{"b", "d", "a", "c"};
        // "soon" and a missing date are treated alike: both go after the oldest dated message, in
        // the file's order, and neither is counted as damaged.
        QTest::newRow("a date that does not read goes last")
            << backup("<sms address='x' date='soon' type='1' body='undated' />" + sms("old", 1) +
                      "<sms address='x' type='1' body='no date' />" + sms("new", 9))
            << QStringList{"new", "old", "undated", "no date"};
        QTest::newRow("other kinds stay apart")
            << backup(sms("a", 1) + "<sms address='x' date='5' type='2' body='sent' />" + sms("b", 2))
            << QStringList{"b", "a"};
        // Both copies are handed over. They agree in sender, date and body, so they share one id.
        QTest::newRow("a message stored twice")
            << backup(sms("copy", 3) + sms("other", 2) + sms("copy", 3)) << QStringList{"copy", "copy", "other"};
    }
    void sourceHandsEachKindNewestFirst() {
        QFETCH(QByteArray, xml);
        QFETCH(QStringList, inbox);
        TestEnvironment env;
        env.fillRegistry();
        QTemporaryDir dir;
        const QString path = writeFile(dir, xml);
        QVERIFY(!path.isEmpty());
        preferences().setText(QStringLiteral("smsBackupFile"), path);
        SmsBackupSource source({});
        const QList<DeviceSms> messages = awaitTask(source.readMessages(DeviceSmsKind::inbox));
        QStringList texts;
        QSet<qint64> ids;
        for (const DeviceSms &message : messages) {
            texts.append(message.body.value_or(QString()));
            ids.insert(message.id.value_or(0));
        }
        QCOMPARE(texts, inbox);
        // Within a row equal bodies stand for the same message, so there must be as many ids as
        // different bodies: copy, copy, other gives 3 messages and 2 ids.
        QCOMPARE(ids.size(), QSet<QString>(inbox.begin(), inbox.end()).size());
        // sms() writes its type in double quotes, so this pattern with apostrophes finds just the
        // sent messages written out by hand in the rows.
        QCOMPARE(awaitTask(source.readMessages(DeviceSmsKind::sent)).size(), xml.count("type='2'"));
    }

    // The read runs on a thread of its own, never on the global pool that
    // the application's end waits for, and stops when asked: at the
    // application's end, or through stopBackgroundWork().
    void readStopsAndNeverHoldsTheEnd_data() {
        QTest::addColumn<bool>("byQuit");
        QTest::newRow("stopBackgroundWork") << false;
        QTest::newRow("the application quits") << true;
    }
    void readStopsAndNeverHoldsTheEnd() {
        QFETCH(bool, byQuit);
        TestEnvironment env;
        env.fillRegistry();
        QTemporaryDir dir;
        // A root, then a comment over 400 MB of (sparse) zeros.
        const QString path = dir.filePath(QStringLiteral("large.xml"));
        {
            // The inner block closes the file before the source opens it. As the comment never
            // ends, the reader has the whole length to go through and is still busy when it is
            // told to stop.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<smses><!--");
            QVERIFY(file.resize(400LL * 1024 * 1024));
        }
        preferences().setText(QStringLiteral("smsBackupFile"), path);
        SmsBackupSource source({});

        // The checks cannot stand in the coroutine, because QVERIFY leaves a function with a plain
        // return. The outcome is carried out in these two variables instead.
        std::exception_ptr failure;
        bool ended = false;
        // The captures live in the lambda object, not in the coroutine's frame, so the lambda
        // needs a name and must outlive the read; called as a temporary it would leave the
        // coroutine with dangling references.
        auto reading = [&]() -> QCoro::Task<> {
            try {
                co_await source.readMessages(DeviceSmsKind::inbox);
            } catch (...) {
                failure = std::current_exception();
            }
            ended = true;
        };
        // The task starts at once and runs up to its first suspension, so the background read is
        // already counted when the call returns.
        reading();
        QCOMPARE(runningBackgroundWork(), 1);
        // No thread of the global pool is in use, so the wait for that pool at the application's
        // end cannot be held up by this read.
        QCOMPARE(QThreadPool::globalInstance()->activeThreadCount(), 0);
        if (byQuit) {
            // quit() has no effect before the event loop runs, so it is queued to be called from
            // inside exec().
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
            QCoreApplication::exec();  // ends with aboutToQuit
        } else {
            stopBackgroundWork();
        }
        // The coroutine resumes through the event loop, which this wait keeps running; blocking
        // the thread here would never let it finish.
        QVERIFY(QTest::qWaitFor([&] { return ended; }));
        // The type of the exception tells a read that was stopped from one that failed over the
        // unfinished comment.
        QVERIFY_THROWS_EXCEPTION(SmsBackupCancelled, std::rethrow_exception(failure));
        // Waited for on its own, as the count may drop a little after the coroutine has ended. The
        // thread must be gone before the source and the folder are destroyed.
        QVERIFY(QTest::qWaitFor([] { return runningBackgroundWork() == 0; }));
    }
};

// Nothing here needs a display, but the coroutines and the quit row need the event loop of a
// QCoreApplication.
QTEST_GUILESS_MAIN(SmsBackupTest)
#include "tst_smsbackup.moc"
