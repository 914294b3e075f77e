// Names cut off with an ellipsis, on screen and in a PDF line: a cut inside
// a word leaves no zero-width non-joiner or joiner before the ellipsis, the
// cut text fits its width and is the start of the name.

#include "support/PdfFixture.h"
#include "ui/ElideText.h"
#include "ui/pdf/PdfLayout.h"

#include <QtTest>

namespace {

const QChar ellipsis(0x2026);

bool joinerBeforeEllipsis(const QString &cut) {
    return cut.size() > 1 && cut.endsWith(ellipsis) &&
           (cut.at(cut.size() - 2) == QChar(0x200C) || cut.at(cut.size() - 2) == QChar(0x200D));
}

const PdfTheme &theme() {
    static const PdfTheme made = pdffixture::theme();
    return made;
}

// The one line a single-line PDF text of `width` points shows.
QString pdfLine(const QString &text, qreal width) {
    PdfBox box;
    box.padding = QMarginsF(0, 0, 595.2756 - 24 - width, 0);
    PdfText line;
    line.text = text;
    line.singleLine = true;
    box.children.emplace_back(line);
    PdfBlocks body;
    body.emplace_back(box);
    const PdfMultiPage document = createPdfMultiPage([body] { return body; },
                                                     [](int, int) { return PdfBlocks{}; }, theme());
    const QStringList texts = pdffixture::texts(layoutPdfDocument(document).pages.front());
    return texts.isEmpty() ? QString() : texts.front();
}

}  // namespace

class ElideTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cutNames_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("non-joiners inside words") << QStringLiteral("علی\u200Cاکبر می\u200Cرود خانه\u200Cها نامه\u200Cها کتاب\u200Cخانه");
        QTest::newRow("joiners inside words") << QStringLiteral("ب\u200Dب\u200Dب\u200Dب ه\u200Dه\u200Dه\u200Dه ل\u200Dل\u200Dل\u200Dل");
        QTest::newRow("Latin, no joiner") << QStringLiteral("Hasan Rezaei Tehrani Company");
    }

    // Every width from nothing to the whole name, on screen.
    void cutNames() {
        QFETCH(QString, name);
        const QFontMetrics metrics(theme().font(PdfTextStyle{}));
        const int whole = metrics.horizontalAdvance(name);
        for (int width = 0; width <= whole + 2; ++width) {
            const QString cut = elideEnd(metrics, name, width);
            QVERIFY2(!joinerBeforeEllipsis(cut), qPrintable(QStringLiteral("width %1").arg(width)));
            if (cut == name)
                continue;
            // (An ellipsis alone is shown however narrow the room.)
            QVERIFY2(cut.size() <= 1 || metrics.horizontalAdvance(cut) <= width,
                     qPrintable(QStringLiteral("width %1: %2").arg(width).arg(cut)));
            QVERIFY(cut.isEmpty() || name.startsWith(cut.chopped(1)));
        }
    }

    // A single-line PDF text cut to widths around every joiner of the name.
    void cutPdfLines_data() { cutNames_data(); }
    void cutPdfLines() {
        QFETCH(QString, name);
        const QFontMetricsF metrics(theme().font(PdfTextStyle{}));
        const qreal whole = metrics.horizontalAdvance(name);
        for (qreal width = 8; width < whole; width += 2) {
            const QString line = pdfLine(name, width);
            QVERIFY2(!joinerBeforeEllipsis(line), qPrintable(QStringLiteral("width %1").arg(width)));
        }
    }
};

QTEST_MAIN(ElideTextTest)
#include "tst_elidetext.moc"
