#include "platform/SmsBackupSource.h"

#include <QBuffer>
#include <QTest>

namespace {

QList<BackupSms> read(const QByteArray &xml) {
    QBuffer buffer;
    buffer.setData(xml);
    buffer.open(QIODevice::ReadOnly);
    return readSmsBackup(buffer);
}

}  // namespace

class SmsBackupTest : public QObject {
    Q_OBJECT

private slots:
    void readsTheKindsItKnows() {
        const QList<BackupSms> messages = read("<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>\n"
                                                 "<smses count='4'>\n"
                                                 "<sms protocol='0' address='+98700' date='1700000000000' type='1' "
                                                 "body='واریز &#10;مبلغ : 1,000' read='1' />\n"
                                                 "<sms address='bank' date='1700000000001' type='2' body='sent' />\n"
                                                 "<sms address='x' date='1' type='5' body='outbox, left out' />\n"
                                                 "<sms date='2' type='3' />\n"
                                                 "<mms address='y' date='3'><parts/></mms>\n"
                                                 "</smses>");
        QCOMPARE(messages.size(), 3);
        QCOMPARE(messages[0].kind, DeviceSmsKind::inbox);
        QCOMPARE(messages[0].sms.sender, std::optional<QString>(QStringLiteral("+98700")));
        QCOMPARE(messages[0].sms.body, std::optional<QString>(QStringLiteral("واریز \nمبلغ : 1,000")));
        QCOMPARE(messages[1].kind, DeviceSmsKind::sent);
        QCOMPARE(messages[2].kind, DeviceSmsKind::draft);
        QVERIFY(!messages[2].sms.sender);
        QVERIFY(!messages[2].sms.body);
        for (const BackupSms &message : messages)
            QVERIFY(message.sms.id && *message.sms.id > 0);
    }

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

    void refusesWhatIsNotABackup_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("another root") << QByteArray("<calls><call/></calls>");
        QTest::newRow("broken") << QByteArray("<smses><sms address=\"a\" type=\"1\"");
        QTest::newRow("not xml") << QByteArray("hello");
    }
    void refusesWhatIsNotABackup() {
        QFETCH(QByteArray, xml);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, read(xml));
    }
};

QTEST_GUILESS_MAIN(SmsBackupTest)
#include "tst_smsbackup.moc"
