// The invoice document: its figures, its rows, its layout and the written
// file.

#include "core/format/NumberFormat.h"
#include "core/format/PersianDigits.h"
#include "core/storage/Preferences.h"
#include "support/Await.h"
#include "support/PdfFixture.h"
#include "support/PdfText.h"
#include "support/TestEnvironment.h"
#include "ui/pdf/PdfLayout.h"
#include "warehouse/InvoicePdf.h"

#include <QFileInfo>
#include <cmath>
#include <QFontMetricsF>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Prices go in as Toman and come out as Rial, ten times as much. The product is truncated to whole
// Toman before the tenfold step, so a fraction of a Toman is dropped: 2.5 x 1,200 gives 3,000
// Toman and a total of 30,000 Rial.
InvoicePdfLine line(const QString &name, double quantity, qint64 unitPriceToman) {
    const qint64 total = qint64(quantity * double(unitPriceToman));
    return InvoicePdfLine{name, QStringLiteral("عدد"), quantity, unitPriceToman * 10, total * 10};
}

// A sale of 2 x 1,200 and 1 x 1,000 Toman: 34,000 Rial.
std::vector<InvoicePdfLine> twoLines() {
    // The two totals are 24,000 and 10,000 Rial. The tests that expect 34,000 or a balance derived
    // from it depend on these figures, so a change here has to be carried into them.
    return {line(QStringLiteral("پیچ"), 2, 1200), line(QStringLiteral("مهره"), 1, 1000)};
}

// The base invoice that tests adjust field by field. Balance, card and footnote keep the defaults
// of InvoicePdfData, and documentsFolder is not set, so a test that writes a file has to set it
// first.
InvoicePdfData invoiceData(std::vector<InvoicePdfLine> lines = twoLines()) {
    InvoicePdfData data;
    data.partyName = QStringLiteral("علی");
    data.items = std::move(lines);
    data.seller = QStringLiteral("فروشگاه");
    data.buyer = QStringLiteral("علی");
    data.phone = QStringLiteral("۰۹۱۲۱۲۳۴۵۶۷");
    data.dateText = QStringLiteral("۱۴۰۳/۰۱/۰۱");
    data.fileName = QStringLiteral("t1");
    data.theme = pdffixture::theme();
    return data;
}

// A name of `length` characters made of Persian words (none ends in a blank).
QString nameOf(int length, int offset = 0) {
    // The words differ in length, down to a single letter, so that wrapped lines break at uneven
    // places. One holds a zero-width non-joiner, which is not a blank and so does not count as one
    // in the checks.
    const QStringList words{QStringLiteral("شرکت"),     QStringLiteral("بازرگانی"), QStringLiteral("نوآوران"),
                            QStringLiteral("صنعت"),     QStringLiteral("و"),        QStringLiteral("تجارت"),
                            QStringLiteral("پارس‌ماشین"), QStringLiteral("خاورمیانه"), QStringLiteral("کیان")};
    QString name;
    // The offset picks the first word, which makes a seller and a buyer of similar length start
    // differently. The loop may overshoot by part of a word; the truncation afterwards brings the
    // name back to the exact length.
    for (int i = offset; name.size() < length; ++i)
        name += words[i % words.size()] + u' ';
    name.truncate(length);
    // A cut just after a word leaves a trailing blank, which would be lost when wrapped lines are
    // joined and compared with the name. A letter replaces it, keeping the length: nameOf(5) takes
    // the four letters of the first word and turns the blank after them into U+0647.
    if (name.endsWith(u' '))
        name.back() = QChar(0x0647);
    return name;
}

// The invoice's header box on a page: its frame and the text items in it.
struct Header {
    // The items are pointers into the page passed to headerOf, so a Header may be used only while
    // that page is alive and unchanged. Rectangles returned from it are copies and may outlive the
    // page.
    QRectF frame;
    std::vector<const PdfTextItem *> items;

    // The column whose label is `label`: the rectangle of its label line.
    QRectF column(const QString &label) const {
        // The text has to match the whole label, including its leading blank. A label that is not
        // found gives a null rectangle.
        for (const PdfTextItem *item : items)
            if (item->text == label)
                return item->rect;
        return {};
    }

    // The lines of a column in bold (the name) or not (the label and phone).
    QStringList lines(const QRectF &column, bool bold) const {
        // Lines belong to the same column when they share its left edge and width, within 0.01 for
        // rounding. The vertical position is not looked at, and the result keeps the order of the
        // items on the page, which callers rely on when they join lines.
        QStringList result;
        for (const PdfTextItem *item : items)
            if (qAbs(item->rect.left() - column.left()) < 0.01 && qAbs(item->rect.width() - column.width()) < 0.01 &&
                item->style.bold == bold)
                result << item->text;
        return result;
    }
};

// The box is recognised by its fill colour alone, and the first frame with it wins, so a new fill
// in the layout has to be repeated here. Without such a frame the rectangle stays null and
// contains no point, which leaves the items empty; callers test the frame for validity.
Header headerOf(const PdfPage &page) {
    Header header;
    for (const PdfItem &item : page.items)
        if (const auto *frame = std::get_if<PdfFrameItem>(&item.content); frame && frame->fill == QColor(254, 243, 212)) {
            header.frame = frame->rect;
            break;
        }
    // A second pass is needed because the frame has to be known before any text can be placed in
    // it. Testing the centre instead of the whole rectangle still counts a text whose rectangle
    // reaches slightly past the frame.
    for (const PdfItem &item : page.items)
        if (const auto *text = std::get_if<PdfTextItem>(&item.content);
            text && header.frame.contains(text->rect.center()))
            header.items.push_back(text);
    return header;
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot with the same name plus _data fills the
// table of rows it is run with. The class has no members, so tests share nothing and can run alone
// or in any order. Most checks go through the laid-out model, where text and geometry can be
// queried without a file; two tests write and read back a real PDF as well as the long-name one.
class InvoicePdfTest : public QObject {
    Q_OBJECT

private slots:
    void rowsAndTotal() {
        const PdfDocumentModel model = layoutPdfDocument(invoicePdfDocument(invoiceData()));
        QCOMPARE(model.pages.size(), size_t(1));
        const QStringList texts = pdffixture::texts(model.pages.front());
        // Texts are compared as whole items, not as substrings, so the trailing blanks of the row
        // numbers and of the total are part of what is expected. The unit price and total of the
        // second row are both 10,000 because its quantity is 1.
        for (const char *expected : {"۱۲,۰۰۰", "۲۴,۰۰۰", "۱۰,۰۰۰", "۲ عدد", "۱ عدد", "۳۴,۰۰۰ ریال ", "۱ ", "۲ "})
            QVERIFY2(texts.contains(QString::fromUtf8(expected)), expected);
        // The commodity name is laid out with a zero-width non-joiner before it and a blank after
        // it, so a search for the bare name would find no item.
        QVERIFY(texts.contains(QStringLiteral("\u200Cپیچ ")));
        QCOMPARE(invoiceTotalRial(twoLines()), 34000);
        QCOMPARE(invoiceTotalRial({}), 0);
        // Header: seller with phone, buyer, date.
        for (const char *expected : {" فروشنده:", "فروشگاه", "۰۹۱۲۱۲۳۴۵۶۷", " خریدار:", " تاریخ:", "۱۴۰۳/۰۱/۰۱"})
            QVERIFY2(texts.contains(QString::fromUtf8(expected)), expected);
        // The page label has to be the last text item of the page; the long invoice test reads it
        // from the same place.
        QCOMPARE(texts.last(), QStringLiteral("صفحه ۱ از ۱"));
        QVERIFY(texts.contains(QStringLiteral("این فاکتور توسط برنامه(نیوارو) ایجاد شده است")));
    }

    void remainingBalance_data() {
        QTest::addColumn<BookTransActionType>("direction");
        QTest::addColumn<AccountPartyStatus>("status");
        QTest::addColumn<qint64>("net");
        QTest::addColumn<bool>("final");
        QTest::addColumn<std::optional<qint64>>("counted");
        QTest::addColumn<qint64>("remaining");
        const auto sale = BookTransActionType::outcome;
        const auto purchase = BookTransActionType::income;
        const auto none = std::optional<qint64>();
        // The expected figure is signed: what the party owes is negative, what it is owed is
        // positive. A sale subtracts the invoice and a purchase adds it. So a debtor of 10,000 who
        // buys for 34,000 ends at -10,000 - 34,000 = -44,000, and a creditor of 10,000 at -24,000.
        QTest::newRow("sale, clear") << sale << AccountPartyStatus::clear << qint64(0) << false << none << qint64(-34000);
        QTest::newRow("sale, debtor") << sale << AccountPartyStatus::debtor << qint64(10000) << false << none
                                      << qint64(-44000);
        QTest::newRow("sale, creditor") << sale << AccountPartyStatus::creditor << qint64(10000) << false << none
                                        << qint64(-24000);
        QTest::newRow("purchase, creditor") << purchase << AccountPartyStatus::creditor << qint64(10000) << false
                                            << none << qint64(44000);
        QTest::newRow("purchase, debtor") << purchase << AccountPartyStatus::debtor << qint64(10000) << false << none
                                          << qint64(24000);
        // Final: the party's balance already holds this invoice, with its sign.
        QTest::newRow("final, debtor") << sale << AccountPartyStatus::debtor << qint64(50000) << true << none
                                       << qint64(-50000);
        QTest::newRow("final, creditor") << purchase << AccountPartyStatus::creditor << qint64(50000) << true << none
                                         << qint64(50000);
        // Final after an edit: the balance holds the old version of 20,000;
        // the printed figure holds the edited one of 34,000.
        QTest::newRow("edited sale") << sale << AccountPartyStatus::debtor << qint64(50000) << true
                                     << std::optional<qint64>(20000) << qint64(-64000);
        // The amount already counted is taken out before the edited one goes in. Here 0 - 40,000 +
        // 34,000 = -6,000; for the edited sale, -50,000 + 20,000 - 34,000 = -64,000.
        QTest::newRow("edited purchase") << purchase << AccountPartyStatus::clear << qint64(0) << true
                                         << std::optional<qint64>(40000) << qint64(-6000);
    }
    void remainingBalance() {
        QFETCH(BookTransActionType, direction);
        QFETCH(AccountPartyStatus, status);
        QFETCH(qint64, net);
        QFETCH(bool, final);
        QFETCH(std::optional<qint64>, counted);
        QFETCH(qint64, remaining);
        InvoicePdfData data = invoiceData();
        data.direction = direction;
        data.partyStatus = status;
        data.partyNetAmount = net;
        data.balanceIsFinal = final;
        data.countedCostRial = counted;
        data.includeBalance = true;
        // The second argument is the invoice total and has to agree with the default two lines,
        // since the document laid out next works from the lines themselves and must show the same
        // remainder.
        QCOMPARE(invoiceRemainingBalance(data, 34000), std::optional<qint64>(remaining));
        const QStringList texts = pdffixture::allTexts(layoutPdfDocument(invoicePdfDocument(data)));
        QVERIFY(texts.contains(QStringLiteral("با احتساب این فاکتور مانده حساب شما مبلغ")));
        QVERIFY(texts.contains(formatNumber(remaining)));

        // Only the flag changes, so the missing figure and the missing sentence can have no other
        // cause. No balance is reported as an empty optional, which is distinct from a balance of
        // zero.
        data.includeBalance = false;
        QCOMPARE(invoiceRemainingBalance(data, 34000), std::nullopt);
        QVERIFY(!pdffixture::allTexts(layoutPdfDocument(invoicePdfDocument(data)))
                     .contains(QStringLiteral("با احتساب این فاکتور مانده حساب شما مبلغ")));
    }

    // Long seller and buyer names: each header column wraps in its share of
    // the width without running into the next, the date keeps its width on
    // one line, a name takes at most three lines (cut off with an ellipsis
    // past them), and the header stays a small part of the first page.
    void headerWithLongNames_data() {
        // The last column says that the seller cannot fit in three lines and must be cut. A row
        // without it still permits a cut, provided the name is long enough and fills its three
        // lines.
        QTest::addColumn<QString>("seller");
        QTest::addColumn<QString>("buyer");
        QTest::addColumn<bool>("sellerCut");
        QTest::newRow("short names") << QStringLiteral("فروشگاه") << QStringLiteral("علی") << false;
        QTest::newRow("54 and 47 characters") << nameOf(54) << nameOf(47, 3) << false;
        QTest::newRow("about 110 characters") << nameOf(110) << nameOf(108, 2) << false;
        QTest::newRow("500 characters") << nameOf(500) << nameOf(110, 1) << true;
        // With no blank to break at, the name has to be broken between letters, which takes a
        // different check for line widths and for joining the lines.
        QTest::newRow("500 letters without a blank") << QStringLiteral("ب").repeated(500) << QStringLiteral("علی")
                                                      << true;
    }
    void headerWithLongNames() {
        QFETCH(QString, seller);
        QFETCH(QString, buyer);
        QFETCH(bool, sellerCut);
        InvoicePdfData data = invoiceData();
        data.seller = seller;
        data.buyer = buyer;
        const PdfDocumentModel model = layoutPdfDocument(invoicePdfDocument(data));
        QCOMPARE(model.pages.size(), size_t(1));
        const PdfPage &page = model.pages.front();
        const Header header = headerOf(page);
        QVERIFY(header.frame.isValid());

        // Right to left: seller, buyer, date, with room between them.
        const QRectF sellerColumn = header.column(QStringLiteral(" فروشنده:"));
        const QRectF buyerColumn = header.column(QStringLiteral(" خریدار:"));
        const QRectF dateColumn = header.column(QStringLiteral(" تاریخ:"));
        // The columns run from right to left, so the seller's left edge is compared with the
        // buyer's right edge. The room between them is at least 12, with 0.01 allowed for
        // rounding.
        QVERIFY(sellerColumn.left() >= buyerColumn.right() + 12 - 0.01);
        QVERIFY(buyerColumn.left() >= dateColumn.right() + 12 - 0.01);
        QVERIFY(sellerColumn.right() <= header.frame.right() && dateColumn.left() >= header.frame.left());
        // Every line inside its column: a word broken anywhere may run past
        // by the end form of its last letter, less than the room between
        // columns.
        const qreal slack = seller.contains(u' ') ? 0.5 : 11.5;
        for (const PdfTextItem *item : header.items) {
            // The rectangle is the width of the column, not of the text, so the text has to be
            // measured in the font the theme gives for its style.
            const QFontMetricsF metrics(data.theme.font(item->style));
            QVERIFY2(metrics.horizontalAdvance(item->text) <= item->rect.width() + slack, qPrintable(item->text));
        }

        // The date keeps the width it has beside short names, on one line.
        InvoicePdfData shortNames = invoiceData();
        // The laid-out document is a temporary that lives to the end of this statement. That is
        // long enough for the header's pointers, and only the copied rectangle is kept.
        const QRectF shortDate = headerOf(layoutPdfDocument(invoicePdfDocument(shortNames)).pages.front())
                                     .column(QStringLiteral(" تاریخ:"));
        QVERIFY(qAbs(dateColumn.width() - shortDate.width()) < 0.01);
        QCOMPARE(header.lines(dateColumn, true), QStringList{data.dateText});

        // A name of at most three lines, whole or cut off with an ellipsis
        // (which a name that cannot fit in three lines must be).
        const auto checkName = [&](const QRectF &column, const QString &name, bool mustCut) {
            const QStringList lines = header.lines(column, true);
            QVERIFY(!lines.isEmpty() && lines.size() <= 3);
            const bool cut = lines.last().endsWith(QChar(0x2026));
            QVERIFY(cut || !mustCut);
            QVERIFY(!cut || name.size() > 60);  // 60 letters take two lines at most
            QVERIFY(!cut || lines.size() == 3);
            // Wrapping at a blank removes that blank from the lines, so it is put back between
            // them. A name without blanks was broken inside a word, and its lines have to be
            // joined with nothing between.
            const QString joined = lines.join(name.contains(u' ') ? QStringLiteral(" ") : QString());
            // A cut name has to be a true beginning of the full one once the ellipsis is taken
            // off; an uncut name has to come back complete, so that no letter is lost at a line
            // break.
            if (cut)
                QVERIFY2(name.startsWith(joined.chopped(1)), qPrintable(joined));
            else
                QCOMPARE(joined, name);
        };
        checkName(sellerColumn, seller, sellerCut);
        checkName(buyerColumn, buyer, false);
        // The lines that are not bold are the label and then the phone, in this order. This also
        // shows that a long name does not push the phone out of the header.
        QCOMPARE(header.lines(sellerColumn, false),
                 (QStringList{QStringLiteral(" فروشنده:"), data.phone}));

        // Every line reads back as written.
        QTemporaryDir dir;
        // The file is compared with the model laid out earlier, so nothing that affects the layout
        // may change in between. The folder is deleted together with dir, which therefore has to
        // outlive the reading.
        data.documentsFolder = dir.path();
        const PdfFileResult written = renderInvoicePdf(data);
        QVERIFY(written.isSuccess());
        const QStringList missing = pdftext::itemsMissingFromRawText(model, written.value());
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));

        // A small part of the first page: the lines table starts near the top.
        QVERIFY2(header.frame.height() < model.pageSize.height() / 5, qPrintable(QString::number(header.frame.height())));
        // This is a heading of the lines table, and its position shows that nothing between the
        // header and the table takes up the room the header left.
        const PdfTextItem *heading = pdffixture::findText(page, QStringLiteral("شرح"));
        QVERIFY(heading && heading->rect.top() < model.pageSize.height() / 4);
    }

    void parties_data() {
        QTest::addColumn<BookTransActionType>("direction");
        QTest::addColumn<QString>("seller");
        QTest::addColumn<QString>("buyer");
        QTest::addColumn<QString>("phone");
        // The phone follows the seller: the user's own number on a sale, the party's on a
        // purchase. The numbers go in with Latin digits and are expected in Persian ones.
        QTest::newRow("sale") << BookTransActionType::outcome << QStringLiteral("من") << QStringLiteral("علی")
                              << QStringLiteral("۰۹۱۱");
        QTest::newRow("purchase") << BookTransActionType::income << QStringLiteral("علی") << QStringLiteral("من")
                                  << QStringLiteral("۰۹۳۳");
    }
    void parties() {
        QFETCH(BookTransActionType, direction);
        const InvoiceParties parties =
            invoiceParties(direction, QStringLiteral("علی"), QStringLiteral("0933"), QStringLiteral("من"),
                           QStringLiteral("0911"));
        QTEST(parties.seller, "seller");
        QTEST(parties.buyer, "buyer");
        QTEST(parties.phone, "phone");
    }

    void footnote_data() {
        QTest::addColumn<std::optional<QString>>("footnote");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("text") << std::optional<QString>(QStringLiteral("از خرید شما سپاسگزاریم"))
                              << QStringLiteral("از خرید شما سپاسگزاریم") << QColor(9, 42, 90);
        // A footnote of blanks counts as absent. Both cases show the placeholder in a pale colour,
        // while a real footnote is dark, so the colour is part of the check.
        QTest::newRow("blanks") << std::optional<QString>(QStringLiteral("   ")) << QStringLiteral("پی نوشت")
                                << QColor(225, 245, 254);
        QTest::newRow("absent") << std::optional<QString>() << QStringLiteral("پی نوشت") << QColor(225, 245, 254);
    }
    void footnote() {
        QFETCH(std::optional<QString>, footnote);
        QFETCH(QString, shown);
        QFETCH(QColor, colour);
        InvoicePdfData data = invoiceData();
        data.footnote = footnote;
        const PdfDocumentModel model = layoutPdfDocument(invoicePdfDocument(data));
        const PdfTextItem *text = pdffixture::findText(model.pages.front(), shown);
        // The pointer is null when no item has this text, so it is checked before its colour is
        // read. It points into the model, which is kept in a variable for that reason.
        QVERIFY(text);
        QCOMPARE(text->style.color, colour);
    }

    // Only the card number when no holder is saved; no box without a number.
    void cardBox_data() {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("holder");
        QTest::newRow("no card") << QString() << QString();
        QTest::newRow("card") << QStringLiteral("6037991234567890") << QString();
        QTest::newRow("card and holder") << QStringLiteral("6037991234567890") << QStringLiteral("رضا");
    }
    void cardBox() {
        QFETCH(QString, card);
        QFETCH(QString, holder);
        InvoicePdfData data = invoiceData();
        data.cardNumber = card;
        data.cardHolder = holder;
        const QStringList texts = pdffixture::allTexts(layoutPdfDocument(invoicePdfDocument(data)));
        QCOMPARE(texts.contains(QStringLiteral("شماره کارت : ")), !card.isEmpty());
        // The sixteen digits are printed in groups of four, joined by hyphens and in Persian
        // digits, although they are stored as plain Latin ones.
        QCOMPARE(texts.contains(QStringLiteral("۶۰۳۷-۹۹۱۲-۳۴۵۶-۷۸۹۰")), !card.isEmpty());
        QCOMPARE(texts.contains(QStringLiteral("به نام")), !holder.isEmpty());
        if (!holder.isEmpty())
            QVERIFY(texts.contains(holder));
    }

    // The first row rounds its top corners, the last its bottom ones; a single
    // row only its bottom ones. Odd rows are grey.
    void rowCorners() {
        const std::vector<InvoicePdfLine> three{line(QStringLiteral("الف"), 1, 1), line(QStringLiteral("ب"), 1, 1),
                                                line(QStringLiteral("پ"), 1, 1)};
        // A row that is not a box makes std::get throw, so these helpers also require every row
        // asked for to be one.
        auto radii = [](const PdfBlock &row) { return std::get<PdfBox>(row.content).radii; };
        auto fill = [](const PdfBlock &row) { return std::get<PdfBox>(row.content).fill; };
        QCOMPARE(radii(invoicePdfItemRow(three, 0)), PdfRadii::topSide(12));
        QCOMPARE(radii(invoicePdfItemRow(three, 1)), PdfRadii());
        QCOMPARE(radii(invoicePdfItemRow(three, 2)), PdfRadii::bottomSide(12));
        QCOMPARE(fill(invoicePdfItemRow(three, 0)), QColor(Qt::white));
        // Rows are indexed from zero, so index 1, the second row, is the grey one.
        QCOMPARE(fill(invoicePdfItemRow(three, 1)), QColor(238, 238, 238));
        const std::vector<InvoicePdfLine> one{line(QStringLiteral("الف"), 1, 1)};
        QCOMPARE(radii(invoicePdfItemRow(one, 0)), PdfRadii::bottomSide(12));
    }

    // The rows never cover the rounded corners of the lines' frame: on a
    // one-line invoice and where the frame breaks over pages, a row that
    // fills a corner of the frame is rounded there as well.
    void rowsKeepTheFramesCorners_data() {
        QTest::addColumn<int>("count");
        // One line puts a row at the frame's end without a break; sixty lines have to overflow the
        // page, which is checked below, so that the frame is also closed and reopened at a break.
        QTest::newRow("one line") << 1;
        QTest::newRow("over pages") << 60;
    }
    void rowsKeepTheFramesCorners() {
        QFETCH(int, count);
        std::vector<InvoicePdfLine> lines;
        for (int i = 0; i < count; ++i)
            lines.push_back(line(QStringLiteral("کالا %1").arg(i), 1, 1000));
        const PdfDocumentModel model = layoutPdfDocument(invoicePdfDocument(invoiceData(lines)));
        QVERIFY(count == 1 || model.pages.size() > 1);
        // Counting the frames keeps the test from passing with nothing checked, for example when
        // the border colour used to find them changes.
        int framesSeen = 0;
        for (const PdfPage &page : model.pages) {
            std::vector<const PdfFrameItem *> frames;
            for (const PdfItem &item : page.items)
                if (const auto *frame = std::get_if<PdfFrameItem>(&item.content))
                    frames.push_back(frame);
            for (const PdfFrameItem *outer : frames) {
                // The frame around the lines is told from other frames on the page by its grey
                // border. The frames lying within it are then taken as its rows.
                if (!outer->border || outer->border->color != QColor(158, 158, 158))
                    continue;
                ++framesSeen;
                const QRectF a = outer->rect;
                int cornersFilled = 0;
                // A row whose edge lies within the frame's rounding (12)
                // must round its corners at least as much as the frame's
                // inner outline there: 12 less its distance from the edge.
                for (const PdfFrameItem *row : frames) {
                    const QRectF b = row->rect;
                    if (row == outer || !a.contains(b))
                        continue;
                    // The larger of the two distances decides how far a row is from the corner. A
                    // row 1 from the side and 1 from the top needs a radius of at least 11; one 1
                    // from the side and 5 from the top needs at least 7; from 12 on it needs none.
                    const qreal side = b.left() - a.left();
                    const qreal fromTop = std::max(side, b.top() - a.top());
                    const qreal fromBottom = std::max(side, a.bottom() - b.bottom());
                    if (fromTop < 12) {
                        cornersFilled += 2;
                        QVERIFY2(row->radii.topLeft >= 12 - fromTop - 0.01 && row->radii.topRight >= 12 - fromTop - 0.01,
                                 qPrintable(QStringLiteral("a row at the frame's top, y %1").arg(b.top())));
                    }
                    if (fromBottom < 12) {
                        cornersFilled += 2;
                        QVERIFY2(row->radii.bottomLeft >= 12 - fromBottom - 0.01 &&
                                     row->radii.bottomRight >= 12 - fromBottom - 0.01,
                                 qPrintable(QStringLiteral("a row at the frame's bottom, y %1").arg(b.bottom())));
                    }
                }
                // Two corners at the top and two at the bottom, whether one row reaches both ends
                // or two rows reach one each. Another total means that an end of the frame is left
                // unfilled or is filled twice.
                QCOMPARE(cornersFilled, 4);
                // A divider near the frame's top or bottom (one left at a
                // page break) stays within the rounded outline.
                for (const PdfItem &item : page.items) {
                    const auto *divider = std::get_if<PdfLineItem>(&item.content);
                    if (!divider || divider->line.y1() < a.top() || divider->line.y1() > a.bottom())
                        continue;
                    // The depth is measured from the nearer edge of the frame to the outer side of
                    // the stroke, hence half the width is taken off. It turns negative when the
                    // stroke crosses the edge.
                    const qreal depth = std::min(divider->line.y1() - a.top(), a.bottom() - divider->line.y1()) -
                                        divider->width / 2;
                    if (depth >= 12)
                        continue;
                    // This is the circle equation for a radius of 12. At depth 2 the rise is 10
                    // and the indent 12 - sqrt(144 - 100), about 5.4. At depth 0 the indent is the
                    // full 12; a negative depth is raised to 0, since otherwise the root would be
                    // of a negative number.
                    const qreal rise = 12 - std::max<qreal>(depth, 0);
                    const qreal indent = 12 - std::sqrt(144 - rise * rise);
                    // A line may be drawn in either direction, so its ends are sorted before they
                    // are compared with the frame's sides.
                    const qreal left = std::min(divider->line.x1(), divider->line.x2());
                    const qreal right = std::max(divider->line.x1(), divider->line.x2());
                    QVERIFY2(left >= a.left() + indent - 0.01 && right <= a.right() - indent + 0.01,
                             qPrintable(QStringLiteral("a divider at y %1").arg(divider->line.y1())));
                }
            }
        }
        // One line gives exactly one frame; a table that breaks over pages has to show at least
        // two, one for each part.
        QVERIFY(count == 1 ? framesSeen == 1 : framesSeen >= 2);
    }

    void quantities_data() {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 2.0 << QStringLiteral("۲");
        QTest::newRow("fraction") << 1.5 << QStringLiteral("۱.۵");
        QTest::newRow("grouped") << 12345.25 << QStringLiteral("۱۲,۳۴۵.۲۵");
        // The sum is stored as slightly more than 0.3, and that excess must not be printed. The
        // rows below set the opposite limit: seven and eight real decimals have to survive, so
        // rounding to fewer places would fail, as would exponent notation.
        QTest::newRow("binary noise") << 0.1 + 0.2 << QStringLiteral("۰.۳");
        QTest::newRow("seven decimals") << 0.0000001 << QStringLiteral("۰.۰۰۰۰۰۰۱");
        QTest::newRow("eight decimals") << 0.33333333 << QStringLiteral("۰.۳۳۳۳۳۳۳۳");
    }
    void quantities() {
        QFETCH(double, quantity);
        QTEST(invoiceQuantityText(quantity), "text");
    }

    // A long invoice runs over pages with its lines' frame on each.
    void longInvoice() {
        std::vector<InvoicePdfLine> lines;
        for (int i = 0; i < 100; ++i)
            lines.push_back(line(QStringLiteral("کالای شماره %1 با نامی که بسیار بسیار بسیار بسیار بسیار بسیار بسیار بلند است").arg(i), i + 1, 1000));
        const PdfDocumentModel model = layoutPdfDocument(invoicePdfDocument(invoiceData(lines)));
        const int count = int(model.pages.size());
        QVERIFY(count >= 3);
        // Page numbers start at 1 and the vector at 0. Both numbers in the label are in Persian
        // digits, and the second is the final page count, the same on every page.
        for (int n = 1; n <= count; ++n)
            QCOMPARE(pdffixture::texts(model.pages[size_t(n - 1)]).last(),
                     QStringLiteral("صفحه %1 از %2")
                         .arg(toPersianDigits(QString::number(n)), toPersianDigits(QString::number(count))));
        // A long name is cut to one line.
        const QStringList texts = pdffixture::allTexts(model);
        // Any item ending in an ellipsis satisfies this. The names are the only texts here that
        // were made long.
        QVERIFY(std::any_of(texts.begin(), texts.end(), [](const QString &t) { return t.endsWith(QChar(0x2026)); }));
    }

    // The written invoice reads back item by item as it was laid out, with
    // Persian, Latin and mixed parties and commodities, digits of both sets
    // and a negative remaining balance; its title is the invoice's name.
    void writtenTextReadsBack_data() {
        QTest::addColumn<QString>("party");
        QTest::addColumn<QString>("commodity");
        QTest::addColumn<QString>("unit");
        QTest::newRow("Persian with ZWNJ, yeh and keheh")
            << QStringLiteral("مهدی‌زاده") << QStringLiteral("کیک یزدی") << QStringLiteral("بسته");
        QTest::newRow("Latin") << QStringLiteral("Sara Ahmadi") << QStringLiteral("USB cable") << QStringLiteral("pcs");
        QTest::newRow("mixed") << QStringLiteral("شرکت Pars ۲") << QStringLiteral("لامپ LED مدل 12W")
                               << QStringLiteral("عدد");
        QTest::newRow("lam-alef") << QStringLiteral("عبدالله لاله‌زار") << QStringLiteral("کالای بلا")
                                  << QStringLiteral("لایه");
    }
    void writtenTextReadsBack() {
        QFETCH(QString, party);
        QFETCH(QString, commodity);
        QFETCH(QString, unit);
        // 2.5 x 1,200 Toman is 30,000 Rial, and the second line of 3 x 1,000 is 30,000 as well, so
        // the invoice comes to 60,000.
        InvoicePdfLine first = line(commodity, 2.5, 1200);
        first.unit = unit;
        InvoicePdfData data = invoiceData({first, line(QStringLiteral("کالای دوم"), 3, 1000)});
        data.partyName = party;
        data.buyer = party;
        data.partyStatus = AccountPartyStatus::debtor;
        data.partyNetAmount = 90'000;
        data.includeBalance = true;
        data.direction = BookTransActionType::outcome;
        data.footnote = QStringLiteral("با تشکر از خرید شما");
        data.cardNumber = QStringLiteral("6037991234567890");
        // The party's name is used as buyer, card holder and part of the title, so each script is
        // tried in several places of the document.
        data.cardHolder = party;
        QTemporaryDir dir;
        data.documentsFolder = dir.path();
        const PdfFileResult written = renderInvoicePdf(data);
        QVERIFY(written.isSuccess());
        QFile file(written.value());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();

        const PdfDocumentModel model = layoutPdfDocument(invoicePdfDocument(data));
        // A debtor of 90,000 who buys for 60,000 ends at -150,000. The minus sign stands before
        // the Persian digits, a mix of directions that has to survive the reading back.
        QVERIFY(pdffixture::texts(model.pages.front()).contains(QStringLiteral("-۱۵۰,۰۰۰")));
        const std::vector<QStringList> read = pdftext::itemsAsRead(model, pdf);
        // The page counts are compared first because the loop indexes both lists with the same
        // number.
        QCOMPARE(read.size(), model.pages.size());
        for (size_t p = 0; p < model.pages.size(); ++p)
            QCOMPARE(read[p], pdffixture::texts(model.pages[p]));
        const QStringList missing = pdftext::itemsMissingFromRawText(model, written.value());
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
        // This searches the raw bytes of the file, so the language entry has to stand there
        // uncompressed.
        QVERIFY(pdf.contains("/Lang (fa)"));
        // This needs the pdfinfo tool on the machine. The blanks after the label are the tool's
        // own padding, and the line end after the party's name makes sure that the title stops
        // there.
        const QString info = pdffixture::run(QStringLiteral("pdfinfo"), {written.value()});
        QVERIFY2(info.contains(QStringLiteral("Title:           فاکتور ") + party + u'\n'), qPrintable(info));
    }

    // Through the registry, the preferences and the worker into the documents
    // folder under the transaction's id.
    void writtenInvoice() {
        // The environment supplies the registry, the preferences and the documents folder, so it
        // is set up before the card number is saved and stays alive until the file has been read.
        TestEnvironment environment;
        environment.fillRegistry();
        saveCardNumber(QStringLiteral("6037991234567890"));
        AccountParty party;
        party.name = QStringLiteral("علی");
        party.phoneNumber = QStringLiteral("09121112233");
        auto commodity = std::make_shared<Commodity>();
        commodity->name = QStringLiteral("پیچ");
        commodity->unit = QStringLiteral("عدد");
        // The fields are given by position: quantity, then the unit price in Toman and Rial, then
        // the total in both. 2 x 1,200 is 2,400 Toman, or 24,000 Rial.
        const InvoiceItem item{commodity, 2, 1200, 12000, 2400, 24000};
        const PdfFileResult written =
            awaitTask(buildInvoicePdf(party, QStringLiteral("۱۴۰۳/۰۱/۰۱"), QStringLiteral("../65f1c0a9"), true, true,
                                      {item}, BookTransActionType::income, QStringLiteral("  ")));
        QVERIFY(written.isSuccess());
        // Each of the three characters before the id, two dots and a slash, becomes an underscore.
        // The id therefore stays a plain file name and cannot lead out of the documents folder.
        QCOMPARE(QFileInfo(written.value()).absoluteFilePath(),
                 QDir(environment.documentsFolder()).absoluteFilePath(QStringLiteral("___65f1c0a9.pdf")));
        QCOMPARE(pdffixture::pageCount(written.value()), 1);
        const QString text = pdffixture::extractedText(written.value());
        QVERIFY2(text.contains(QStringLiteral("۲۴,۰۰۰")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("۰۹۱۲۱۱۱۲۲۳۳")));  // a purchase shows the party's phone
        QVERIFY(text.contains(QStringLiteral("۶۰۳۷-۹۹۱۲-۳۴۵۶-۷۸۹۰")));
    }
};

// This supplies main, which runs the slots. The class with Q_OBJECT is defined in a source file,
// so the generated moc code has to be included after it.
QTEST_MAIN(InvoicePdfTest)
#include "tst_invoicepdf.moc"
