/*
 * Checks that ISO 8601 texts become UTC instants and that these read back correctly on the Tehran
 * clock. The zone is fixed once, before the first row runs, and the local readings in the tables
 * depend on it. One group holds the quick readers for the server's form against Qt's parser,
 * another traces texts with and without a zone to a local day and time, and a third converts wall
 * clock readings in named zones. Readings that fall into a skipped hour move to the first instant
 * after it.
 */
#include "core/format/LocalClock.h"
#include "core/records/JsonReader.h"

#include <QTest>
#include <ctime>

// Reading the server's ISO 8601 dates: instants kept in UTC, read on the
// local clock.
class IsoDateTimeTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other tests. The setting holds for the whole process, so
    // a test that changes TZ would shift the readings expected by the others.
    void initTestCase() {
        // Tehran time: +03:30, and until 2022 +04:30 in summer (the clocks
        // jumped from 2 Farvardin 00:00 to 01:00).
        qputenv("TZ", "Asia/Tehran");
        // Makes the C library read TZ again; otherwise it could go on using a zone it had loaded
        // earlier.
        tzset();
    }

    // The server's own form is read without Qt's general parser: the
    // result is the same as that parser's, also for fields out of range.
    void serverFormAsTheGeneralParser_data() {
        // There is no column for the expected result: Qt's own parser supplies it at run time,
        // whether a row is readable or not.
        QTest::addColumn<QString>("text");
        QTest::newRow("milliseconds") << "2024-03-19T21:00:00.250Z";
        QTest::newRow("seconds") << "2024-12-31T23:59:59Z";
        QTest::newRow("leap day") << "2024-02-29T10:00:00.000Z";
        QTest::newRow("no leap day") << "2023-02-29T10:00:00.000Z";
        QTest::newRow("month 13") << "2024-13-01T10:00:00.000Z";
        // Hour 24 is the row where the two quick roads may differ: the text reader must match Qt,
        // while the byte reader may decline.
        QTest::newRow("hour 24") << "2024-03-01T24:00:00.000Z";
        QTest::newRow("second 60") << "2024-03-01T10:00:60.000Z";
        // The second character is the letter O, not a zero, so a reader that subtracts '0' without
        // checking would compute a wrong year.
        QTest::newRow("letter in the year") << "2O24-03-01T10:00:00.000Z";
        QTest::newRow("old date") << "1900-01-01T00:00:00.000Z";
    }
    void serverFormAsTheGeneralParser() {
        QFETCH(QString, text);
        const QDateTime general = QDateTime::fromString(text, Qt::ISODateWithMs);
        const std::optional<QDateTime> read = json::parseIsoDateTime(text);
        // Both must agree on whether the text is readable before the instants are compared; a
        // failed QCOMPARE leaves the function at once.
        QCOMPARE(read.has_value(), general.isValid());
        if (read)
            QCOMPARE(read->toMSecsSinceEpoch(), general.toMSecsSinceEpoch());
        // The same from the text's UTF-8 bytes (the fast reader's road),
        // which leaves fields out of range (hour 24) to the general parser.
        const QByteArray utf8 = text.toUtf8();
        // The view only points into utf8, so that byte array has to stay alive and unchanged
        // during the call.
        const auto fromBytes = json::parseServerDateTime(std::string_view(utf8.constData(), std::size_t(utf8.size())));
        if (!general.isValid())
            QVERIFY(!fromBytes);
        // An empty result for a readable text is allowed here, but a value must equal the other
        // reader's. Dereferencing read is sound at this point: a value means Qt accepted the text,
        // and the comparison above then guarantees that read is filled.
        if (fromBytes)
            QCOMPARE(*fromBytes, *read);
    }

    void readable_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        // 21:00 UTC plus 3:30 is 00:30 on the next day, so the date column differs from the date
        // in the text.
        QTest::newRow("utc") << "2024-03-19T21:00:00Z" << QDate(2024, 3, 20) << QTime(0, 30);
        QTest::newRow("utc with milliseconds") << "2024-03-19T21:00:00.250Z" << QDate(2024, 3, 20)
                                               << QTime(0, 30, 0, 250);
        // Digits beyond milliseconds are cut: .123456 becomes 123 ms.
        QTest::newRow("microseconds cut") << "2024-03-19T21:00:00.123456Z" << QDate(2024, 3, 20)
                                          << QTime(0, 30, 0, 123);
        QTest::newRow("nanoseconds cut") << "2024-03-19T21:00:00.123456789+00:00" << QDate(2024, 3, 20)
                                         << QTime(0, 30, 0, 123);
        QTest::newRow("positive offset") << "2024-03-20T14:05:00+03:30" << QDate(2024, 3, 20) << QTime(14, 5);
        // An offset of -03:00 is added back to reach UTC: 18:00 becomes 21:00, which is 00:30 in
        // Tehran.
        QTest::newRow("negative offset") << "2024-03-19T18:00:00-03:00" << QDate(2024, 3, 20) << QTime(0, 30);
        QTest::newRow("no zone is local") << "2024-03-20T09:07:00" << QDate(2024, 3, 20) << QTime(9, 7);
        // The fraction is a decimal part of a second, so .5 means 500 ms, not 5.
        QTest::newRow("no zone, milliseconds") << "2024-03-20T09:07:00.5" << QDate(2024, 3, 20)
                                               << QTime(9, 7, 0, 500);
        QTest::newRow("no zone, no seconds") << "2024-03-20T09:07" << QDate(2024, 3, 20) << QTime(9, 7);
        QTest::newRow("date only") << "2024-03-20" << QDate(2024, 3, 20) << QTime(0, 0);
        QTest::newRow("space for T") << "2024-03-20 09:07:00" << QDate(2024, 3, 20) << QTime(9, 7);
        QTest::newRow("surrounding spaces") << "  2024-03-19T21:00:00Z \n" << QDate(2024, 3, 20) << QTime(0, 30);
        // A reading in the hour the clocks skipped: the first instant after it.
        QTest::newRow("skipped hour, its start") << "2022-03-22T00:00:00" << QDate(2022, 3, 22) << QTime(1, 0);
        // Clocks went from 00:00 to 01:00 that night, so 00:30 never existed. It becomes 01:00 at
        // +04:30, which is 20:30 UTC on the 21st.
        QTest::newRow("skipped hour, inside") << "2022-03-22T00:30:00.000" << QDate(2022, 3, 22) << QTime(1, 0);
        QTest::newRow("skipped hour, its end") << "2021-03-22T00:59:59.999" << QDate(2021, 3, 22) << QTime(1, 0);
        // A bare date means the start of the local day, and on this day that is 01:00, since
        // midnight was skipped.
        QTest::newRow("skipped hour, date only") << "2022-03-22" << QDate(2022, 3, 22) << QTime(1, 0);
        QTest::newRow("after the skipped hour") << "2022-03-22T01:00:00" << QDate(2022, 3, 22) << QTime(1, 0);
        // The last minute before the jump is still at +03:30 and must stay unmoved.
        QTest::newRow("before the skipped hour") << "2022-03-21T23:59:00" << QDate(2022, 3, 21) << QTime(23, 59);
        // Needs a time zone database that knows Iran gave up summer time after 2022; with older
        // rules this reading would move to 01:00.
        QTest::newRow("no hour skipped since 2023") << "2023-03-22T00:30:00" << QDate(2023, 3, 22) << QTime(0, 30);
    }
    void readable() {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        const auto parsed = json::parseIsoDateTime(text);
        QVERIFY(parsed.has_value());
        // Kept in UTC; read on the local clock, the day and time of the row.
        QCOMPARE(parsed->timeSpec(), Qt::UTC);
        // Converts the UTC instant only for reading; parsed itself stays in UTC for the comparison
        // at the end.
        const QDateTime local = onLocalClock(*parsed);
        QCOMPARE(local.date(), date);
        QCOMPARE(local.time(), time);
        // The same instant as the local clock reading says.
        QCOMPARE(*parsed, QDateTime(date, time));
    }

    // A wall clock reading in a given zone; in a gap, where the clocks
    // jumped to.
    void wallClockInstant_data() {
        QTest::addColumn<QByteArray>("zone");
        // UTC has no skipped hours, so it can carry a reading such as 02:30 unchanged even when
        // that reading does not exist in the zone under test.
        QTest::addColumn<QDateTime>("reading");  // the fields, given in UTC
        QTest::addColumn<QDateTime>("instant");
        const auto utc = [](int y, int mo, int d, int h, int mi) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
        };
        QTest::newRow("Tehran, ordinary") << QByteArray("Asia/Tehran") << utc(2022, 3, 21, 23, 0)
                                          << utc(2022, 3, 21, 19, 30);
        QTest::newRow("Tehran, skipped hour") << QByteArray("Asia/Tehran") << utc(2022, 3, 22, 0, 15)
                                              << utc(2022, 3, 21, 20, 30);
        // Berlin jumped from 02:00 to 03:00. The missing 02:30 becomes 03:00 at +02:00, which is
        // 01:00 UTC, the same instant as the next row.
        QTest::newRow("Berlin, skipped hour") << QByteArray("Europe/Berlin") << utc(2024, 3, 31, 2, 30)
                                              << utc(2024, 3, 31, 1, 0);
        QTest::newRow("Berlin, after it") << QByteArray("Europe/Berlin") << utc(2024, 3, 31, 3, 0)
                                          << utc(2024, 3, 31, 1, 0);
    }
    void wallClockInstant() {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, reading);
        QFETCH(QDateTime, instant);
        // The leading :: is needed: inside the class, the plain name would find this test function
        // instead of the free function.
        const QDateTime read = ::wallClockInstant(reading.date(), reading.time(), QTimeZone(zone));
        QVERIFY(read.isValid());
        QCOMPARE(read.toMSecsSinceEpoch(), instant.toMSecsSinceEpoch());
    }

    void unreadable_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("blank") << "   ";
        QTest::newRow("words") << "not a date";
        QTest::newRow("month 13") << "2024-13-01T00:00:00Z";
        QTest::newRow("day 32, no zone") << "2024-01-32T00:00:00";
        QTest::newRow("hour 25") << "2024-01-01T25:00:00";
        // 2024 is a leap year, but February still ends on the 29th; the day must be refused, not
        // carried into March.
        QTest::newRow("date only, invalid") << "2024-02-30";
        // The whole text has to match: a valid date followed by one more character is no date.
        QTest::newRow("trailing garbage") << "2024-03-20T09:07:00Zx";
    }
    void unreadable() {
        QFETCH(QString, text);
        QVERIFY(!json::parseIsoDateTime(text).has_value());
    }
};

QTEST_GUILESS_MAIN(IsoDateTimeTest)
#include "tst_isodatetime.moc"
