// Writes the documents that scripts/pdf-readers reads with other programs'
// PDF readers: a party statement of 1,000 rows and an invoice of 100 lines
// (those of bench_pdf), a document of common words and one of the edge
// cases of the PDF test, each as "<name>.pdf" with "<name>.txt" beside it:
// the text items as they were laid out, one a line, pages separated by a
// form feed.
//   pdf_reading_documents <folder>

#include "PdfBenchDocuments.h"

#include "ui/pdf/PdfDocumentJob.h"
#include "ui/pdf/PdfLayout.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

namespace {

// Common words of letters, bills and names, with the marks, joiners and
// ligatures Persian text uses.
PdfMultiPage commonWords(const PdfTheme &theme) {
    const QStringList paragraphs{
        QStringLiteral("سلام، این صورتحساب شما از فروشگاه ما است و مبلغ آن تا پایان ماه پرداخت می‌شود."),
        QStringLiteral("لطفاً مانده حساب خود را با شماره کارت زیر تسویه کنید؛ با سپاس از خرید شما."),
        QStringLiteral("نام مشتری: علی‌اکبر مُحَمَّدی، عبدالله‌زاده و الله‌وردی رضایی"),
        QStringLiteral("خانهٔ اوّل بِه نام مُحَمَّد است و کالاها در انبار هستند."),
        QStringLiteral("تاریخ ۱۴۰۳/۰۱/۲۰ مبلغ ۱,۲۵۰,۰۰۰ تومان مقدار ۳ عدد صفحه ۲ از ۵"),
        QStringLiteral("بدهکار بستانکار مانده شرح تاریخ جمع کل فاکتور فروش خرید"),
        QStringLiteral("کتاب‌ها، خانه‌ای، می‌خواهد، نمی‌شود و بی‌نام در کنار لاله و بلال"),
        QStringLiteral("خرید از Digikala با کد A-17 و شماره 42 ثبت شد."),
    };
    PdfBlocks body;
    for (int i = 0; i < paragraphs.size(); ++i) {
        PdfText paragraph;
        paragraph.text = paragraphs[i];
        paragraph.style = PdfTextStyle{i % 3 == 1, qreal(11 + 2 * (i % 3)), Qt::black};
        body.emplace_back(paragraph);
    }
    PdfTable table;
    table.columns = {{Qt::AlignLeft, false, Qt::LeftToRight}, {Qt::AlignRight, true, Qt::RightToLeft}};
    table.header = {QStringLiteral("مبلغ"), QStringLiteral("شرح")};
    table.headerStyle = PdfTextStyle{true, 12, Qt::black};
    table.rows = {{QStringLiteral("۲,۵۰۰"), QStringLiteral("خرید پیچ و مهره")},
                  {QStringLiteral("-۱۲,۰۰۰"), QStringLiteral("برگشت کالای معیوب")}};
    body.emplace_back(std::move(table));
    PdfMultiPage page = createPdfMultiPage([body] { return body; }, {}, theme);
    page.title = QStringLiteral("واژه‌ها");
    return page;
}

// The texts of the PDF test that are hard to read back (ligatures, marks,
// joiners, brackets, Latin phrases and digits in Persian), each in the places
// a document puts text: a centred title, a left-to-right paragraph, a row
// beside a label, a link, table cells.
PdfMultiPage edgeCases(const PdfTheme &theme) {
    const QStringList texts{
        QStringLiteral("علی‌اکبر رضایی کیک می‌خورد"),
        QStringLiteral("Ali Rezaei, Café Nivaro"),
        QStringLiteral("Pars-Gostar Trading Company"),
        QStringLiteral("قسط ۳ از ۱۲ به مبلغ ۱,۲۵۰,۰۰۰ تومان"),
        QStringLiteral("سفارش شماره 42 از فروشگاه 7 ثبت شد."),
        QStringLiteral("خرید از Digikala (کد A-17) تمام شد"),
        QStringLiteral("مانده: -۲,۵۰۰ تومان (فاکتور)"),
        QStringLiteral("کالای «بالا»؛ لامپ، لاک و ...؟"),
        QStringLiteral("کالای لاله بلا و لأن، لإ و لآ"),
        QStringLiteral("کالا‌ها و لاله‌زار، کتاب‌ها، خانه‌ای و می‌شود"),
        QStringLiteral("عبدالله و نعمت‌الله، الله‌وردی و عبدالله‌زاده"),
        QStringLiteral("لطفاً خانهٔ اوّل مُحَمَّد رِضا بِه"),
        QStringLiteral("شرکت Pars-Gostar Trading Company در nivaro.ir"),
    };
    PdfBlocks body;
    for (const QString &text : texts) {
        body.emplace_back(PdfText{text, PdfTextStyle{true, 16, Qt::black}, Qt::AlignHCenter});
        body.emplace_back(PdfText{text, PdfTextStyle{false, 12, Qt::darkBlue}, Qt::AlignLeft, Qt::LeftToRight});
        PdfRow row;
        row.children.emplace_back(PdfText{QStringLiteral("نام:")});
        row.children.emplace_back(PdfSpace{4});
        row.children.emplace_back(PdfText{text, PdfTextStyle{true, 13, Qt::black}});
        row.children.emplace_back(PdfFlexGap{});
        PdfText link{QStringLiteral("nivaro.ir")};
        link.link = QUrl(QStringLiteral("https://nivaro.ir/"));
        row.children.emplace_back(link);
        body.emplace_back(std::move(row));
        PdfTable table;
        table.columns = {{Qt::AlignLeft, false, Qt::LeftToRight}, {Qt::AlignRight, true, Qt::RightToLeft}};
        table.header = {QStringLiteral("مبلغ"), QStringLiteral("شرح")};
        table.rows = {{QStringLiteral("-۲,۵۰۰"), text}, {text, QStringLiteral("ردیف دوم")}};
        body.emplace_back(std::move(table));
        body.emplace_back(PdfSpace{8});
    }
    PdfMultiPage page = createPdfMultiPage([body] { return body; }, {}, theme);
    page.title = QStringLiteral("edges");
    return page;
}

bool write(const PdfMultiPage &document, const QString &folder, const QString &name) {
    const PdfFileResult result = writePdfDocument(document, folder, name, name);
    const QString path = QDir(folder).filePath(name + ".pdf");
    if (!result.isSuccess() ||
        (result.value() != path && !(QFile::remove(path), QFile::rename(result.value(), path)))) {
        std::fprintf(stderr, "%s: not written\n", qPrintable(name));
        return false;
    }
    QStringList pages;
    for (const PdfPage &page : layoutPdfDocument(document).pages) {
        QStringList items;
        for (const PdfItem &item : page.items)
            if (const auto *text = std::get_if<PdfTextItem>(&item.content))
                items << text->text;
        pages << items.join(u'\n');
    }
    QFile words(QDir(folder).filePath(name + ".txt"));
    return words.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           words.write(pages.join(u'\f').toUtf8()) >= 0;
}

}  // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: pdf_reading_documents <folder>\n");
        return 2;
    }
    // The written file comes back by its absolute path: the folder is
    // made absolute too, to find it under the name asked for.
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(folder);

    PartyStatementPdfData statement = bench::statement(folder);
    statement.partyName = QStringLiteral("علی‌اکبر مُحَمَّدی");
    InvoicePdfData invoice = bench::invoice(folder);
    invoice.seller = QStringLiteral("شرکت بازرگانی Pars-Gostar Trading Company");
    bool ok = write(partyStatementDocument(statement), folder, QStringLiteral("statement"));
    ok = write(invoicePdfDocument(invoice), folder, QStringLiteral("invoice")) && ok;
    ok = write(commonWords(bench::theme()), folder, QStringLiteral("words")) && ok;
    ok = write(edgeCases(bench::theme()), folder, QStringLiteral("edges")) && ok;
    return ok ? 0 : 1;
}
