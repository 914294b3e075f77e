// Contacts read from vCard files as phones and address books export them.

#include "platform/VCard.h"

#include <QTest>

// Feeds vCard text to parseVCards and compares the contacts that come back. contacts() runs once
// for each row of contacts_data and looks at the full name and first number of a contact;
// everyNumberInOrder covers the later numbers of a card, and stopsWhenAsked the stop token. The
// tests share no state, so their order does not matter.
class VCardTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void contacts_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("firstNumbers");
        // The second card has no TEL and must still give a contact, which is why the expected
        // number beside its name is an empty string.
        QTest::newRow("version 3, two cards, CRLF")
            << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:سارا احمدی\r\nTEL;TYPE=CELL:+98 912 111 2233\r\n"
                          "TEL;TYPE=HOME:021-44556677\r\nEND:VCARD\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nFN:رضا\r\n"
                          "END:VCARD\r\n")
            << QStringList{QStringLiteral("سارا احمدی"), QStringLiteral("رضا")}
            << QStringList{QStringLiteral("+98 912 111 2233"), QString()};
        // Older phones write non-Latin names quoted-printable, with soft
        // line breaks.
        QTest::newRow("version 2.1, quoted-printable UTF-8")
            << QByteArray("BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;=D9=86=DB=8C=D9=85=D8=A7;;;\n"
                          "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=D9=86=DB=8C=D9=85=D8=A7 =D9=85=D8=B1=D8=A7=\n"
                          "=D8=AF=DB=8C\nTEL;CELL:09123333333\nEND:VCARD\n")
            << QStringList{QStringLiteral("نیما مرادی")} << QStringList{QStringLiteral("09123333333")};
        // Unfolding takes away the line break and one space after it. The second space stays as
        // part of the text, which keeps "the" and "builder" apart. The group prefix "item1." and
        // the scheme "tel:" must not reach the result.
        QTest::newRow("folded lines, a group, a tel: value, escapes")
            << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Ali\\, the\r\n  builder\r\nitem1.TEL;VALUE=uri:tel:+989121234567\r\n"
                          "END:VCARD\r\n")
            << QStringList{QStringLiteral("Ali, the builder")} << QStringList{QStringLiteral("+989121234567")};
        // N holds family name, given name, middle names, prefix and suffix in that order, but the
        // result reads prefix, given, family. Empty parts must add no extra spaces.
        QTest::newRow("no FN: the parts of N")
            << QByteArray("BEGIN:VCARD\nVERSION:3.0\nN:Karimi;Reza;;Dr.;\nTEL:0912\nEND:VCARD\n")
            << QStringList{QStringLiteral("Dr. Reza Karimi")} << QStringList{QStringLiteral("0912")};
        QTest::newRow("no name at all") << QByteArray("BEGIN:VCARD\nTEL:0912\nEND:VCARD\n") << QStringList{QString()}
                                        << QStringList{QStringLiteral("0912")};
        QTest::newRow("not a vCard") << QByteArray("name,phone\nSara,0912\n") << QStringList{} << QStringList{};
        // Each soft break joins the next line; the whole 480 KB value is one
        // line, read once (every break re-read the joined line before).
        QTest::newRow("480 KB of quoted-printable soft breaks")
            << "BEGIN:VCARD\nFN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:" + QByteArray("=D9=86=\n").repeated(60'000) +
                   "\nTEL:1\nEND:VCARD\n"
            << QStringList{QStringLiteral("ن").repeated(60'000)} << QStringList{QStringLiteral("1")};
        // Only the name part of a line says whether its value is quoted-printable.
        QTest::newRow("QUOTED-PRINTABLE in a value breaks nothing")
            << QByteArray("BEGIN:VCARD\nFN:QUOTED-PRINTABLE=\nTEL:1\nEND:VCARD\n")
            << QStringList{QStringLiteral("QUOTED-PRINTABLE=")} << QStringList{QStringLiteral("1")};
        // Card B has no END:VCARD, so only A is returned. A has no number, hence the empty string.
        QTest::newRow("a card cut short is dropped")
            << QByteArray("BEGIN:VCARD\nFN:A\nEND:VCARD\nBEGIN:VCARD\nFN:B\n") << QStringList{QStringLiteral("A")}
            << QStringList{QString()};
    }
    void contacts() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, names);
        QFETCH(QStringList, firstNumbers);
        const QList<DeviceContact> contacts = parseVCards(file);
        QStringList readNames;
        QStringList readNumbers;
        for (const DeviceContact &contact : contacts) {
            readNames << contact.fullName;
            // value(0) gives an empty string for a contact without numbers, where at(0) would
            // assert. Both lists thus keep one entry per contact and stay in step.
            readNumbers << contact.phoneNumbers.value(0);
        }
        QCOMPARE(readNames, names);
        QCOMPARE(readNumbers, firstNumbers);
    }

    void everyNumberInOrder() {
        const QList<DeviceContact> contacts =
            parseVCards("BEGIN:VCARD\nFN:x\nTEL:1\nTEL:2\nTEL;TYPE=WORK:3\nEND:VCARD\n");
        // A failed QCOMPARE returns from the test, so front() is not reached on an empty list.
        QCOMPARE(contacts.size(), 1);
        QCOMPARE(contacts.front().phoneNumbers, (QStringList{"1", "2", "3"}));
    }

    void stopsWhenAsked() {
        const QByteArray file = QByteArray("BEGIN:VCARD\nFN:x\nEND:VCARD\n").repeated(10'000);
        QCOMPARE(parseVCards(file).size(), 10'000);
        std::stop_source stop;
        stop.request_stop();
        // Stop was requested before the call. Any count below the full 10,000 passes, so the
        // parser is free in how often it looks at the token.
        QVERIFY(parseVCards(file, stop.get_token()).size() < 10'000);
    }
};

QTEST_GUILESS_MAIN(VCardTest)
#include "tst_vcard.moc"
