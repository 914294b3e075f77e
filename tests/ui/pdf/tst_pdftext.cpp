// The text a written PDF document carries: every text item reads back from
// the file as the text that was laid out, whatever its script, direction or
// place (a paragraph, a table cell, a row, a link), and nothing reads as an
// Arabic presentation form.

#include "support/PdfFixture.h"
#include "support/PdfText.h"
#include "ui/pdf/PdfDocumentJob.h"
#include "ui/pdf/PdfFinishing.h"
#include "ui/pdf/PdfLayout.h"

#include <QFile>
#include <QtConcurrent/QtConcurrentMap>
#include <QTemporaryDir>
#include <QtTest>

namespace {

PdfMultiPage document(PdfBlocks body, const QString &title = {}) {
    PdfMultiPage page = createPdfMultiPage([body] { return body; }, {}, pdffixture::theme());
    page.title = title;
    return page;
}

QByteArray written(const PdfMultiPage &page, QTemporaryDir &dir) {
    const PdfFileResult result = writePdfDocument(page, dir.path(), QStringLiteral("doc"), QString());
    if (!result.isSuccess())
        return {};
    QFile file(result.value());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The body that shows a text in the places a document puts text.
PdfBlocks placesOf(const QString &text) {
    PdfBlocks body;
    body.emplace_back(PdfText{text, PdfTextStyle{true, 18, Qt::black}, Qt::AlignHCenter});
    PdfText leftToRight{text, PdfTextStyle{false, 12, Qt::darkBlue}, Qt::AlignLeft, Qt::LeftToRight};
    body.emplace_back(leftToRight);
    PdfRow row;
    row.children.emplace_back(PdfText{QStringLiteral("نام:")});
    row.children.emplace_back(PdfSpace{4});
    row.children.emplace_back(PdfText{text, PdfTextStyle{true, 14, Qt::black}});
    row.children.emplace_back(PdfFlexGap{});
    PdfText link{text};
    link.link = QUrl(QStringLiteral("https://nivaro.ir/"));
    row.children.emplace_back(link);
    body.emplace_back(std::move(row));
    PdfTable table;
    table.columns = {{Qt::AlignLeft, false, Qt::LeftToRight}, {Qt::AlignRight, true, Qt::RightToLeft}};
    table.header = {QStringLiteral("مبلغ"), QStringLiteral("شرح")};
    table.rows = {{QStringLiteral("-۲,۵۰۰"), text}, {text, QStringLiteral("ردیف دوم")}};
    body.emplace_back(std::move(table));
    return body;
}

PdfText paragraph(const QString &text, const PdfTextStyle &style) {
    PdfText paragraph;
    paragraph.text = text;
    paragraph.style = style;
    return paragraph;
}

bool hasPresentationForm(const QString &text) {
    for (const char32_t c : text.toUcs4())
        if ((c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF))
            return true;
    return false;
}

}  // namespace

class PdfTextTest : public QObject {
    Q_OBJECT

private slots:
    void itemsReadBackAsLaidOut_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("Persian with ZWNJ, yeh and keheh") << QStringLiteral("علی‌اکبر رضایی کیک می‌خورد");
        QTest::newRow("Latin") << QStringLiteral("Ali Rezaei, Café Nivaro");
        QTest::newRow("Persian digits") << QStringLiteral("قسط ۳ از ۱۲ به مبلغ ۱,۲۵۰,۰۰۰ تومان");
        QTest::newRow("Latin digits in Persian") << QStringLiteral("سفارش شماره 42 از فروشگاه 7 ثبت شد.");
        QTest::newRow("Latin words in Persian") << QStringLiteral("خرید از Digikala (کد A-17) تمام شد");
        QTest::newRow("minus before an amount") << QStringLiteral("مانده: -۲,۵۰۰ تومان");
        QTest::newRow("ligatures and punctuation") << QStringLiteral("کالای «بالا»؛ لامپ، لاک و ...؟");
        QTest::newRow("leading ZWNJ and trailing blank") << QStringLiteral("\u200Cپیچ و مهره ");
        // One glyph for two or more letters.
        QTest::newRow("lam-alef") << QStringLiteral("کالای لاله بلا");
        QTest::newRow("lam-alef with hamza and madda") << QStringLiteral("لأن، لإ و لآ");
        QTest::newRow("lam-alef beside digits") << QStringLiteral("کالاها ۲ بلال و لالایی 3");
        QTest::newRow("lam-alef before ZWNJ") << QStringLiteral("کالا‌ها و لاله‌زار");
        QTest::newRow("ZWNJ after narrow and wide letters") << QStringLiteral("کتاب‌ها، خانه‌ای و می‌شود");
        QTest::newRow("Allah in a name") << QStringLiteral("عبدالله و نعمت‌الله");
        QTest::newRow("Allah before ZWNJ") << QStringLiteral("الله‌وردی و عبدالله‌زاده");
        QTest::newRow("letters with marks") << QStringLiteral("لطفاً خانهٔ اوّل مُحَمَّد بِه");
    }
    void itemsReadBackAsLaidOut() {
        QFETCH(QString, text);
        QTemporaryDir dir;
        const PdfMultiPage page = document(placesOf(text));
        const QByteArray pdf = written(page, dir);
        QVERIFY(pdf.startsWith("%PDF"));
        const PdfDocumentModel model = layoutPdfDocument(page);
        const std::vector<QStringList> read = pdftext::itemsAsRead(model, pdf);
        QCOMPARE(read.size(), model.pages.size());
        for (size_t p = 0; p < model.pages.size(); ++p)
            QCOMPARE(read[p], pdffixture::texts(model.pages[p]));

        const QString raw = pdffixture::run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), dir.filePath(QStringLiteral("doc.pdf")), QStringLiteral("-")});
        QVERIFY2(!raw.trimmed().isEmpty(), "pdftotext (poppler-utils) reads no text");
        QVERIFY2(!hasPresentationForm(raw), qPrintable(raw));
        const QStringList missing = pdftext::itemsMissingFromRawText(model, dir.filePath(QStringLiteral("doc.pdf")));
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
    }

    // The words as other programs read them. poppler (pdftotext, as a
    // script reads it and as its viewers copy it) reads every word as it was
    // laid out, each line's words in their order. mupdf and pdfminer keep the
    // order of the glyphs on the page, where a right-to-left word is written
    // as it is seen (the order poppler, PDFium and pdf.js need), and take a
    // glyph's text, not the word's: the order of its letters and its marks
    // (drawn as shapes off the baseline) are left unserved there (see the
    // README); they must read plain letters, never a letter's joining form,
    // never U+FFFD. No glyph of any font stands for U+FFFD. A name
    // with marks written in bold first makes the bold font's letters the
    // shapes of that name, which the words after it share.
    void wordsAsOtherReadersReadThem_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("a name with marks, then table headers")
            << QStringList{QStringLiteral("علی‌اکبر مُحَمَّدی"), QStringLiteral("مبلغ مقدار مانده شما صفحه")};
        QTest::newRow("letters with marks")
            << QStringList{QStringLiteral("لطفاً خانهٔ اوّل"), QStringLiteral("مُحَمَّد رِضا بِه نام")};
        QTest::newRow("Allah before ZWNJ")
            << QStringList{QStringLiteral("الله‌وردی رضایی"), QStringLiteral("عبدالله‌زاده و نعمت‌الله")};
        QTest::newRow("common words")
            << QStringList{QStringLiteral("سلام این صورتحساب شما است و مبلغ آن تا پایان ماه پرداخت می‌شود"),
                           QStringLiteral("کتاب‌ها خانه‌ای و بی‌نام خرید از فروشگاه با کد ۱۷")};
    }
    void wordsAsOtherReadersReadThem() {
        QFETCH(QStringList, lines);
        PdfBlocks body;
        for (const QString &line : lines)
            body.emplace_back(paragraph(line, PdfTextStyle{true, 14, Qt::black}));
        body.emplace_back(paragraph(lines.join(u' '), PdfTextStyle{false, 12, Qt::black}));
        QTemporaryDir dir;
        const QByteArray pdf = written(document(body), dir);
        QVERIFY(pdf.startsWith("%PDF"));
        const QString path = dir.filePath(QStringLiteral("doc.pdf"));
        const QStringList laidOut = lines + QStringList{lines.join(u' ')};

        // No glyph stands for a presentation form or U+FFFD in any font.
        for (const QString &text : pdftext::glyphTexts(pdf)) {
            QVERIFY2(!hasPresentationForm(text), qPrintable(text));
            QVERIFY2(!text.contains(QChar(0xFFFD)), qPrintable(text));
        }

        const QString raw = pdftext::readerOutput(QStringLiteral("pdftotext"),
                                                  {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
        QVERIFY2(!raw.trimmed().isEmpty(), "pdftotext (poppler-utils) reads no text");
        QStringList missing = pdftext::linesNotReadInOrder(laidOut, raw);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
        const QString byLayout = pdftext::readerOutput(QStringLiteral("pdftotext"),
                                                       {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
        missing = pdftext::linesNotReadInOrder(laidOut, byLayout);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));

        const QString mupdf = pdftext::readerOutput(QStringLiteral("mutool"),
                                                    {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("txt"), QStringLiteral("-o"), QStringLiteral("-"), path});
        const QString pdfminer = pdftext::readerOutput(QStringLiteral("pdf2txt"), {path});
        for (const auto &[name, read] : {std::pair{"mutool (mupdf-tools)", mupdf}, std::pair{"pdf2txt (python3-pdfminer)", pdfminer}}) {
            QVERIFY2(!read.trimmed().isEmpty(), qPrintable(QStringLiteral("%1 reads no text").arg(QLatin1String(name))));
            QVERIFY2(!hasPresentationForm(read), qPrintable(read));
            QVERIFY2(!read.contains(QChar(0xFFFD)), qPrintable(read));
        }
    }

    // A glyph the PDF writer found no text for (it gives U+FFFD), drawn only
    // inside a span that carries its word's text whole: the finished file
    // gives it the span's text less the texts of the span's other glyphs.
    void unknownGlyphTakesItsSpansText() {
        const auto hex = [](const QString &text) {
            QByteArray bytes;
            for (const QChar c : text) {
                bytes.append(char(c.unicode() >> 8));
                bytes.append(char(c.unicode() & 0xff));
            }
            return bytes.toHex();
        };
        // The word "مَّ" as it is seen (its text reversed, after a
        // right-to-left mark): meem, then one glyph for its two marks.
        const QByteArray content = "BT\n/f-0-1 1 Tf\n/Span << /ActualText <feff" +
                                   hex(QStringLiteral("\u200F\u064E\u0651\u0645")) +
                                   "> >> BDC\n<00010002>Tj\nEMC\nET\n";
        const QByteArray map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                               "1 begincodespacerange\n<0000> <ffff>\nendcodespacerange\n"
                               "2 beginbfchar\n<0001> <0645>\n<0002> <fffd>\nendbfchar\nendcmap\n";
        const QList<QByteArray> objects{
            "<< /Type /Catalog\n   /Pages 2 0 R\n>>",
            "<< /Type /Pages\n   /Kids [ 3 0 R ]\n   /Count 1\n>>",
            "<< /Type /Page\n   /Parent 2 0 R\n   /MediaBox [ 0 0 595 842 ]\n   /Contents 4 0 R\n"
            "   /Resources << /Font << /f-0-1 5 0 R >> >>\n>>",
            "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream",
            "<< /Type /Font\n   /Subtype /Type0\n   /BaseFont /Font\n   /Encoding /Identity-H\n"
            "   /ToUnicode 6 0 R\n>>",
            "<< /Length " + QByteArray::number(map.size()) + " >>\nstream\n" + map + "endstream",
        };
        QByteArray pdf = "%PDF-1.7\n";
        QList<qsizetype> offsets;
        for (qsizetype n = 0; n < objects.size(); ++n) {
            offsets << pdf.size();
            pdf += QByteArray::number(n + 1) + " 0 obj\n" + objects[n] + "\nendobj\n";
        }
        const qsizetype xref = pdf.size();
        pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
        for (const qsizetype offset : offsets)
            pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
               QByteArray::number(xref) + "\n%%EOF\n";

        const QByteArray finished = finishCairoPdf(pdf, QByteArray());
        QVERIFY(pdftext::crossReferenceIsExact(finished));
        QStringList texts = pdftext::glyphTexts(finished);
        for (QString &text : texts)
            text = text.normalized(QString::NormalizationForm_C);
        texts.sort();
        QCOMPARE(texts, (QStringList{QStringLiteral("\u0645"), QStringLiteral("\u064E\u0651").normalized(QString::NormalizationForm_C)}));
    }

    // The metadata: the title given (or the file's name), the program, Persian.
    void metadata_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        QTest::newRow("titled") << QStringLiteral("صورتحساب علی‌اکبر") << QStringLiteral("صورتحساب علی‌اکبر");
        QTest::newRow("untitled") << QString() << QStringLiteral("doc");
    }
    void metadata() {
        QFETCH(QString, title);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QByteArray pdf = written(document(placesOf(QStringLiteral("متن")), title), dir);
        QVERIFY(pdf.contains("/Lang (fa)"));
        QVERIFY(pdftext::crossReferenceIsExact(pdf));
        const QString info = pdffixture::run(QStringLiteral("pdfinfo"), {dir.filePath(QStringLiteral("doc.pdf"))});
        QVERIFY2(info.contains(QStringLiteral("Title:           ") + expected + u'\n'), qPrintable(info));
        QVERIFY2(info.contains(QStringLiteral("Creator:         نیوارو\n")), qPrintable(info));
    }

    // Documents written at the same time on worker threads (as the program
    // does) each come out whole: no font or PDF object is shared between
    // them.
    void documentsWrittenAtOnce() {
        QTemporaryDir dir;
        const PdfMultiPage page = document(placesOf(QStringLiteral("علی‌اکبر رضایی، Invoice 42")));
        const PdfDocumentModel model = layoutPdfDocument(page);
        const QList<int> jobs{0, 1, 2, 3, 4, 5};
        const QList<bool> readBack = QtConcurrent::blockingMapped(jobs, [&](int n) {
            const PdfFileResult result =
                writePdfDocument(page, dir.path(), QStringLiteral("doc%1").arg(n), QString());
            QFile file(result.isSuccess() ? result.value() : QString());
            if (!file.open(QIODevice::ReadOnly))
                return false;
            const std::vector<QStringList> read = pdftext::itemsAsRead(model, file.readAll());
            return read.size() == 1 && read.front() == pdffixture::texts(model.pages.front());
        });
        QCOMPARE(readBack, QList<bool>(jobs.size(), true));
    }

    // Many pages of one table: every page and every object stays where the
    // cross-reference table says, and no text is lost.
    void longDocumentStaysReadable() {
        PdfTable table;
        table.columns = {{Qt::AlignLeft, false, Qt::LeftToRight}, {Qt::AlignRight, true, Qt::RightToLeft}};
        for (int i = 0; i < 120; ++i)
            table.rows.push_back({QString::number(-i * 1000), QStringLiteral("ردیف شماره %1 از فهرست").arg(i)});
        PdfBlocks body;
        body.emplace_back(std::move(table));
        QTemporaryDir dir;
        const PdfMultiPage page = document(body);
        const QByteArray pdf = written(page, dir);
        const PdfDocumentModel model = layoutPdfDocument(page);
        QVERIFY(model.pages.size() > 2);
        QCOMPARE(pdffixture::pageCount(dir.filePath(QStringLiteral("doc.pdf"))), int(model.pages.size()));
        QVERIFY(pdftext::crossReferenceIsExact(pdf));
        const std::vector<QStringList> read = pdftext::itemsAsRead(model, pdf);
        for (size_t p = 0; p < model.pages.size(); ++p)
            QCOMPARE(read[p], pdffixture::texts(model.pages[p]));
    }
};

QTEST_MAIN(PdfTextTest)
#include "tst_pdftext.moc"
