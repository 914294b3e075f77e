// The block layout of PDF documents, read as a model of pages, and the files
// it writes.

#include "support/PdfFixture.h"
#include "ui/pdf/PdfDocumentFile.h"
#include "ui/pdf/PdfDocumentJob.h"
#include "ui/pdf/PdfLayout.h"
#include "ui/pdf/PdfSaveDialog.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QtTest>
#include <map>

namespace {

// A block exactly `height` points tall that never breaks.
PdfBlock tallBlock(qreal height) {
    // The image has no pixels; only the given size matters to the layout, so page breaks can be
    // worked out from heights alone, without font metrics.
    return PdfImage{QImage(), QSizeF(10, height)};
}

// Writes "2/3" for page 2 of 3. Tests that look at a page's texts count on this being the last
// one, and some skip it by its text "1/1".
PdfBlocks pageFooter(int page, int count) {
    PdfBlocks blocks;
    blocks.emplace_back(PdfText{QStringLiteral("%1/%2").arg(page).arg(count)});
    return blocks;
}

// The body function hands out a copy on each call, so the layout may ask for the body more than
// once and get the same blocks.
PdfMultiPage document(PdfBlocks body) {
    return createPdfMultiPage([body] { return body; }, pageFooter, pdffixture::theme());
}

// Copies the frames in the order the page holds them. Borders and fills are both frames, so a test
// that wants one kind has to tell them apart itself.
std::vector<PdfFrameItem> frames(const PdfPage &page) {
    std::vector<PdfFrameItem> result;
    for (const PdfItem &item : page.items)
        if (const auto *frame = std::get_if<PdfFrameItem>(&item.content))
            result.push_back(*frame);
    return result;
}

// Each row holds its own index twice, as a bare number and inside a label, so a test can see from
// the texts alone whether a row is missing, repeated or out of order.
PdfTable numberTable(int rows) {
    PdfTable table;
    table.columns = {{Qt::AlignLeft, false}, {Qt::AlignRight, true}};
    table.header = {QStringLiteral("مبلغ"), QStringLiteral("شرح")};
    table.headerStyle = PdfTextStyle{true, 14, Qt::black};
    table.headerFill = QColor(225, 245, 254);
    table.stripeFill = QColor(224, 224, 224);
    for (int i = 0; i < rows; ++i)
        table.rows.push_back({QString::number(i), QStringLiteral("ردیف %1").arg(i)});
    return table;
}

}  // namespace

class PdfLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void pageSetUp() {
        const PdfMultiPage page = createPdfMultiPage({}, {}, PdfTheme{});
        // A4 in points: 210 mm / 25.4 * 72 = 595.2756 and 297 mm / 25.4 * 72 = 841.8898. Other
        // tests repeat the width and the margin of 12 as plain numbers, so a change here has to be
        // carried over to them.
        QCOMPARE(page.pageSize, QSizeF(595.2756, 841.8898));
        QCOMPARE(page.margin, 12.0);
        QCOMPARE(page.pageLimit, 200);
        const PdfBorder border = pdfThinBorder(Qt::red);
        QCOMPARE(border.width, 0.5);
        QCOMPARE(border.color, QColor(Qt::red));
    }

    // The footer reads "n/N" with N the real page count, on every page.
    void footerCountsThePages_data() {
        QTest::addColumn<int>("blocks");
        QTest::addColumn<int>("pages");
        QTest::newRow("empty body") << 0 << 1;
        QTest::newRow("one page") << 1 << 1;
        // Two blocks of 350 take 700 and a third would need 1050, so five blocks fall 2, 2 and 1.
        // An empty body still gives one page.
        QTest::newRow("three pages") << 5 << 3;
    }
    void footerCountsThePages() {
        QFETCH(int, blocks);
        QFETCH(int, pages);
        PdfBlocks body;
        for (int i = 0; i < blocks; ++i)
            body.push_back(tallBlock(350));
        const PdfDocumentModel model = layoutPdfDocument(document(body));
        QCOMPARE(int(model.pages.size()), pages);
        for (int n = 1; n <= pages; ++n) {
            // The total is part of the text looked for, so a footer made before the last page was
            // known would not be found.
            const PdfTextItem *footer =
                pdffixture::findText(model.pages[size_t(n - 1)], QStringLiteral("%1/%2").arg(n).arg(pages));
            QVERIFY2(footer, qPrintable(QStringLiteral("page %1").arg(n)));
            // At the foot of the page, inside the margin.
            QVERIFY(qAbs(footer->rect.bottom() - (model.pageSize.height() - 12)) < 0.5);
        }
    }

    // No body item runs into the footer or past the margins.
    void bodyStaysAboveTheFooter() {
        PdfBlocks body;
        for (int i = 0; i < 7; ++i)
            body.push_back(tallBlock(300));
        const PdfDocumentModel model = layoutPdfDocument(document(body));
        // Two blocks of 300 fit and a third would reach 900, so seven blocks fall 2, 2, 2 and 1.
        QCOMPARE(model.pages.size(), size_t(4));
        for (const PdfPage &page : model.pages) {
            // Relies on the footer being the last item of its page, after all of the body.
            const auto *footer = std::get_if<PdfTextItem>(&page.items.back().content);
            QVERIFY(footer);
            for (const PdfItem &item : page.items)
                if (const auto *image = std::get_if<PdfImageItem>(&item.content)) {
                    QVERIFY(image->rect.top() >= 12 - 0.01);
                    // Blocks may touch the footer; the hundredth of a point only absorbs rounding.
                    QVERIFY(image->rect.bottom() <= footer->rect.top() + 0.01);
                }
        }
    }

    void pageLimit_data() {
        QTest::addColumn<int>("blocks");
        QTest::addColumn<bool>("fails");
        // Blocks of 700 go one to a page, so the block count is the page count. The limit itself,
        // 200, is still allowed and the first page past it is not.
        QTest::newRow("200 pages") << 200 << false;
        QTest::newRow("201 pages") << 201 << true;
    }
    void pageLimit() {
        QFETCH(int, blocks);
        QFETCH(bool, fails);
        PdfBlocks body;
        for (int i = 0; i < blocks; ++i)
            body.push_back(tallBlock(700));
        bool thrown = false;
        try {
            QCOMPARE(int(layoutPdfDocument(document(body)).pages.size()), blocks);
        } catch (const PdfTooManyPages &) {
            // When the layout throws, the comparison inside the try is never reached, so the flag
            // alone tells the two outcomes apart.
            thrown = true;
        }
        QCOMPARE(thrown, fails);
    }

    // A long table repeats its header at the top of every page and keeps its
    // rows whole and in order.
    void tableRepeatsItsHeader() {
        PdfBox box;
        box.border = pdfThinBorder(Qt::black);
        box.radii = PdfRadii::all(12);
        box.padding = QMarginsF(2, 2, 2, 2);
        box.children.emplace_back(numberTable(120));
        PdfBlocks body;
        // Pushes the table down, so that its first part has less room than the parts on later
        // pages.
        body.push_back(tallBlock(100));
        body.push_back(std::move(box));
        const PdfDocumentModel model = layoutPdfDocument(document(body));
        // With three pages at least one is in the middle, where the table both continues from the
        // page before and goes on to the next.
        QVERIFY(model.pages.size() >= 3);
        // Number of rows seen so far, which is also the number the next row must carry.
        int next = 0;
        for (const PdfPage &page : model.pages) {
            const QStringList texts = pdffixture::texts(page);
            QCOMPARE(texts.count(QStringLiteral("شرح")), 1);
            const qsizetype header = texts.indexOf(QStringLiteral("شرح"));
            // Rows continue where the last page stopped.
            QCOMPARE(texts.value(header + 1), QString::number(next));
            for (const QString &text : texts)
                if (text.startsWith(QStringLiteral("ردیف ")))
                    ++next;
            // The framed box is drawn once on each page, around the header.
            const std::vector<PdfFrameItem> all = frames(page);
            // Header and stripe fills are frames too, but without a border, so counting borders
            // leaves just the box.
            const auto framed = std::count_if(all.begin(), all.end(), [](const PdfFrameItem &frame) {
                return frame.border.has_value();
            });
            QCOMPARE(framed, 1);
        }
        // Together with the check at the top of each page, this shows that no row was lost or
        // drawn twice at a break.
        QCOMPARE(next, 120);
    }

    // A framed table that cannot show its header and first row at the foot
    // of a page starts on the next page: no empty frame, no lone header.
    void tableStartsWhereItsFirstRowFits() {
        PdfBox box;
        box.border = pdfThinBorder(Qt::black);
        box.padding = QMarginsF(2, 2, 2, 2);
        box.children.emplace_back(numberTable(3));
        PdfBlocks body;
        // Leaves 817.89 - 740 = 77.89 points, less the footer, which is too little for the
        // padding, the header and one row.
        body.push_back(tallBlock(740));
        body.push_back(std::move(box));
        const PdfDocumentModel model = layoutPdfDocument(document(body));
        QCOMPARE(model.pages.size(), size_t(2));
        // Catches a border left behind and a header fill alike, since both are frames.
        QVERIFY(frames(model.pages[0]).empty());
        QCOMPARE(pdffixture::texts(model.pages[1]).count(QStringLiteral("شرح")), 1);
    }

    // Every second body row is striped; the header has its own fill.
    void tableStripes() {
        PdfBlocks body;
        body.emplace_back(numberTable(4));
        const PdfDocumentModel model = layoutPdfDocument(document(body));
        const std::vector<PdfFrameItem> fills = frames(model.pages.front());
        // One fill for the header and two for the four rows. The table stands in no box here, so
        // no border adds to the count.
        QCOMPARE(fills.size(), size_t(3));
        QCOMPARE(fills[0].fill, QColor(225, 245, 254));
        QCOMPARE(fills[1].fill, QColor(224, 224, 224));
        QCOMPARE(fills[2].fill, QColor(224, 224, 224));
        // The two stripes have the same colour, so only their positions show that they belong to
        // different rows.
        QVERIFY(fills[1].rect.top() < fills[2].rect.top());
    }

    // A right-to-left row puts its first child at the right; a flexible gap
    // pushes the rest to the far side.
    void rowOrder() {
        PdfRow row;
        row.children.emplace_back(PdfText{QStringLiteral("اول")});
        row.children.emplace_back(PdfFlexGap{});
        row.children.emplace_back(PdfText{QStringLiteral("دوم")});
        PdfBlocks body;
        // The block keeps its own copy of the row, so the change of direction below reaches only
        // the second one.
        body.emplace_back(row);
        row.direction = Qt::LeftToRight;
        body.emplace_back(row);
        const PdfDocumentModel model = layoutPdfDocument(document(body));
        const PdfPage &page = model.pages.front();
        // These point into the model, which therefore has to outlive them. Index 0 is the
        // right-to-left row and index 1 the left-to-right one, in the order they were added.
        std::vector<const PdfTextItem *> firsts, seconds;
        for (const PdfItem &item : page.items)
            if (const auto *text = std::get_if<PdfTextItem>(&item.content)) {
                if (text->text == QStringLiteral("اول"))
                    firsts.push_back(text);
                if (text->text == QStringLiteral("دوم"))
                    seconds.push_back(text);
            }
        QCOMPARE(firsts.size(), size_t(2));
        // The right edge inside the margin is 595.2756 - 12 = 583.2756 and the left edge is 12.
        // The first row has to touch both, which only works if the gap takes up all the spare
        // width.
        QVERIFY(qAbs(firsts[0]->rect.right() - (595.2756 - 12)) < 0.01);
        QVERIFY(qAbs(seconds[0]->rect.left() - 12) < 0.01);
        QVERIFY(qAbs(firsts[1]->rect.left() - 12) < 0.01);
    }

    // Blocks that shrink share what a row's blocks at their own width leave:
    // each keeps its own width while it fits in an equal share, a narrow one
    // leaves the rest to the other, and the fixed block keeps its width.
    void shrinkingBlocksShareTheRow_data() {
        QTest::addColumn<int>("firstWords");
        QTest::addColumn<int>("secondWords");
        QTest::newRow("both fit") << 2 << 3;
        QTest::newRow("narrow beside wide") << 2 << 60;
        QTest::newRow("wide beside narrow") << 60 << 2;
        QTest::newRow("both wide") << 40 << 60;
    }
    void shrinkingBlocksShareTheRow() {
        QFETCH(int, firstWords);
        QFETCH(int, secondWords);
        // Each paragraph repeats a single two-letter word, so wherever it wraps, every line starts
        // with the same two letters. The trim drops the blank after the last word, which would add
        // to the measured width.
        const QString first = QStringLiteral("یک ").repeated(firstWords).trimmed();
        const QString second = QStringLiteral("دو ").repeated(secondWords).trimmed();
        const QString fixed = QStringLiteral("ثابت");
        PdfRow row;
        row.crossAlignment = Qt::AlignTop;
        PdfBlock a(PdfText{first});
        a.shrinks = true;
        row.children.push_back(a);
        row.children.emplace_back(PdfFlexGap{});
        PdfBlock b(PdfText{second});
        b.shrinks = true;
        row.children.push_back(b);
        row.children.emplace_back(PdfFlexGap{});
        row.children.emplace_back(PdfText{fixed});
        PdfBlocks body;
        body.emplace_back(row);
        const PdfDocumentModel model = layoutPdfDocument(document(body));
        const qreal width = 595.2756 - 24;
        const QFont font = pdffixture::theme().font(PdfTextStyle{});
        const QFontMetricsF metrics(font);
        // Groups the lines by paragraph. The footer is left out, as it is not part of the row.
        std::map<QString, std::vector<const PdfTextItem *>> items;  // by the first letter's word
        for (const PdfItem &item : model.pages.front().items)
            if (const auto *text = std::get_if<PdfTextItem>(&item.content); text && text->text != QStringLiteral("1/1"))
                items[text->text.left(2)].push_back(text);
        const auto &as = items[first.left(2)];
        const auto &bs = items[second.left(2)];
        const auto &fs = items[fixed.left(2)];
        QCOMPARE(fs.size(), size_t(1));
        QCOMPARE(fs.front()->text, fixed);
        QVERIFY(!as.empty() && !bs.empty());
        // Right to left: the first block on the right, then the second, then the fixed one.
        const QRectF ra = as.front()->rect, rb = bs.front()->rect, rf = fs.front()->rect;
        QVERIFY(ra.left() >= rb.right() - 0.01);
        QVERIFY(rb.left() >= rf.right() - 0.01);
        // What the fixed block leaves for the two that shrink; the gaps get a share only when both
        // fit.
        const qreal free = width - rf.width();
        const qreal naturalA = metrics.horizontalAdvance(first), naturalB = metrics.horizontalAdvance(second);
        // Picks the expected outcome from the unwrapped widths. With 540 free, 100 and 300 both
        // stay on one line; 20 and 700 give the narrow one its 20 and the wide one 520; 400 and
        // 700 are both over the equal share and get 270 each.
        if (naturalA + naturalB <= free) {
            QCOMPARE(as.size(), size_t(1));
            QCOMPARE(bs.size(), size_t(1));
        } else if (std::min(naturalA, naturalB) <= free / 2) {
            const auto &narrow = naturalA < naturalB ? as : bs;
            const auto &wide = naturalA < naturalB ? bs : as;
            QCOMPARE(narrow.size(), size_t(1));
            // The wide block must take the whole rest, not just its half, so width the narrow one
            // does not need is not lost.
            QVERIFY(qAbs(wide.front()->rect.width() - (free - narrow.front()->rect.width())) < 0.5);
        } else {
            QVERIFY(qAbs(ra.width() - free / 2) < 0.5);
            QVERIFY(qAbs(rb.width() - free / 2) < 0.5);
        }
        // Wrapping has to follow the shared width: a line broken for a wider column would stick
        // out of its rectangle here.
        for (const auto *list : {&as, &bs})
            for (const PdfTextItem *line : *list)
                QVERIFY2(metrics.horizontalAdvance(line->text) <= line->rect.width() + 0.5, qPrintable(line->text));
    }

    // A paragraph with a line limit keeps at most that many lines, the last
    // cut off with an ellipsis; one that fits is left whole. A word broken
    // anywhere (no blank in it) may run past the width by the end form of its
    // last letter, which its line shows where the word goes on.
    void lineLimit_data() {
        QTest::addColumn<QString>("text");
        // The exact number of lines when the text is cut, otherwise only an upper bound, since the
        // count then depends on the font.
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<qreal>("slack");
        QTest::newRow("fits") << QStringLiteral("نام کوتاه") << 1 << false << 0.5;
        QTest::newRow("within the limit") << QStringLiteral("نام بلند ").repeated(9).trimmed() << 3 << false << 0.5;
        QTest::newRow("words past the limit") << QStringLiteral("نام بلند ").repeated(40).trimmed() << 3 << true
                                              << 0.5;
        QTest::newRow("one long word") << QStringLiteral("ب").repeated(500) << 3 << true << 12.0;
    }
    void lineLimit() {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QFETCH(bool, cut);
        QFETCH(qreal, slack);
        PdfBox narrow;
        // Leaves a column of 595.2756 - 24 - 400 = 171.2756 points.
        narrow.padding = QMarginsF(0, 0, 400, 0);
        PdfText paragraph{text};
        paragraph.maxLines = 3;
        narrow.children.emplace_back(paragraph);
        PdfBlocks body;
        body.emplace_back(narrow);
        const PdfDocumentModel model = layoutPdfDocument(document(body));
        QStringList texts = pdffixture::texts(model.pages.front());
        texts.removeLast();  // the footer
        QVERIFY(!texts.isEmpty() && texts.size() <= lines);
        if (cut)
            QCOMPARE(texts.size(), lines);
        // Works both ways: a cut text must end in the ellipsis, and one that fits must not have
        // it.
        QCOMPARE(texts.last().endsWith(QChar(0x2026)), cut);
        // No blank or joiner before the ellipsis.
        QVERIFY(!texts.last().chopped(1).endsWith(u' ') && !texts.last().chopped(1).endsWith(QChar(0x200D)));
        const QFontMetricsF metrics(pdffixture::theme().font(PdfTextStyle{}));
        for (const QString &line : texts)
            QVERIFY2(metrics.horizontalAdvance(line) <= 595.2756 - 24 - 400 + slack, qPrintable(line));
        // A line break swallows the blank it falls on, so the lines are joined with one again. The
        // long word has no blanks and is joined with nothing.
        QString joined = texts.join(text.contains(u' ') ? QStringLiteral(" ") : QString());
        if (cut) {
            joined.chop(1);  // the ellipsis
            // What is left must be the start of the text, so the ellipsis may replace the tail but
            // no letter before it may be dropped or changed.
            QVERIFY2(text.startsWith(joined), qPrintable(joined));
        } else {
            QCOMPARE(joined, text);
        }
    }

    // A block taller than a page starts on a fresh page and is cut at its foot.
    void tallBlockIsCut() {
        PdfBlocks body;
        body.push_back(tallBlock(100));
        body.push_back(tallBlock(2000));
        body.push_back(tallBlock(100));
        const PdfDocumentModel model = layoutPdfDocument(document(body));
        // The first block does not share its page with the tall one, and the last does not follow
        // it onto the cut page: one page each.
        QCOMPARE(model.pages.size(), size_t(3));
        const PdfItem &cut = model.pages[1].items.front();
        QVERIFY(cut.clip.has_value());
        QVERIFY(cut.clip->bottom() < model.pageSize.height());
        // The clip belongs to the tall block alone and must not carry over to what comes after.
        QVERIFY(!model.pages[2].items.front().clip.has_value());
    }

    // A long paragraph wraps inside its width; a single-line one is cut short.
    void textWraps() {
        const QString words = QStringLiteral("این یک متن بلند است که باید در چند خط نوشته شود ").repeated(8);
        PdfBox narrow;
        narrow.padding = QMarginsF(0, 0, 400, 0);
        narrow.children.emplace_back(PdfText{words});
        PdfText cut{words};
        cut.singleLine = true;
        narrow.children.emplace_back(cut);
        PdfBlocks body;
        body.emplace_back(narrow);
        const PdfDocumentModel model = layoutPdfDocument(document(body));
        const QStringList texts = pdffixture::texts(model.pages.front());
        // The last two texts are the single-line paragraph and the footer, so more than four means
        // that the first paragraph took at least three lines.
        QVERIFY(texts.size() > 4);
        const QString last = texts.at(texts.size() - 2);  // before the footer
        QVERIFY(last.endsWith(QChar(0x2026)));
        for (const PdfItem &item : model.pages.front().items)
            if (const auto *text = std::get_if<PdfTextItem>(&item.content); text && text->text != QStringLiteral("1/1"))
                QVERIFY(text->rect.width() <= 595.2756 - 24 - 400 + 0.01);
    }

    // A right-to-left line broken after the hyphen of a Latin word shows the
    // hyphen where it ends that word ("Pars-"), not on the far side
    // ("-Pars"), at every width that breaks it there.
    void hyphenStaysWithItsWord() {
        const QString name = QStringLiteral("شرکت بازرگانی Pars-Gostar Trading Company");
        // Counts the widths at which the line really broke after the hyphen.
        int broken = 0;
        // Tries 35 column widths, from 191.28 down to 55.28 points, because where the break falls
        // depends on the font.
        for (int padding = 380; padding < 520; padding += 4) {
            PdfBox narrow;
            narrow.padding = QMarginsF(0, 0, padding, 0);
            narrow.children.emplace_back(PdfText{name, PdfTextStyle{true, 14, Qt::black}});
            PdfBlocks body;
            body.emplace_back(narrow);
            const PdfDocumentModel model = layoutPdfDocument(document(body));
            for (const PdfItem &item : model.pages.front().items) {
                const auto *text = std::get_if<PdfTextItem>(&item.content);
                // Keeps only a line that ends its Latin part at the hyphen. With "Gostar" on the
                // same line the hyphen sits between two Latin words and its place is not in
                // question.
                if (!text || !text->text.contains(QStringLiteral("Pars-")) || text->text.contains(QStringLiteral("Gostar")))
                    continue;
                ++broken;
                // The line as the renderer lays it out.
                QTextLayout layout(text->text, pdffixture::theme().font(text->style));
                QTextOption option(text->alignment);
                // The direction comes from the item, as it decides which side a hyphen at the end
                // of a Latin word falls on.
                option.setTextDirection(text->direction);
                layout.setTextOption(option);
                layout.beginLayout();
                QTextLine line = layout.createLine();
                line.setLineWidth(text->rect.width());
                layout.endLayout();
                // Left edge of the glyph for one character, or -1 if it has none.
                const auto leftOf = [&](qsizetype at) {
                    const QList<QGlyphRun> runs = line.glyphRuns(int(at), 1);
                    return runs.isEmpty() ? qreal(-1) : runs.front().boundingRect().left();
                };
                const qsizetype hyphen = text->text.indexOf(u'-');
                // Latin letters run left to right, so the hyphen belongs to the right of the
                // letter before it. Taken as part of the right-to-left text, it would land to the
                // left of the whole word.
                QVERIFY2(leftOf(hyphen) > leftOf(hyphen - 1), qPrintable(text->text));
            }
        }
        // Without this the test would pass with nothing checked if no width broke the name at its
        // hyphen.
        QVERIFY(broken > 0);
    }

    // File names from a party name or a server id stay inside the folder.
    void safeNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        QTest::newRow("persian") << QStringLiteral("علی") << QStringLiteral("علی");
        QTest::newRow("slash") << QStringLiteral("a/b") << QStringLiteral("a_b");
        // Each of the two dots and the slash becomes its own underscore, hence three. Only leading
        // dots are replaced; the row with an inner dot keeps it.
        QTest::newRow("parent") << QStringLiteral("../x") << QStringLiteral("___x");
        QTest::newRow("dots only") << QStringLiteral("..") << QStringLiteral("__");
        // The zero character is appended separately, so that it is part of the string and not
        // taken for its end.
        QTest::newRow("control") << QStringLiteral("a\nb\tc") + QChar(0) << QStringLiteral("a_b_c_");
        QTest::newRow("empty") << QString() << QStringLiteral("fallback");
        QTest::newRow("inner dot") << QStringLiteral("a.b") << QStringLiteral("a.b");
        // A name shown reversed by a file manager: "invoiceexe.pdf".
        QTest::newRow("right-to-left override") << QStringLiteral("invoice\u202Efdp.exe")
                                                << QStringLiteral("invoice_fdp.exe");
        // Eleven controls between twelve letters. With the override in the row above, each is
        // replaced by exactly one underscore, so none is dropped silently.
        QTest::newRow("every bidirectional control")
            << QStringLiteral("a\u200Eb\u200Fc\u202Ad\u202Be\u202Cf\u202Dg\u2066h\u2067i\u2068j\u2069k\u061Cl")
            << QStringLiteral("a_b_c_d_e_f_g_h_i_j_k_l");
        // The zero-width non-joiner of Persian words stays.
        QTest::newRow("zero-width non-joiner") << QStringLiteral("می\u200Cروم") << QStringLiteral("می\u200Cروم");
    }
    void safeNames() {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        QCOMPARE(safeDocumentName(name, QStringLiteral("fallback")), safe);
    }

    void longNamesAreCapped() {
        const QString name = QStringLiteral("ن").repeated(300);
        const QString safe = safeDocumentName(name, QStringLiteral("x"));
        // The cap counts UTF-8 bytes, not letters. This letter takes two bytes, so the name has
        // 600 and at most 100 of its 300 letters can stay.
        QVERIFY(safe.toUtf8().size() <= 200);
        // A cut through the middle of a letter would leave a character the name does not have.
        QVERIFY(name.startsWith(safe));
        QTemporaryDir dir;
        const QString path = documentPathInFolder(dir.path(), name, QStringLiteral("x"));
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(dir.path()).absolutePath());
        // Writing the file shows that the file system accepts a name of the capped length.
        QVERIFY(writeFileAtomically(path, "%PDF"));
        // With no folder there is no path, rather than one relative to the current directory.
        QVERIFY(documentPathInFolder(QString(), QStringLiteral("a"), QStringLiteral("x")).isEmpty());
    }

    // A written document replaces an older file of the same name completely.
    void secondWriteReplacesTheFirst() {
        QTemporaryDir dir;
        // Three pages first and one page after, so anything left over from the longer file would
        // show in the page count.
        PdfBlocks longBody;
        for (int i = 0; i < 3; ++i)
            longBody.push_back(tallBlock(700));
        const PdfFileResult first = writePdfDocument(document(longBody), dir.path(), QStringLiteral("a/b"), QString());
        QVERIFY(first.isSuccess());
        QCOMPARE(QFileInfo(first.value()).fileName(), QStringLiteral("a_b.pdf"));
        QCOMPARE(pdffixture::pageCount(first.value()), 3);
        const PdfFileResult second = writePdfDocument(document({}), dir.path(), QStringLiteral("a/b"), QString());
        QVERIFY(second.isSuccess());
        QCOMPARE(second.value(), first.value());
        QCOMPARE(pdffixture::pageCount(second.value()), 1);
        // The folder must hold this one file, so neither a second copy nor a temporary file may
        // stay behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a_b.pdf")});
    }

    void failuresComeBackAsMessages() {
        QTemporaryDir dir;
        PdfBlocks huge;
        // One page over the limit. The layout throws for this, and writePdfDocument has to turn it
        // into a failed result with its own message.
        for (int i = 0; i < 201; ++i)
            huge.push_back(tallBlock(700));
        const PdfFileResult tooLong = writePdfDocument(document(huge), dir.path(), QStringLiteral("x"), QString());
        QVERIFY(tooLong.isFailure());
        QCOMPARE(tooLong.error(), pdfTooManyPagesMessage());
        // A document that is refused must not leave an empty or partial file under its name.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("x.pdf"))));

        // The folder is not created on demand: a missing one counts as a failed write.
        const PdfFileResult noFolder =
            writePdfDocument(document({}), dir.filePath(QStringLiteral("missing")), QStringLiteral("x"), QString());
        QVERIFY(noFolder.isFailure());
        QCOMPARE(noFolder.error(), pdfWriteFailedMessage());
    }

    // Shaped Persian text, the page count and the link survive into the file.
    void writtenFile() {
        QTemporaryDir dir;
        PdfBlocks body;
        body.emplace_back(PdfText{QStringLiteral("گزارش حساب مشتری"), PdfTextStyle{true, 18, Qt::black}});
        PdfText link{QStringLiteral("nivaro.ir")};
        link.link = QUrl(QStringLiteral("https://nivaro.ir/"));
        body.emplace_back(link);
        const PdfFileResult written = writePdfDocument(document(body), dir.path(), QStringLiteral("doc"), QString());
        QVERIFY(written.isSuccess());
        const QString text = pdffixture::extractedText(written.value());
        QVERIFY2(text.contains(QStringLiteral("گزارش")), qPrintable(text));
        // The words are looked for one by one, so the order in which the extractor returns
        // right-to-left text does not matter.
        for (const char *word : {"مشتری", "حساب"})
            QVERIFY2(text.contains(QString::fromUtf8(word)), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("nivaro.ir")));
        QFile file(written.value());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        // Read from the raw bytes, as the link target is not part of the page's text.
        QVERIFY(bytes.contains("/URI (https://nivaro.ir/)"));
        QVERIFY(bytes.contains("/FontFile2"));  // the fonts are embedded
    }

    // The save step offers the cleaned name with ".pdf" and copies the bytes.
    void saveDialogStep() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("source.pdf"));
        QVERIFY(writeFileAtomically(file, "%PDF-1.4 bytes"));
        QString offered;
        // Stands in for the file dialog, so the test needs no user. It holds references to locals
        // of this test and is replaced further down before they go.
        setPdfSaveChooser([&](const QString &suggested) -> std::optional<QString> {
            offered = suggested;
            return dir.filePath(QStringLiteral("chosen.pdf"));
        });
        std::optional<QString> saved;
        QWidget context;
        savePdfFile(&context, file, QStringLiteral("فاکتور a/b"), [&](const std::optional<QString> &path) { saved = path; });
        QCOMPARE(offered, QStringLiteral("فاکتور a_b.pdf"));
        // Checked straight after the call, so the callback has to run before savePdfFile returns.
        // It also guards the dereference below, since a failed comparison leaves the test.
        QCOMPARE(saved, std::optional<QString>(dir.filePath(QStringLiteral("chosen.pdf"))));
        QFile copy(*saved);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("%PDF-1.4 bytes"));

        // No path means that the user cancelled.
        setPdfSaveChooser([](const QString &) { return std::nullopt; });
        // Tells a callback that reports no path from one that never ran. A failed check inside the
        // lambda leaves only the lambda, but the test is still marked as failed.
        bool answered = false;
        savePdfFile(&context, file, QStringLiteral("x"), [&](const std::optional<QString> &path) {
            answered = true;
            QVERIFY(!path);
        });
        QVERIFY(answered);
        // The chooser is shared state, so it is cleared for whatever saves next.
        setPdfSaveChooser({});
    }
};

// Supplies main with an application object, which the fonts and the widget above need. The moc
// file is included because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(PdfLayoutTest)
#include "tst_pdflayout.moc"
