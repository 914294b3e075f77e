// What a row of the party list says for a party, and how a contact's number
// is written into the new-party sheet.

#include "ledger/AccountPartyTile.h"
#include "ledger/ContactPhone.h"
#include "support/LedgerFixture.h"

#include <QTest>

// Checks two functions that turn ledger data into display text, without building a widget. One
// takes a party's debt and claim with a currency and gives the wording, amount, colour and image
// of its row; the other rewrites a contact's number. Both tests are tables: a _data function fills
// the rows, and the function of the same name fetches the columns by name, so names and types must
// agree between the two.
class AccountPartyTileTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The larger sum decides the side and the amount is the difference without a sign: a claim of
    // 150,000 against a debt of 50,000 shows ۱۰۰,۰۰۰ in green, a larger debt shows red, and equal
    // sums show zero in grey.
    void tile_data() {
        QTest::addColumn<qint64>("debt");
        QTest::addColumn<qint64>("claim");
        QTest::addColumn<int>("currency");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("image");
        // The currency travels through the table as an int to fit its column, and tile() turns it
        // back into the enum.
        const int rial = int(BookCurrency::rial);
        const int toman = int(BookCurrency::toman);
        const QColor green = QColor::fromRgba(0xFF007F5F);
        const QColor red = QColor::fromRgba(0xFFD70040);
        const QColor grey = QColor::fromRgba(0xFF9E9E9E);
        QTest::newRow("creditor, rial") << qint64(50'000) << qint64(150'000) << rial << QStringLiteral("به سارا")
                                        << QStringLiteral("بدهکار هستید") << QStringLiteral("۱۰۰,۰۰۰ ریال") << green
                                        << QStringLiteral(":/images/debtor.png");
        // The same Rial sums as above, shown in Toman at a tenth: 15,000 less 5,000 gives ۱۰,۰۰۰.
        QTest::newRow("creditor, toman") << qint64(50'000) << qint64(150'000) << toman << QStringLiteral("به سارا")
                                         << QStringLiteral("بدهکار هستید") << QStringLiteral("۱۰,۰۰۰ تومان") << green
                                         << QStringLiteral(":/images/debtor.png");
        QTest::newRow("debtor, rial") << qint64(1'234'567) << qint64(0) << rial << QStringLiteral("از سارا")
                                      << QStringLiteral("طلبکار هستید") << QStringLiteral("۱,۲۳۴,۵۶۷ ریال") << red
                                      << QStringLiteral(":/images/creditor.png");
        // Toman copies are truncated each: 15 − 9 Rial gives 1 − 0 Toman.
        QTest::newRow("debtor, toman from the Toman copies")
            << qint64(15) << qint64(9) << toman << QStringLiteral("از سارا") << QStringLiteral("طلبکار هستید")
            << QStringLiteral("۱ تومان") << red << QStringLiteral(":/images/creditor.png");
        // Equal sums that are not zero count as settled too, so the state depends on the
        // difference and not on both sums being empty.
        QTest::newRow("clear, rial") << qint64(700) << qint64(700) << rial << QStringLiteral("با سارا")
                                     << QStringLiteral("تسویه هستید") << QStringLiteral("۰ ریال") << grey
                                     << QStringLiteral(":/images/balance.png");
        QTest::newRow("clear, toman") << qint64(0) << qint64(0) << toman << QStringLiteral("با سارا")
                                      << QStringLiteral("تسویه هستید") << QStringLiteral("۰ تومان") << grey
                                      << QStringLiteral(":/images/balance.png");
    }
    void tile() {
        QFETCH(qint64, debt);
        QFETCH(qint64, claim);
        QFETCH(int, currency);
        QFETCH(QString, title);
        QFETCH(QString, status);
        QFETCH(QString, amount);
        QFETCH(QColor, colour);
        QFETCH(QString, image);
        auto party = fixture::party(QStringLiteral("p1"), debt, claim);
        // The name is set before the texts are made, because the expected titles contain it.
        party->name = QStringLiteral("سارا");
        const AccountPartyTileTexts texts = accountPartyTileTexts(*party, BookCurrency(currency));
        QCOMPARE(texts.title, title);
        QCOMPARE(texts.status, status);
        QCOMPARE(texts.amount, amount);
        QCOMPARE(texts.colour, colour);
        QCOMPARE(texts.image, image);
    }

    // Blanks, dashes and brackets go, a leading +98 or 0098 becomes 0, and the digits are written
    // in Persian: +98 912-345 67 89 becomes ۰۹۱۲۳۴۵۶۷۸۹. The prefix counts at the start alone, so
    // 021-9898 keeps its 98s, and a number with another country code keeps its plus sign.
    void contactNumber_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("shown");
        QTest::newRow("+98 with blanks and dashes") << QStringLiteral("+98 912-345 67 89") << QStringLiteral("۰۹۱۲۳۴۵۶۷۸۹");
        QTest::newRow("0098 and brackets") << QStringLiteral("0098 (912) 3456789") << QStringLiteral("۰۹۱۲۳۴۵۶۷۸۹");
        QTest::newRow("already local") << QStringLiteral("0912 345 6789") << QStringLiteral("۰۹۱۲۳۴۵۶۷۸۹");
        QTest::newRow("Persian digits with the prefix") << QStringLiteral("+۹۸۹۱۲۳۴۵۶۷۸۹") << QStringLiteral("۰۹۱۲۳۴۵۶۷۸۹");
        QTest::newRow("98 inside the number stays") << QStringLiteral("021-9898") << QStringLiteral("۰۲۱۹۸۹۸");
        QTest::newRow("another country stays") << QStringLiteral("+44 20 7946 0958") << QStringLiteral("+۴۴۲۰۷۹۴۶۰۹۵۸");
    }
    void contactNumber() {
        QFETCH(QString, number);
        QFETCH(QString, shown);
        QCOMPARE(contactPhoneText(number), shown);
    }
};

// No GUI application is needed: QColor is a plain value and the images are compared as paths,
// without being loaded.
QTEST_GUILESS_MAIN(AccountPartyTileTest)
#include "tst_accountpartytile.moc"
