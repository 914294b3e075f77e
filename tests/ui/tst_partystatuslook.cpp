// The one mapping of a party's status to its words, colour and sign.

#include "core/storage/BundledAssets.h"
#include "ui/PartyStatusLook.h"

#include <QGuiApplication>
#include <QImage>
#include <QTest>

// Checks the look of each party status against a fixed table, one row per status, and then loads
// the image the look names. The table is the expected side and is written out in full, so any
// change to a word, colour, sign or prefix has to be made here too.
class PartyStatusLookTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before all rows; the image check needs the ":/images" paths to
    // resolve.
    void initTestCase() { ensureBundledAssets(); }

    void eachStatus_data() {
        // An enum value travels as int and is cast back in eachStatus().
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("prefix");
        // A creditor party (more claim than debt) is one the user owes.
        QTest::newRow("creditor") << int(AccountPartyStatus::creditor) << QStringLiteral("بدهکار هستید")
                                  << QColor::fromRgba(0xFF007F5F) << QStringLiteral(":/images/debtor.png")
                                  << QStringLiteral("به");
        // The words take the user's side, so a debtor party reads as the user being the creditor,
        // and the image name follows the words.
        QTest::newRow("debtor") << int(AccountPartyStatus::debtor) << QStringLiteral("طلبکار هستید")
                                << QColor::fromRgba(0xFFD70040) << QStringLiteral(":/images/creditor.png")
                                << QStringLiteral("از");
        QTest::newRow("clear") << int(AccountPartyStatus::clear) << QStringLiteral("تسویه هستید")
                               << QColor::fromRgba(0xFF9E9E9E) << QStringLiteral(":/images/balance.png")
                               << QStringLiteral("با");
    }
    void eachStatus() {
        QFETCH(int, status);
        QFETCH(QString, words);
        QFETCH(QColor, colour);
        QFETCH(QString, image);
        QFETCH(QString, prefix);
        const PartyStatusLook look = partyStatusLook(AccountPartyStatus(status));
        QCOMPARE(look.words, words);
        QCOMPARE(look.colour, colour);
        QCOMPARE(look.image, image);
        QCOMPARE(look.titlePrefix, prefix);
        // The sign is bundled with the program.
        QVERIFY(!QImage(look.image).isNull());
    }
};

// No window is opened: QColor and QImage work without a GUI application.
QTEST_GUILESS_MAIN(PartyStatusLookTest)
#include "tst_partystatuslook.moc"
