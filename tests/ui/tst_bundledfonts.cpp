// Screens and documents use the program's own font files whatever fonts the
// user has installed: with a copy of a bundled face in the user's font folder
// (the same file, or another version of it), text is laid out with the same
// glyphs of the same faces and a written document is the same.
//
// The font database reads the user's fonts once, when the application
// starts, so each case runs this program again with its home folder pointed
// at a folder of fonts; that run prints how it lays out text and writes a
// document.

#include "support/PdfFixture.h"
#include "ui/AppTheme.h"
#include "ui/BundledFontFile.h"
#include "ui/pdf/PdfDocumentJob.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QGlyphRun>
#include <QProcess>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QtTest>
#include <cstdio>

namespace {

const QString sample = QStringLiteral("علی‌اکبر مُحَمَّدی، لطفاً ۱۲۵ Ali");

// The faces a user may have installed, from the program's assets.
QByteArray bundledFace(const QString &name) {
    ensureBundledAssets();
    QFile file(QStringLiteral(":/fonts/Vazirmatn-%1.ttf").arg(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Another version of a font: every glyph's advance a tenth wider.
QByteArray widerVersion(QByteArray file) {
    const auto u16 = [&](qsizetype at) { return qFromBigEndian<quint16>(file.constData() + at); };
    const auto u32 = [&](qsizetype at) { return qFromBigEndian<quint32>(file.constData() + at); };
    qsizetype hhea = -1;
    qsizetype hmtx = -1;
    for (int i = 0; i < u16(4); ++i) {
        const qsizetype entry = 12 + 16 * i;
        if (file.mid(entry, 4) == "hhea")
            hhea = u32(entry + 8);
        if (file.mid(entry, 4) == "hmtx")
            hmtx = u32(entry + 8);
    }
    if (hhea < 0 || hmtx < 0)
        return {};
    for (int glyph = 0; glyph < u16(hhea + 34); ++glyph) {
        const qsizetype at = hmtx + 4 * glyph;
        qToBigEndian(quint16(u16(at) * 11 / 10), file.data() + at);
    }
    return file;
}

// How the screens' fonts lay out the sample (faces, glyphs, places), and
// the document written, without its date of writing.
struct Run {
    QString layout;
    QByteArray document;
};

Run runWithHome(const QString &home) {
    QTemporaryDir out;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    process.setProcessEnvironment(environment);
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--lay-out"), out.path()});
    if (!process.waitForFinished(240000) || process.exitCode() != 0)
        return {};
    Run run;
    run.layout = QString::fromUtf8(process.readAllStandardOutput());
    QFile file(QDir(out.path()).filePath(QStringLiteral("doc.pdf")));
    if (file.open(QIODevice::ReadOnly))
        run.document = file.readAll();
    run.document.replace(QRegularExpression(QStringLiteral("/CreationDate \\([^)]*\\)")), "");
    return run;
}

// The other run: lays out the sample in the screens' regular, medium and
// bold faces, prints what it got, and writes a document of it.
int layOut(int argc, char **argv) {
    QApplication app(argc, argv);
    loadBundledFonts();
    const AppTheme theme = buildAppTheme();
    for (const int weight : {400, 500, 700}) {
        QTextLayout layout(sample, theme.fontOf(14, weight));
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun &run : layout.glyphRuns()) {
            const QRawFont font = run.rawFont();
            std::printf("%d %s %s %s:", weight, qPrintable(font.familyName()), qPrintable(font.styleName()),
                        QCryptographicHash::hash(font.fontTable("hmtx"), QCryptographicHash::Sha1).toHex().constData());
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> places = run.positions();
            for (int i = 0; i < glyphs.size(); ++i)
                std::printf(" %u@%.3f", glyphs[i], places[i].x());
            std::printf("\n");
        }
    }
    PdfBlocks body;
    PdfText bold;
    bold.text = sample;
    bold.style = PdfTextStyle{true, 18, Qt::black};
    body.emplace_back(bold);
    PdfText regular;
    regular.text = sample;
    body.emplace_back(regular);
    const PdfFileResult written = writePdfDocument(
        createPdfMultiPage([body] { return body; }, {}, pdffixture::theme()), QString::fromLocal8Bit(argv[2]),
        QStringLiteral("doc"), QString());
    return written.isSuccess() ? 0 : 1;
}

}  // namespace

class BundledFontsTest : public QObject {
    Q_OBJECT

private slots:
    void sameGlyphsWhateverTheUserInstalled_data() {
        QTest::addColumn<bool>("otherVersion");
        QTest::newRow("the same files") << false;
        QTest::newRow("another version") << true;
    }
    void sameGlyphsWhateverTheUserInstalled() {
        QFETCH(bool, otherVersion);
        QTemporaryDir bare;
        const Run alone = runWithHome(bare.path());
        QVERIFY(!alone.layout.isEmpty());
        QVERIFY(alone.document.startsWith("%PDF"));
        // The program's own faces, each of its own weight.
        for (const auto &[weight, face] : {std::pair{400, "Regular"}, {500, "Medium"}, {700, "Bold"}}) {
            const QString hmtx = QString::fromLatin1(
                QCryptographicHash::hash(QRawFont(bundledFace(QLatin1String(face)), 14).fontTable("hmtx"),
                                         QCryptographicHash::Sha1).toHex());
            QVERIFY2(alone.layout.contains(QStringLiteral("%1 %2 %3 %4:")
                                               .arg(weight)
                                               .arg(bundledFontFamily(), QLatin1String(face), hmtx)),
                     qPrintable(alone.layout));
        }

        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral(".fonts")));
        for (const char *face : {"Regular", "Medium", "Bold"}) {
            QFile copy(home.filePath(QStringLiteral(".fonts/Vazirmatn-%1.ttf").arg(QLatin1String(face))));
            const QByteArray bytes = bundledFace(QLatin1String(face));
            QVERIFY(copy.open(QIODevice::WriteOnly));
            QVERIFY(copy.write(otherVersion ? widerVersion(bytes) : bytes) > 0);
        }
        const Run withCopies = runWithHome(home.path());
        QCOMPARE(withCopies.layout, alone.layout);
        QVERIFY(withCopies.document == alone.document);
    }

    // The renamed file is the same font: glyphs, metrics and PostScript name
    // kept, the family's names changed.
    void renamedFileKeepsItsGlyphs() {
        const QByteArray original = bundledFace(QStringLiteral("Medium"));
        const QByteArray renamed = fontFileWithFamily(original, QStringLiteral("Vazirmatn"), bundledFontFamily());
        const QRawFont before(original, 20);
        const QRawFont after(renamed, 20);
        QVERIFY(after.isValid());
        QCOMPARE(after.familyName(), bundledFontFamily());
        for (const char *tag : {"glyf", "loca", "hmtx", "cmap", "GSUB", "GPOS", "OS/2"})
            QVERIFY2(after.fontTable(tag) == before.fontTable(tag), tag);
        QVERIFY(after.fontTable("name").contains(QByteArray("V\0a\0z\0i\0r\0m\0a\0t\0n\0-\0M\0e\0d\0i\0u\0m", 31)));
        QCOMPARE(fontFileWithFamily(QByteArray("not a font"), QStringLiteral("a"), QStringLiteral("b")),
                 QByteArray("not a font"));
    }
};

int main(int argc, char **argv) {
    if (argc == 3 && qstrcmp(argv[1], "--lay-out") == 0)
        return layOut(argc, argv);
    QApplication app(argc, argv);
    BundledFontsTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_bundledfonts.moc"
