// Every icon code point the screens name has a sign of the bundled icon
// font, and that sign exists in the font.
#include "ui/AppTheme.h"
#include "ui/Icons.h"

#include <QRawFont>
#include <QtTest>

// Checks the icon lookup first as data and then as pixels. The table pairs an icon set with a code
// point, and each row goes through hasIconGlyph and iconGlyph to a character that the loaded raw
// font must support. The drawing test takes the whole way through iconPixmap and counts coloured
// pixels. The two tests share no state and can run in any order.
class IconsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyNamedCodePointHasASign_data();
    void everyNamedCodePointHasASign();
    void iconsAreDrawn();
};

void IconsTest::everyNamedCodePointHasASign_data() {
    QTest::addColumn<int>("font");
    QTest::addColumn<int>("codePoint");
    const int standard = int(IconFont::standard);
    const int platform = int(IconFont::platform);
    QTest::newRow("edit") << standard << 57882;
    QTest::newRow("error message") << standard << 57912;
    QTest::newRow("intro next") << standard << 58397;
    QTest::newRow("question") << standard << 59711;
    QTest::newRow("vpn") << standard << 63235;
    QTest::newRow("close preview") << platform << 62318;
    QTest::newRow("camera") << platform << 62453;
    QTest::newRow("success message") << platform << 62462;
    QTest::newRow("close sheet") << platform << 62469;
    QTest::newRow("info message") << platform << 62540;
    QTest::newRow("delete") << platform << 62660;
    QTest::newRow("remove image") << platform << 62661;
    QTest::newRow("income") << platform << 62700;
    QTest::newRow("outcome") << platform << 62759;
    QTest::newRow("attach image") << platform << 62905;
    QTest::newRow("gallery") << platform << 63335;
    QTest::newRow("offline") << platform << 63645;
    QTest::newRow("filter") << platform << 63750;
}

void IconsTest::everyNamedCodePointHasASign() {
    QFETCH(int, font);
    QFETCH(int, codePoint);
    // Asked before iconGlyph, because an unknown code point is still drawn as some sign, so a
    // missing mapping could pass the later checks.
    QVERIFY(hasIconGlyph(IconFont(font), codePoint));
    const char16_t glyph = iconGlyph(IconFont(font), codePoint);
    const QRawFont raw = QRawFont::fromFont(materialIconFont(24));
    QVERIFY(raw.isValid());
    // Qt quietly substitutes another family when the asked one is not loaded; without this the
    // next check could be answered by the wrong font.
    QCOMPARE(raw.familyName(), appTheme().iconFontFamily);
    QVERIFY2(raw.supportsCharacter(QChar(glyph)), qPrintable(QString::number(glyph, 16)));
}

void IconsTest::iconsAreDrawn() {
    // A sign leaves opaque pixels of its colour; an unknown code point still
    // gives a sign rather than nothing.
    for (const int codePoint : {62660, 1}) {
        const QImage image = iconPixmap(IconFont::platform, codePoint, 32, Qt::red).toImage();
        // Faint antialiased edge pixels fall below the alpha bound of 200 and are left out, so the
        // colour is tested on solid ones.
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 200) {
                    ++opaque;
                    QVERIFY(qRed(image.pixel(x, y)) > 200);
                }
        QVERIFY(opaque > 20);
    }
}

QTEST_MAIN(IconsTest)
#include "tst_icons.moc"
